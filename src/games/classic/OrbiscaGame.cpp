// Orbisca's configuration and its line marks.
#include "games/classic/OrbiscaGame.h"

#include "games/classic/BrayloftGame.h"
#include "shell/GameClient.h"

SlotGame::Config OrbiscaGame::orbiscaConfig() {
    Config c = BrayloftGame::brayloftConfig();
    c.title = "Orbisca";
    c.selectableLines = true;
    // Nothing pays two of a kind here, so the shortest win sound is never played.
    c.combsTimeoutIndexes.front() = {-1, -1, 1, 2, 3};
    c.infoPagesClass = {"OrbiscaPayTable"};
    return c;
}

OrbiscaGame::OrbiscaGame(GameClient& shell, GameProperties& record)
    : SlotGame(shell, OrbiscaRules::instance(), record, orbiscaConfig()) {}

int OrbiscaGame::lineMarkFrame(const WinAction& action) const {
    const int first = action.cells.empty() ? 0 : action.cells.front() / SlotRules::ROWS;
    const int run = OrbiscaRules::paidSlotsIndex({1, action.slot, action.slots, first});
    return run >= 0 ? OrbiscaRules::paidSlotsLineFrame[static_cast<std::size_t>(run)] : action.slots + 1;
}
