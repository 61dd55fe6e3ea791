// Quortela's tables and free-games cut.
#include "games/nine_line/QuortelaRules.h"

#include "games/nine_line/MariviqueRules.h"

#include <algorithm>
#include <cmath>

// Builds one shared rules object from a copy of the reference tables with its own weights, free
// games and budget share, and derives the free-games cut from the series' total.
const QuortelaRules& QuortelaRules::instance() {
    static const QuortelaRules rules;
    return rules;
}

namespace {

SlotRules::Tables quortelaTables() {
    SlotRules::Tables t = MariviqueRules::referenceTables();
    t.distributionArray = {40, 40, 40, 40, 30, 30, 24, 24, 20, 14, 14, 12, 9};
    t.bonusSlotAdd = 4;
    t.nullSlotsDivisor = 133;
    t.freeGames = 45;
    t.bonusMulti = 1;
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

} // namespace

QuortelaRules::QuortelaRules() : SlotRules("Quortela", quortelaTables(), StepsOf<QuortelaRules>{}) {}

int QuortelaRules::stripCut(int freeGamesTotal) const {
    if (freeGamesTotal == 0) {
        return SlotRules::stripCut(freeGamesTotal);
    }
    // Called only for its effect, ahead of the weight read below; the result is dropped.
    strip();
    const int raised = tables().distributionArray[static_cast<std::size_t>(tables().bonusSlotIndex)];
    const double awards = static_cast<double>(freeGamesTotal) / tables().freeGames;
    // Adding 0.5 before floor rounds halves up: totals of 45, 90, 135 and 180 give 0, 1, 1 and 2,
    // before the cap.
    return std::min(static_cast<int>(std::floor((awards - 1) / 2 + 0.5)), raised - 1);
}
