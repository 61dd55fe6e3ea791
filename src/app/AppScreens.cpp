// The id-to-class switch of the shell's pages.
#include "app/AppScreens.h"

#include "games/classic/CordwickGame.h"
#include "games/classic/CrimblyGame.h"
#include "games/classic/FembrilGame.h"
#include "games/classic/PlinkettGame.h"
#include "games/nine_line/AmbrethilGame.h"
#include "games/nine_line/FelgardeGame.h"
#include "games/nine_line/MariviqueGame.h"
#include "games/nine_line/QuortelaGame.h"
#include "games/nine_line/ThalveryGame.h"
#include "games/nine_line/WenderlooGame.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"

GameClient::Screens AppScreens::all() {
    GameClient::Screens screens;
    screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>();
    screens.addGame<MariviqueGame>(1);
    screens.addGame<WenderlooGame>(3);
    screens.addGame<AmbrethilGame>(4);
    screens.addGame<FelgardeGame>(5);
    screens.addGame<CrimblyGame>(6);
    screens.addGame<FembrilGame>(7);
    screens.addGame<QuortelaGame>(9);
    screens.addGame<PlinkettGame>(67);
    screens.addGame<CordwickGame>(68);
    screens.addGame<ThalveryGame>(69);
    return screens;
}
