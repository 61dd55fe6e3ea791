// Crimbly's screen values.
#include "games/classic/CrimblyGame.h"

#include "games/classic/ThreeReelClassic.h"

// Builds the screen configuration from the three-reel helper and the family's sound indexes, then
// hands it to SlotGame.
SlotGame::Config CrimblyGame::crimblyConfig() {
    return three_reel::config("Crimbly", familyCombsTimeoutIndexes(), true);
}

// CordwickGame uses this list too, so an edit changes both screens.
std::vector<int> CrimblyGame::familyCombsTimeoutIndexes() {
    return {0, 1, 1, 1, 1, 2, 2, 3};
}

CrimblyGame::CrimblyGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, CrimblyRules::instance(), record, crimblyConfig()) {}
