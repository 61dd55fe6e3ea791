// The template's draw steps on plain cell arrays, over any source of whole numbers below n (Common::PooledRun
// or Common::PlainRun), and the field's valuation from the line prefixes: inline wherever an outcome is
// drawn in one loop, the template's own or a game's that replaces some steps and keeps these.
#pragma once

#include "games/template/GameProperties.h"
#include "games/template/SlotRules.h"
#include "games/template/TableEntry.h"
#include "shell/Common.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

template <class Numbers>
[[gnu::always_inline]] inline int SlotRules::stripSlot(Numbers& numbers, const int* symbols,
                                                       std::span<const int> exclude, int reach) {
    for (;;) {
        const int symbol = symbols[numbers.below(reach)];
        if (!contains(exclude, symbol)) {
            return symbol;
        }
    }
}

template <class Numbers>
[[gnu::always_inline]] inline int SlotRules::favouredSlotWith(Numbers& numbers, std::span<const int> exclude,
                                                              int favoured) const {
    const std::vector<int>& symbols = strip();
    const int count = static_cast<int>(symbols.size());
    const int extra =
        favoured >= 0 ? tableEntry(_tables.favouredColumns.extraTickets, favoured, 0, "extraTickets") : 0;
    return ticketSlot(numbers, symbols.data(), count, count + extra, favoured, exclude);
}

template <class Numbers>
[[gnu::always_inline]] inline int SlotRules::ticketSlot(Numbers& numbers, const int* symbols, int count,
                                                        int tickets, int favoured,
                                                        std::span<const int> exclude) const {
    const std::vector<int>& oncePerColumn = _tables.favouredColumns.oncePerColumn;
    for (;;) {
        const int ticket = numbers.below(tickets);
        const int symbol = ticket >= count ? favoured : symbols[ticket];
        if (!contains(oncePerColumn, symbol) || !contains(exclude, symbol)) {
            return symbol;
        }
    }
}

template <class Numbers>
[[gnu::always_inline]] inline SlotRules::Column SlotRules::threeDifferent(Numbers& numbers,
                                                                          const int* symbols, int reach) {
    // Each symbol is drawn again while it repeats one before it.
    Column drawn{};
    drawn[0] = symbols[numbers.below(reach)];
    do {
        drawn[1] = symbols[numbers.below(reach)];
    } while (drawn[1] == drawn[0]);
    do {
        drawn[2] = symbols[numbers.below(reach)];
    } while (drawn[2] == drawn[0] || drawn[2] == drawn[1]);
    return drawn;
}

template <class Numbers>
[[gnu::always_inline]] inline SlotRules::Column
SlotRules::threeDifferentWithout(Numbers& numbers, const int* symbols, int reach, int barred) {
    Column drawn{};
    do {
        drawn[0] = symbols[numbers.below(reach)];
    } while (drawn[0] == barred);
    do {
        drawn[1] = symbols[numbers.below(reach)];
    } while (drawn[1] == barred || drawn[1] == drawn[0]);
    do {
        drawn[2] = symbols[numbers.below(reach)];
    } while (drawn[2] == barred || drawn[2] == drawn[0] || drawn[2] == drawn[1]);
    return drawn;
}

template <class Numbers>
[[gnu::always_inline]] inline SlotRules::Column SlotRules::columnWith(Numbers& numbers, int reel,
                                                                      int reach) const {
    Column drawn{};
    const int* symbols = strip().data();
    if (hasFavouredColumns()) {
        const FavouredColumns& columns = _tables.favouredColumns;
        const int count = static_cast<int>(_slotsDistribution.size());
        // The test number is drawn even when every column passes it.
        const bool favours = numbers.below(100) < columns.percentage;
        const int favoured = favours ? symbols[numbers.below(count)] : -1;
        _topSlotIndex = favoured;
        if (favoured >= static_cast<int>(columns.extraTickets.size())) {
            // A favoured symbol the tickets leave out: each cell's draw reports it.
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                drawn[i] = favouredSlotWith(numbers, std::span<const int>(drawn.data(), i), favoured);
            }
        } else {
            const int tickets =
                count + (favoured >= 0 ? columns.extraTickets[static_cast<std::size_t>(favoured)] : 0);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                drawn[i] = ticketSlot(numbers, symbols, count, tickets, favoured,
                                      std::span<const int>(drawn.data(), i));
            }
        }
    } else if (canHoldBonus(reel)) {
        drawn = threeDifferent(numbers, symbols, reach);
    } else {
        // A reel that cannot hold the scatter draws it again as well.
        drawn = threeDifferentWithout(numbers, symbols, reach, _tables.bonusSlotIndex);
    }
    return shuffleWith(numbers, drawn);
}

