// Ostrevan's tables, its reel rule, the bonus symbol as the wild in free spins and its growing multiplier.
#include "games/odd_reel/OstrevanRules.h"

#include "games/odd_reel/OstrevanProperties.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>

namespace {

constexpr int WILD = 8;
constexpr int BONUS = 9;
constexpr int REELS = 5;

SlotRules::Tables ostrevanTables() {
    SlotRules::Tables t;
    t.reels = REELS;
    // The bonus symbol's second run of entries is the free-games part of the strip.
    t.distributionArray = {20, 20, 18, 18, 15, 8, 7, 5, 5, 7};
    t.bonusSlotAdd = OstrevanRules::bonusDistribution;
    t.bonusSlotIndex = BONUS;
    t.wildSlotIndex = WILD;
    t.freeGames = 10;
    t.bonusMulti = OstrevanRules::FIRST_MULTI; // the record's multiplier decides; this is its start
    t.nullSlotsDivisor = 124;
    t.payTable = {
        {0, 0, 5, 20, 100},       {0, 0, 5, 20, 100},  {0, 0, 5, 25, 150},   {0, 0, 5, 25, 150},
        {0, 0, 10, 40, 200},      {0, 5, 20, 75, 400}, {0, 5, 25, 100, 750}, {0, 5, 50, 200, 2000},
        {0, 10, 100, 1000, 5000}, {0, 0, 0, 0, 0},
    };
    t.payLines = {
        {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}, {2, 1, 0, 1, 2},
        {1, 0, 0, 0, 1}, {1, 2, 2, 2, 1}, {0, 0, 1, 2, 2}, {2, 2, 1, 0, 0},
    };
    t.wildMultiplier = 1;
    t.budgetShare = SlotRules::BudgetShare::PERCENTAGE_FIRST;
    return t;
}

} // namespace

const OstrevanRules& OstrevanRules::instance() {
    static const OstrevanRules rules;
    return rules;
}

OstrevanRules::OstrevanRules() : SlotRules("Ostrevan", ostrevanTables()) {}

const OstrevanProperties& OstrevanRules::recordOf(const GameProperties& game) {
    return static_cast<const OstrevanProperties&>(game);
}

int OstrevanRules::stripCut(int freeGamesTotal) const {
    return freeGamesTotal > 0 ? 0 : bonusDistribution;
}

int OstrevanRules::drawSlotOn(std::span<const int> exclude, int column, bool free, bool plain) const {
    if (column % 2 == 0) {
        return drawSlot(exclude, free ? 1 : 0, plain);
    }
    std::array<int, ROWS + 2> avoided{};
    const std::size_t count = std::min(exclude.size(), avoided.size() - 1);
    std::copy_n(exclude.begin(), count, avoided.begin());
    avoided[count] = BONUS;
    return drawSlot(std::span<const int>(avoided.data(), count + 1), free ? 1 : 0, plain);
}

SlotRules::Column OstrevanRules::drawColumnOn(int column, bool free, bool plain) const {
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i] = drawSlotOn(std::span<const int>(drawn.data(), i), column, free, plain);
    }
    Column rows{};
    std::size_t left = drawn.size();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto k = static_cast<std::size_t>(Common::randRange(0, static_cast<int>(left) - 1, plain));
        rows[row] = drawn[k];
        drawn[k] = drawn[left - 1];
        --left;
    }
    return rows;
}

SlotRules::Field OstrevanRules::drawSlots(int freeGamesTotal, bool plain) const {
    Field field(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = drawColumnOn(reel, freeGamesTotal > 0, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

bool OstrevanRules::isNullField(const Field& field) const {
    return fieldWinIn(field, allLines(), true) == 0 && scatterCount(field) < 3;
}

SlotRules::LineWin OstrevanRules::lineWinIn(std::span<const int> line, bool free) const {
    if (!free) {
        return lineWin(line);
    }
    std::array<int, REELS> asWild{};
    std::transform(line.begin(), line.end(), asWild.begin(),
                   [](int symbol) { return symbol == BONUS ? WILD : symbol; });
    return lineWin(std::span<const int>(asWild.data(), line.size()));
}

int OstrevanRules::fieldWinIn(const Field& field, int lines, bool free) const {
    int total = 0;
    const auto played = static_cast<std::size_t>(std::min(lines, allLines()));
    std::array<int, REELS> cellsOfLine{};
    for (std::size_t l = 0; l < played; ++l) {
        const std::vector<int>& rows = tables().payLines[l];
        for (std::size_t reel = 0; reel < REELS; ++reel) {
            cellsOfLine[reel] = field[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        total += lineWinIn(cellsOfLine, free).pay;
    }
    return total;
}

std::int64_t OstrevanRules::candidateValue(const GameProperties& game, const Field& candidate,
                                           int denomination) const {
    if (game.freeGames == 0) {
        return static_cast<std::int64_t>(game.betPerLine) * fieldWinIn(candidate, game.lines, false) *
               denomination;
    }
    const std::int64_t multi = recordOf(game).freeGamesMulti;
    return (game.paid() + multi * game.betPerLine * fieldWinIn(candidate, game.lines, true)) * denomination;
}

void OstrevanRules::applyWin(GameProperties& game, const Field& result) const {
    if (game.freeGames == 0) {
        game.setPaid(fieldWinIn(result, game.lines, false) * game.betPerLine);
        return;
    }
    const int multi = recordOf(game).freeGamesMulti;
    game.setPaid(game.paid() + multi * game.betPerLine * fieldWinIn(result, game.lines, true));
}

void OstrevanRules::awardFreeGames(GameProperties& game, const Field& result) const {
    if (freeGamesAward(result) == 0) {
        return;
    }
    auto& record = static_cast<OstrevanProperties&>(game);
    record.freeGamesMulti = game.freeGames > 0 ? record.freeGamesMulti + 1 : FIRST_MULTI;
    game.freeGame = 0;
    game.freeGames = tables().freeGames;
}
