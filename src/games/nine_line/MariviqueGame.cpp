// The reference game's configuration and its screen.
#include "games/nine_line/MariviqueGame.h"

#include "games/template/GameProperties.h"
#include "shell/GameClient.h"

MariviqueGame::MariviqueGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, MariviqueRules::instance(), record, referenceConfig()) {}
