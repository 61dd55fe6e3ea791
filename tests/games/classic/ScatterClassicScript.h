// Scripting the column draws of the five-reel scatter classics, whose columns favour a top slot: the numbers
// that make a column or a whole field come out as wanted, from either random source.
#pragma once

#include "games/template/ScriptedRuntime.h"
#include "games/template/SlotRules.h"

#include <algorithm>
#include <array>
#include <vector>

namespace scatter_classic {

inline void pushAll(vx::ScriptedRandom& random, const std::vector<double>& numbers) {
    for (const double number : numbers) {
        random.push(number);
    }
}

// The uniform number that draws the first strip entry of `symbol` among `range` tickets.
inline double numberForSymbol(const SlotRules& rules, int symbol, int range) {
    const std::vector<int>& strip = rules.strip();
    const auto first = std::find(strip.begin(), strip.end(), symbol) - strip.begin();
    return numberForIndex(static_cast<int>(first), range);
}

// Tickets of a cell draw in a column whose top slot is `topSlot`.
inline int ticketsWith(const SlotRules& rules, int topSlot) {
    return static_cast<int>(rules.strip().size()) +
           rules.tables().favouredColumns.extraTickets[static_cast<std::size_t>(topSlot)];
}

// The numbers of one column draw with top slot `topSlot` that gives rows 0, 1 and 2: the top-slot test,
// the top slot, the cells in the order rows 0, 2, 1, then three shuffle picks of the first symbol left.
inline std::vector<double> columnNumbers(const SlotRules& rules, int topSlot,
                                         const std::array<int, 3>& rows) {
    const int tickets = ticketsWith(rules, topSlot);
    const int stripSize = static_cast<int>(rules.strip().size());
    return {0.0,
            numberForSymbol(rules, topSlot, stripSize),
            numberForSymbol(rules, rows[0], tickets),
            numberForSymbol(rules, rows[2], tickets),
            numberForSymbol(rules, rows[1], tickets),
            0.0,
            0.0,
            0.0};
}

// The numbers of a field draw giving `field`; every column's top slot is `topSlot`, so the class's top slot
// afterwards is `topSlot` too.
inline std::vector<double> fieldNumbers(const SlotRules& rules, const SlotRules::Field& field, int topSlot) {
    std::vector<double> numbers;
    for (int reel = 0; reel < rules.reels(); ++reel) {
        const int* column = &field[static_cast<std::size_t>(reel * SlotRules::ROWS)];
        const std::vector<double> more = columnNumbers(rules, topSlot, {column[0], column[1], column[2]});
        numbers.insert(numbers.end(), more.begin(), more.end());
    }
    return numbers;
}

// The pooled numbers of a paid spin that passes the forced-loss test and takes `field` as its first
// candidate.
inline std::vector<double> spinNumbers(const SlotRules& rules, const SlotRules::Field& field,
                                       int topSlot = 0) {
    std::vector<double> numbers{0.999};
    const std::vector<double> more = fieldNumbers(rules, field, topSlot);
    numbers.insert(numbers.end(), more.begin(), more.end());
    return numbers;
}

} // namespace scatter_classic
