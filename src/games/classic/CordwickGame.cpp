// Cordwick's screen values: the Crimbly family's under its own title.
#include "games/classic/CordwickGame.h"

#include "games/classic/CrimblyGame.h"
#include "games/classic/ThreeReelClassic.h"

SlotGame::Config CordwickGame::cordwickConfig() {
    return three_reel::config("Cordwick", CrimblyGame::familyCombsTimeoutIndexes(), true);
}

CordwickGame::CordwickGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, CordwickRules::instance(), record, cordwickConfig()) {}
