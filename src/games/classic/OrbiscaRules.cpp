// Orbisca's tables and its best-run line value.
#include "games/classic/OrbiscaRules.h"

const std::array<std::vector<int>, 6> OrbiscaRules::paidSlots{{
    {0, 1, 2},
    {0, 1, 2, 3},
    {0, 1, 2, 3, 4},
    {1, 2, 3},
    {1, 2, 3, 4},
    {2, 3, 4},
}};

const OrbiscaRules& OrbiscaRules::instance() {
    static const OrbiscaRules rules;
    return rules;
}

namespace {

SlotRules::Tables orbiscaTables() {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = {7, 7, 6, 6, 5, 5, 4, 4};
    t.bonusSlotIndex = OrbiscaRules::scatterSlotIndex;
    t.nullSlotsDivisor = 128;
    t.payTable = {
        {0, 0, 10, 25, 150},  {0, 0, 10, 25, 150},  {0, 0, 15, 50, 200},   {0, 0, 15, 50, 200},
        {0, 0, 30, 150, 500}, {0, 0, 30, 150, 500}, {0, 0, 50, 500, 5000}, {0, 0, 2, 10, 50},
    };
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    t.favouredColumns.extraTickets = {70, 70, 70, 70, 50, 50, 40, 40};
    t.favouredColumns.percentage = 100;
    t.favouredColumns.oncePerColumn = {OrbiscaRules::scatterSlotIndex};
    t.favouredColumns.fillersFavoured = true;
    return t;
}

} // namespace

OrbiscaRules::OrbiscaRules() : SlotRules("Orbisca", orbiscaTables(), StepsOf<OrbiscaRules>{}) {}

int OrbiscaRules::paidSlotsIndex(const LineWin& win) {
    for (std::size_t i = 0; i < paidSlots.size(); ++i) {
        if (paidSlots[i].front() == win.first && static_cast<int>(paidSlots[i].size()) == win.length) {
            return win.pay > 0 ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

SlotRules::LineWin OrbiscaRules::lineWin(std::span<const int> line) const {
    const std::vector<std::vector<int>>& pays = tables().payTable;
    LineWin best;
    for (const std::vector<int>& run : paidSlots) {
        const int symbol = line[static_cast<std::size_t>(run.front())];
        bool holds = true;
        for (const int reel : run) {
            holds = holds && line[static_cast<std::size_t>(reel)] == symbol;
        }
        if (!holds || symbol == scatterSlotIndex) {
            continue;
        }
        const int length = static_cast<int>(run.size());
        const int pay = pays[static_cast<std::size_t>(symbol)][static_cast<std::size_t>(length - 1)];
        if (pay > best.pay) {
            best = {pay, symbol, length, run.front()};
        }
    }
    return best;
}
