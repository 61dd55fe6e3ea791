// The template's draws, valuation and outcome under the win budget.
#include "games/template/SlotRules.h"

#include "games/template/GameProperties.h"
#include "games/template/TableEntry.h"
#include "shell/Common.h"

#include <algorithm>
#include <cmath>

namespace {

// Reels never exceed this, so a line's cells fit a buffer on the stack.
constexpr std::size_t MAX_REELS = 8;

// Plain loops: these run for every symbol of every candidate, also in unoptimised builds.
bool contains(std::span<const int> list, int symbol) {
    for (const int entry : list) {
        if (entry == symbol) {
            return true;
        }
    }
    return false;
}

int roundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

SlotRules::SlotRules(std::string title, Tables tables)
    : _title(std::move(title)), _tables(std::move(tables)) {}

const std::vector<int>& SlotRules::strip() const {
    if (_slotsDistribution.empty()) {
        std::vector<int>& weights = _tables.distributionArray;
        const int scatter = _tables.bonusSlotIndex;
        if (scatter >= 0 && tableEntry(weights, scatter, -1, "distributionArray") >= 0) {
            weights[static_cast<std::size_t>(scatter)] += _tables.bonusSlotAdd;
        }
        for (std::size_t symbol = 0; symbol < weights.size(); ++symbol) {
            _slotsDistribution.insert(_slotsDistribution.end(), static_cast<std::size_t>(weights[symbol]),
                                      static_cast<int>(symbol));
        }
    }
    return _slotsDistribution;
}

int SlotRules::stripCut(int freeGamesTotal) const {
    if (freeGamesTotal == 0 || _tables.bonusSlotIndex < 0 || _tables.freeGames <= 0) {
        return _tables.bonusSlotAdd;
    }
    strip();
    const int raised = _tables.distributionArray[static_cast<std::size_t>(_tables.bonusSlotIndex)];
    const double awards = static_cast<double>(freeGamesTotal) / _tables.freeGames;
    return std::min(roundHalfUp(awards - 1), raised - 1);
}

int SlotRules::drawSlot(std::span<const int> exclude, int freeGamesTotal, bool plain) const {
    return drawSlotFavouring(exclude, NO_PREVALENT, freeGamesTotal, plain);
}

bool SlotRules::isRedrawn(std::span<const int> exclude, int symbol) const {
    return contains(exclude, symbol) &&
           (_tables.oncePerColumnSlots.empty() || contains(_tables.oncePerColumnSlots, symbol));
}

int SlotRules::drawSlotFavouring(std::span<const int> exclude, int prevalent, int freeGamesTotal,
                                 bool plain) const {
    const std::vector<int>& symbols = strip();
    const int last = static_cast<int>(symbols.size()) - 1 - stripCut(freeGamesTotal);
    const int extra = prevalent == NO_PREVALENT ? 0
                                                : tableEntry(_tables.prevalentDistributionArray, prevalent, 0,
                                                             "prevalentDistributionArray");
    for (;;) {
        // Tickets past the strip's end are the prevalent symbol's.
        const int ticket = Common::randRange(0, last + extra, plain);
        const int symbol = ticket > last ? prevalent : symbols[static_cast<std::size_t>(ticket)];
        if (!isRedrawn(exclude, symbol)) {
            return symbol;
        }
    }
}

SlotRules::Column SlotRules::drawColumn(int freeGamesTotal, bool plain) const {
    int prevalent = NO_PREVALENT;
    if (!_tables.prevalentDistributionArray.empty()) {
        // The number is drawn whether or not the column gets a prevalent symbol.
        const int chance = Common::randRange(0, 99, plain);
        if (chance < _tables.prevalencePercentage) {
            const std::vector<int>& symbols = strip();
            prevalent = symbols[static_cast<std::size_t>(
                Common::randRange(0, static_cast<int>(symbols.size()) - 1, plain))];
        }
    }
    Column drawn{};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        drawn[i] = drawSlotFavouring(std::span<const int>(drawn.data(), i), prevalent, freeGamesTotal, plain);
    }
    // Each row takes one of the symbols left; the last one left fills the gap.
    Column column{};
    std::size_t left = drawn.size();
    for (std::size_t row = 0; row < column.size(); ++row) {
        const auto k = static_cast<std::size_t>(Common::randRange(0, static_cast<int>(left) - 1, plain));
        column[row] = drawn[k];
        drawn[k] = drawn[left - 1];
        --left;
    }
    return column;
}

SlotRules::Field SlotRules::drawSlots(int freeGamesTotal, bool plain) const {
    Field field(static_cast<std::size_t>(cells()));
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = drawColumn(freeGamesTotal, plain);
        std::copy(column.begin(), column.end(), field.begin() + reel * ROWS);
    }
    return field;
}

SlotRules::Field SlotRules::drawNullSlots() const {
    for (;;) {
        Field field = drawSlots(0, true);
        if (isNullField(field)) {
            return field;
        }
    }
}

bool SlotRules::isNullField(const Field& field) const {
    return fieldWin(field, allLines()) == 0;
}

