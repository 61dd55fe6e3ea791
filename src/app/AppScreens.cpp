// The id-to-class switch of the shell's pages.
#include "app/AppScreens.h"

#include "games/nine_line/MariviqueGame.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"

GameClient::Screens AppScreens::all() {
    GameClient::Screens screens;
    screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
    screens.addGame<MariviqueGame>(1);
    return screens;
}
