// Kesterly's tables and its stacked-wild column.
#include "games/altered_reels/KesterlyRules.h"

#include "shell/Common.h"

#include <algorithm>

namespace {

// Cells of the wild block: the drawn wild and the two that follow it in the column ring.
constexpr int WILD_BLOCK = 3;

SlotRules::Tables kesterlyTables() {
    SlotRules::Tables t = SlotRules::referenceTables();
    t.distributionArray = {20, 20, 20, 20, 14, 14, 10, 10, 8, 8, 4, 4, 4};
    t.bonusSlotAdd = 2;
    t.freeGames = 20;
    t.bonusMulti = 4;
    t.nullSlotsDivisor = 120;
    for (const int symbol : {4, 5}) {
        t.payTable[symbol] = {0, 0, 10, 50, 200};
    }
    for (const int symbol : {6, 7}) {
        t.payTable[symbol] = {0, 0, 15, 100, 500};
    }
    for (const int symbol : {8, 9}) {
        t.payTable[symbol] = {0, 0, 25, 200, 1000};
    }
    // The wild pays symbol 10's row and doubles nothing.
    t.payTable[10] = {0, 5, 100, 500, 5000};
    t.payTable[11] = t.payTable[10];
    t.wildMultiplier = 1;
    t.budgetShare = SlotRules::BudgetShare::PRODUCT_FIRST;
    return t;
}

} // namespace

const KesterlyRules& KesterlyRules::instance() {
    static const KesterlyRules rules;
    return rules;
}

KesterlyRules::KesterlyRules() : SlotRules("Kesterly", kesterlyTables(), StepsOf<KesterlyRules>{}) {}

SlotRules::Column KesterlyRules::drawColumn(int, int freeGamesTotal, bool plain) const {
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i] = drawSlot(std::span<const int>(drawn.data(), i), freeGamesTotal, plain);
    }
    if (Common::randRange(0, 1, plain) == 1) {
        std::reverse(drawn.begin(), drawn.end());
    }
    const int wild = tables().wildSlotIndex;
    std::array<int, ROWS + WILD_BLOCK - 1> ring{};
    std::size_t length = 0;
    for (const int symbol : drawn) {
        ring[length++] = symbol;
        if (symbol == wild) {
            for (int part = 1; part < WILD_BLOCK; ++part) {
                ring[length++] = wild;
            }
        }
    }
    const auto start = static_cast<std::size_t>(Common::randRange(0, static_cast<int>(length) - 1, plain));
    Column column{};
    for (std::size_t row = 0; row < column.size(); ++row) {
        column[row] = ring[(row + start) % length];
    }
    return column;
}
