// The page classes the app's shell builds: the lobby, the operator pages and the game screens by id.
#pragma once

#include "shell/GameClient.h"

class AppScreens {
public:
    // The lobby, the operator pages and the catalog's games; a game id without a screen opens an empty
    // screen frame.
    static GameClient::Screens all();
};
