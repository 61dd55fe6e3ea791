// Plinkett's screen values: the Crimbly family's under its own title.
#include "games/classic/PlinkettGame.h"

#include "games/classic/CrimblyGame.h"
#include "games/classic/ThreeReelClassic.h"

SlotGame::Config PlinkettGame::plinkettConfig() {
    return three_reel::config("Plinkett", CrimblyGame::familyCombsTimeoutIndexes(), true);
}

PlinkettGame::PlinkettGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, PlinkettRules::instance(), record, plinkettConfig()) {}
