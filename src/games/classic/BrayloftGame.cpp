// Brayloft's configuration and its own steps.
#include "games/classic/BrayloftGame.h"

#include "shell/GameClient.h"

// Adjusts the common sound configuration for Brayloft and passes it to SlotGame with the rules and
// the record.
SlotGame::Config BrayloftGame::brayloftConfig() {
    Config c = SlotGame::commonSoundsConfig();
    c.title = "Brayloft";
    c.shortForm = "";
    c.scatterLandingSounds = false;
    c.selectableLines = false;
    // One row per symbol. The -1 entries stand where the pay table in BrayloftRules holds 0, so a
    // change to one table should be checked against the other.
    c.combsTimeoutIndexes = {
        {-1, 0, 1, 2, 3},  {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
        {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3}, {-1, -1, 1, 2, 3},
    };
    c.startEachCellOnce = true;
    c.infoPagesClass = {"BrayloftPayTable", "BrayloftInfo"};
    c.waitShowBonusTimeout = 0;
    c.waitHideBonusTimeout = 0;
    return c;
}

BrayloftGame::BrayloftGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, BrayloftRules::instance(), record, brayloftConfig()) {}

// Five scatters keep "f1", because the action must also be a line.
std::string BrayloftGame::cellAnimationLabel(const WinAction& action) const {
    return action.isLine() && action.slots == 5 ? "f2" : "f1";
}
