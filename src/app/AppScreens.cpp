// The shell's pages: the lobby, the operator pages and every game of the catalog.
#include "app/AppScreens.h"

#include "games/GameCatalog.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"

GameClient::Screens AppScreens::all() {
    GameClient::Screens screens;
    screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
    GameCatalog::addTo(screens);
    return screens;
}
