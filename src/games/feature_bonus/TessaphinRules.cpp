// Tessaphin's tables, its line rule, the expanding symbol's pay and the series' award.
#include "games/feature_bonus/TessaphinRules.h"

#include "games/feature_bonus/TessaphinProperties.h"
#include "shell/Common.h"

#include <stdexcept>

namespace {

SlotRules::Tables tessaphinTables() {
    SlotRules::Tables t;
    t.reels = 5;
    t.distributionArray = {40, 40, 40, 36, 36, 14, 14, 12, 8, 7};
    t.bonusSlotAdd = 0;
    t.bonusSlotIndex = TessaphinRules::BOOK;
    t.wildSlotIndex = TessaphinRules::BOOK;
    t.freeGames = 10;
    t.bonusMulti = 1;
    t.nullSlotsDivisor = 124;
    t.payTable = {{0, 0, 5, 25, 100},       {0, 0, 5, 25, 100},   {0, 0, 5, 25, 100},   {0, 0, 5, 40, 150},
                  {0, 0, 5, 40, 150},       {0, 5, 30, 100, 750}, {0, 5, 30, 100, 750}, {0, 5, 40, 400, 2000},
                  {0, 10, 100, 1000, 5000}, {0, 0, 2, 20, 200}};
    t.payLines = SlotRules::referenceTables().payLines;
    t.wildMultiplier = 1;
    // One strip for paid and free spins: nothing is cut by the series.
    t.freeGamesReachWholeStrip = true;
    return t;
}

int bonusOf(const GameProperties& game) {
    return static_cast<const TessaphinProperties&>(game).bonusSymbol;
}

} // namespace

const TessaphinRules& TessaphinRules::instance() {
    static const TessaphinRules rules;
    return rules;
}

TessaphinRules::TessaphinRules() : SlotRules("Tessaphin", tessaphinTables(), StepsOf<TessaphinRules>{}) {}

SlotRules::LineWin TessaphinRules::lineWin(std::span<const int> line) const {
    const std::vector<std::vector<int>>& payTable = tables().payTable;
    LineWin best;
    int symbol = line[0];
    for (std::size_t length = 1; length <= line.size(); ++length) {
        const int cell = line[length - 1];
        if (length > 1) {
            if (symbol == BOOK && cell != BOOK) {
                symbol = cell;
            } else if (cell != BOOK && cell != symbol) {
                break; // every longer prefix holds the same break
            }
        }
        const int row = symbol == BOOK ? BOOKS_ROW : symbol;
        const int pay = payTable[static_cast<std::size_t>(row)][length - 1];
        if (pay >= best.pay) {
            best = {pay, symbol, static_cast<int>(length)};
        }
    }
    return best;
}

int TessaphinRules::cellsOf(const Field& field, int symbol) {
    int count = 0;
    for (const int cell : field) {
        count += cell == symbol ? 1 : 0;
    }
    return count;
}

int TessaphinRules::expandingWin(const Field& field, int lines, int bonus) const {
    if (bonus < 0) {
        return 0;
    }
    const int reelsHolding = cellsOf(field, bonus);
    if (reelsHolding == 0) {
        return 0;
    }
    return tables().payTable[static_cast<std::size_t>(bonus)][static_cast<std::size_t>(reelsHolding - 1)] *
           lines;
}

int TessaphinRules::getWin(const Field& field, int lines, int bonus) const {
    return fieldWin(field, lines) + expandingWin(field, lines, bonus);
}

SlotRules::Field TessaphinRules::getRandomNullSlots(int bonus) const {
    for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
        Field field = drawSlots(0, true);
        if (getWin(field, allLines(), bonus) == 0) {
            return field;
        }
    }
    throw std::logic_error("Tessaphin: no losing field in " + std::to_string(MAX_NULL_FIELD_DRAWS) +
                           " draws");
}

std::string TessaphinRules::getBonusSymbolPaymentsText(int symbol, int bet) const {
    std::string text;
    if (symbol < 0 || symbol > LAST_BONUS_SYMBOL) {
        return text;
    }
    const std::vector<int>& pays = tables().payTable[static_cast<std::size_t>(symbol)];
    for (int count = static_cast<int>(pays.size()); count >= 1; --count) {
        const int pay = pays[static_cast<std::size_t>(count - 1)];
        if (pay > 0) {
            text += std::to_string(count) + " - " + std::to_string(pay * bet) + "\n";
        }
    }
    return text;
}

SlotRules::Field TessaphinRules::drawLosingField(GameProperties& game) const {
    return getRandomNullSlots(bonusOf(game));
}

std::int64_t TessaphinRules::candidateValue(const GameProperties& game, const Field& candidate,
                                            int denomination) const {
    return valueInSeries(
        game, static_cast<std::int64_t>(game.betPerLine) * getWin(candidate, game.lines, bonusOf(game)),
        denomination);
}

void TessaphinRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = game.betPerLine * getWin(result, game.lines, bonusOf(game));
    game.setPaid(game.freeGames != 0 ? game.paid() + win : win);
}

void TessaphinRules::awardFreeGames(GameProperties& game, const Field& result) const {
    const int award = freeGamesAward(result);
    if (award == 0) {
        return;
    }
    // Drawn after the win is fixed, so the spin that opens the series pays without it; a retrigger keeps it.
    if (game.freeGames == 0) {
        static_cast<TessaphinProperties&>(game).bonusSymbol = Common::randRange(0, LAST_BONUS_SYMBOL, true);
    }
    game.freeGames += award;
}