template <class Numbers>
[[gnu::always_inline]] inline SlotRules::Column SlotRules::shuffleWith(Numbers& numbers, Column drawn) {
    // Each row takes one of the symbols left, whose place the last one left fills: row 0 one of three, row 1
    // one of two, row 2 the one left (its number, below 1, is drawn all the same). Each pair of picks is so
    // one order of the three.
    static_assert(ROWS == 3);
    static constexpr std::array<std::array<std::array<std::uint8_t, ROWS>, 2>, 3> ORDERS{{
        {{{0, 2, 1}, {0, 1, 2}}},
        {{{1, 0, 2}, {1, 2, 0}}},
        {{{2, 0, 1}, {2, 1, 0}}},
    }};
    const int first = numbers.below(3);
    const int second = numbers.below(2);
    numbers.below(1);
    const std::array<std::uint8_t, ROWS>& order =
        ORDERS[static_cast<std::size_t>(first)][static_cast<std::size_t>(second)];
    return {drawn[order[0]], drawn[order[1]], drawn[order[2]]};
}

template <class Numbers>
[[gnu::always_inline]] inline void SlotRules::fieldWith(Numbers& numbers, int* cells, int reach) const {
    for (int reel = 0; reel < reels(); ++reel) {
        const Column column = columnWith(numbers, reel, reach);
        std::copy(column.begin(), column.end(), cells + reel * ROWS);
    }
}

inline int SlotRules::fieldWinOf(std::span<const int> cells, int lines) const {
    const int onLines = linesPayOf(cells.data(), lines);
    const auto count = static_cast<std::size_t>(scatterCountOf(cells));
    const int onScatters = count == 0                          ? 0
                           : count < _lines.scatterPays.size() ? _lines.scatterPays[count] * lines
                                                               : scatterPay(static_cast<int>(count), lines);
    return onScatters + onLines + (isFieldBonusOf(cells) ? onLines : 0);
}

template <class Steps>
SlotRules::Outcome SlotRules::decideWith(Steps& steps, const GameProperties& game, double percentage,
                                         double maxWin) const {
    Outcome outcome;
    const bool paidSpin = game.freeGames == 0;
    const double p = paidSpin || !_tables.forcedLossInPaidSpinsOnly ? Common::rand(_tables.plainDraws) : 1;
    if (paidSpin && p < forcedLossThreshold(percentage)) {
        outcome.forcedLoss = true;
        steps.drawLosing();
    } else {
        bool accepted = false;
        while (!accepted && outcome.candidates < MAX_CANDIDATES) {
            ++outcome.candidates;
            accepted = static_cast<double>(steps.candidateValue()) <= maxWin;
        }
        if (!accepted) {
            outcome.budgetRefused = true;
            steps.drawLosing();
        }
    }
    steps.commit();
    return outcome;
}

// The outcome's steps on one field on the stack, for the template's own outcome and a game's whose steps
// differ only in how a field is drawn and valued: `draw(numbers, cells, reach)` fills every cell from a run
// of numbers, `value(cells, lines)` is the field's pay in bets per line, `isLosing(cells)` tells a losing
// field. The strip's reaches and the free spin's multiplier are read once, each field is valued once, and a
// losing field is valued only when `losingValued`: otherwise it pays nothing at the record's lines.
template <class Draw, class Value, class IsLosing> class SlotRules::FieldSteps {
public:
    FieldSteps(const SlotRules& rules, GameProperties& game, int denomination, int reach, int losingReach,
               bool losingValued, Draw draw, Value value, IsLosing isLosing)
        : _rules(rules), _game(game), _denomination(denomination), _freeSpin(game.freeGames != 0),
          _lines(game.lines), _cells(static_cast<std::size_t>(rules.cells())),
          _multi(_freeSpin ? rules.freeSpinMulti(game) : 1), _reach(reach), _losingReach(losingReach),
          _losingValued(losingValued), _draw(draw), _value(value), _isLosing(isLosing) {}

    std::int64_t candidateValue() {
        if (_rules._tables.plainDraws) {
            Common::PlainRun plain;
            _draw(plain, _field.data(), _reach);
        } else {
            Common::PooledRun pooled;
            _draw(pooled, _field.data(), _reach);
        }
        _win = _value(field(), _lines);
        const std::int64_t multi = _multi;
        return valueInSeries(_game, multi * _game.betPerLine * _win, _denomination);
    }
    void drawLosing() {
        Common::PlainRun plain;
        for (int draw = 0; draw < MAX_NULL_FIELD_DRAWS; ++draw) {
            _draw(plain, _field.data(), _losingReach);
            if (_isLosing(field())) {
                _win = _losingValued ? _value(field(), _lines) : 0;
                return;
            }
        }
        _rules.noLosingField();
    }
    void commit() {
        _game.slots.assign(_field.begin(), _field.begin() + static_cast<std::ptrdiff_t>(_cells));
        const int win = _win * _game.betPerLine;
        _game.setPaid(_freeSpin ? _game.paid() + _multi * win : win);
        _rules.awardFreeGames(_game, _game.slots);
    }

private:
    std::span<const int> field() const { return {_field.data(), _cells}; }

    const SlotRules& _rules;
    GameProperties& _game;
    int _denomination;
    bool _freeSpin;
    int _lines;
    std::size_t _cells;
    int _multi;
    int _reach;
    int _losingReach;
    bool _losingValued;
    Draw _draw;
    Value _value;
    IsLosing _isLosing;
    int _win = 0;
    // Every draw fills the cells it values, so they need no clearing first.
    std::array<int, MAX_FIELD_CELLS> _field;
};
