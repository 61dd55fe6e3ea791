// Fembril's screen values.
#include "games/classic/FembrilGame.h"

#include "games/classic/ThreeReelClassic.h"

SlotGame::Config FembrilGame::fembrilConfig() {
    // A line of the seven (symbol 8) plays the top sound, as the other games' top symbols do.
    return three_reel::config("Fembril", {0, 1, 1, 1, 1, 2, 2, 3, 3}, false);
}

FembrilGame::FembrilGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, FembrilRules::instance(), record, fembrilConfig()) {}
