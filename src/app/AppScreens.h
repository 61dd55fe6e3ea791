// The page classes the app's shell builds: the lobby, the operator pages and the game screens by id.
#pragma once

#include "shell/GameClient.h"

class AppScreens {
public:
    // One line per class; a game id without a line opens an empty screen frame.
    static GameClient::Screens all();
};