SlotRules::LineWin SlotRules::lineWin(std::span<const int> line) const {
    const int wild = _tables.wildSlotIndex;
    LineWin best;
    for (std::size_t length = 1; length <= line.size(); ++length) {
        int symbol = line[0];
        int multi = 1;
        bool valid = true;
        for (std::size_t i = 1; i < length; ++i) {
            const int cell = line[i];
            if (symbol == wild && cell != wild) {
                symbol = cell;
                multi = _tables.wildMultiplier;
            } else if (cell != wild && cell != symbol) {
                valid = false;
                break;
            } else if (cell == wild && symbol != wild) {
                multi = _tables.wildMultiplier;
            }
        }
        if (!valid) {
            break; // every longer prefix holds the same break
        }
        if (symbol == _tables.bonusSlotIndex) {
            continue;
        }
        const std::vector<int>* pays = tableRow(_tables.payTable, symbol, "payTable");
        const int pay =
            (pays ? tableEntry(*pays, static_cast<long>(length) - 1, 0, "payTable row") : 0) * multi;
        if (pay >= best.pay) {
            best = {pay, symbol, static_cast<int>(length)};
        }
    }
    return best;
}

int SlotRules::scatterCount(const Field& field) const {
    if (_tables.bonusSlotIndex < 0) {
        return 0;
    }
    int count = 0;
    for (const int symbol : field) {
        count += symbol == _tables.bonusSlotIndex ? 1 : 0;
    }
    return count;
}

int SlotRules::scatterWin(const Field& field, int lines) const {
    const int count = scatterCount(field);
    if (count == 0) {
        return 0;
    }
    const std::vector<int>* row = tableRow(_tables.payTable, _tables.bonusSlotIndex, "payTable");
    if (row == nullptr || row->empty()) {
        return 0;
    }
    return (*row)[static_cast<std::size_t>(std::min<int>(count, static_cast<int>(row->size())) - 1)] * lines;
}

int SlotRules::fieldWin(const Field& field, int lines) const {
    const int onLines = linesWin(field, lines);
    return scatterWin(field, lines) + onLines + (isFieldBonus(field) ? onLines : 0);
}

int SlotRules::fieldBonusWin(const Field& field, int lines) const {
    return isFieldBonus(field) ? linesWin(field, lines) : 0;
}

bool SlotRules::isFieldBonus(const Field& field) const {
    if (_tables.fieldBonusSlots.empty() || field.empty() || !contains(_tables.fieldBonusSlots, field[0])) {
        return false;
    }
    for (const int symbol : field) {
        if (symbol != field[0]) {
            return false;
        }
    }
    return true;
}

int SlotRules::linesWin(const Field& field, int lines) const {
    int total = 0;
    const auto played = static_cast<std::size_t>(std::min(lines, allLines()));
    const auto reelCount = static_cast<std::size_t>(_tables.reels);
    std::array<int, MAX_REELS> cellsOfLine{};
    for (std::size_t l = 0; l < played; ++l) {
        const int* rows = _tables.payLines[l].data();
        for (std::size_t reel = 0; reel < reelCount; ++reel) {
            cellsOfLine[reel] = field[reel * ROWS + static_cast<std::size_t>(rows[reel])];
        }
        total += lineWin(std::span<const int>(cellsOfLine.data(), reelCount)).pay;
    }
    return total;
}

double SlotRules::budgetShare(double stakeUnits, double percentage) const {
    switch (_tables.budgetShare) {
    case BudgetShare::PERCENTAGE_FIRST:
        return stakeUnits * (percentage / 100);
    case BudgetShare::PRODUCT_FIRST:
        return stakeUnits * percentage / 100;
    case BudgetShare::FIXED:
        return stakeUnits * _tables.fixedBudgetShare;
    }
    return 0;
}

double SlotRules::forcedLossThreshold(double percentage) const {
    return 1 - percentage / _tables.nullSlotsDivisor;
}

std::int64_t SlotRules::candidateValue(const GameProperties& game, const Field& candidate,
                                       int denomination) const {
    const bool freeSpin = game.freeGames != 0;
    const std::int64_t already = freeSpin ? game.paid() : 0;
    const std::int64_t multi = freeSpin ? _tables.bonusMulti : 1;
    return (already + multi * game.betPerLine * fieldWin(candidate, game.lines)) * denomination;
}

void SlotRules::applyWin(GameProperties& game, const Field& result) const {
    const int win = fieldWin(result, game.lines) * game.betPerLine;
    if (game.freeGames != 0) {
        game.setPaid(game.paid() + _tables.bonusMulti * win);
    } else {
        game.setPaid(win);
    }
}

int SlotRules::freeGamesAward(const Field& result) const {
    return _tables.freeGames > 0 && scatterCount(result) >= 3 ? _tables.freeGames : 0;
}

void SlotRules::awardFreeGames(GameProperties& game, const Field& result) const {
    game.freeGames += freeGamesAward(result);
}

SlotRules::Outcome SlotRules::decideOutcome(GameProperties& game, double percentage, double maxWin,
                                            int denomination) const {
    Outcome outcome;
    const double p = Common::rand(false);
    Field result;
    if (game.freeGames == 0 && p < forcedLossThreshold(percentage)) {
        outcome.forcedLoss = true;
        result = drawNullSlots();
    } else {
        bool accepted = false;
        while (!accepted && outcome.candidates < MAX_CANDIDATES) {
            ++outcome.candidates;
            result = drawSlots(game.freeGames, false);
            accepted = static_cast<double>(candidateValue(game, result, denomination)) <= maxWin;
        }
        if (!accepted) {
            outcome.budgetRefused = true;
            result = drawNullSlots();
        }
    }
    game.slots = std::move(result);
    applyWin(game, game.slots);
    awardFreeGames(game, game.slots);
    return outcome;
}
