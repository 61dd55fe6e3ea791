// Kesterly's tables, its stacked-wild column and its outcome drawn in one loop.
#include "games/altered_reels/KesterlyRules.h"

#include "games/template/GameProperties.h"
#include "games/template/SlotDraws.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace {

// Cells of the wild block: the drawn wild and the two that follow it in the column ring.
constexpr std::size_t WILD_BLOCK = 3;
constexpr std::size_t REELS = 5;
constexpr std::size_t CELLS = REELS * SlotRules::ROWS;
// The template's valuation of a cell array reads at most this many lines.
constexpr int MAX_VALUED_LINES = 64;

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

template <class Numbers>
[[gnu::always_inline]] inline SlotRules::Column KesterlyRules::blockColumnWith(Numbers& numbers,
                                                                               int reach) const {
    // The template's cell draws.
    Column drawn = threeDifferent(numbers, strip().data(), reach);
    if (numbers.below(2) == 1) {
        std::swap(drawn[0], drawn[2]);
    }
    // The ring: the drawn symbols with the wild, if one is drawn (at `wild`, else past the end), standing
    // for a block.
    const int wildSlot = tables().wildSlotIndex;
    std::size_t wild = drawn.size();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        wild = drawn[i] == wildSlot ? i : wild;
    }
    const std::size_t length = wild < drawn.size() ? drawn.size() + WILD_BLOCK - 1 : drawn.size();
    const auto start = static_cast<std::size_t>(numbers.below(static_cast<int>(length)));
    Column column{};
    for (std::size_t row = 0; row < column.size(); ++row) {
        // The start is below the length, so one subtraction wraps the ring.
        std::size_t at = row + start;
        at = at >= length ? at - length : at;
        column[row] = at < wild                ? drawn[at]
                      : at < wild + WILD_BLOCK ? wildSlot
                                               : drawn[at - (WILD_BLOCK - 1)];
    }
    return column;
}

template <class Numbers>
[[gnu::always_inline]] inline void KesterlyRules::blockFieldWith(Numbers& numbers, int* cells,
                                                                 int reach) const {
    for (std::size_t reel = 0; reel < REELS; ++reel) {
        const Column column = blockColumnWith(numbers, reach);
        std::copy(column.begin(), column.end(), cells + reel * ROWS);
    }
}

SlotRules::Column KesterlyRules::drawColumn(int, int freeGamesTotal, bool plain) const {
    const int reach = static_cast<int>(strip().size()) - stripCut(freeGamesTotal);
    if (plain) {
        Common::PlainRun numbers;
        return blockColumnWith(numbers, reach);
    }
    Common::PooledRun numbers;
    return blockColumnWith(numbers, reach);
}

bool KesterlyRules::decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                                     Outcome& outcome) const {
    if (reels() != static_cast<int>(REELS) || allLines() > MAX_VALUED_LINES ||
        tables().bonusWildInFreeGames) {
        return false;
    }
    ensureLinePrefixes();
    prepareOutcome(game);
    // Each field valued once; a losing field pays nothing on every line, so nothing on fewer.
    FieldSteps steps(
        *this, game, denomination, static_cast<int>(strip().size()) - stripCut(game.freeGames),
        static_cast<int>(strip().size()) - stripCut(0), game.lines < 1 || allLines() < 1,
        [this](auto& numbers, int* cells, int reach) { blockFieldWith(numbers, cells, reach); },
        [this](std::span<const int> cells, int lines) { return fieldWinOf(cells, lines); },
        [this](std::span<const int> cells) { return fieldWinOf(cells, allLines()) == 0; });
    outcome = decideWith(steps, game, percentage, maxWin);
    return true;
}
