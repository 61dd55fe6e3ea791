// Scripted numbers for the three-reel column draw: what makes it give a chosen field.
#pragma once

#include "games/template/ScriptedRuntime.h"
#include "games/template/SlotRules.h"

#include <algorithm>
#include <vector>

namespace vx::test {

// The numbers that make a three-reel field draw give `field`: per column the prevalence test, symbol 0 as
// the prevalent symbol, the cells of rows 0, 2 and 1 from the strip, then three shuffle picks of the first
// symbol left. Columns must not repeat a once-per-column symbol.
inline std::vector<double> threeReelNumbersFor(const SlotRules& rules, const SlotRules::Field& field) {
    const std::vector<int>& strip = rules.strip();
    const int n = static_cast<int>(strip.size());
    const int tickets = n + rules.tables().favouredColumns.extraTickets.at(0);
    auto cell = [&](int symbol) {
        const auto first = std::find(strip.begin(), strip.end(), symbol) - strip.begin();
        return numberForIndex(static_cast<int>(first), tickets);
    };
    std::vector<double> numbers;
    for (int reel = 0; reel < rules.reels(); ++reel) {
        const int* column = &field[static_cast<std::size_t>(reel * SlotRules::ROWS)];
        numbers.insert(numbers.end(), {0.0, numberForIndex(0, n), cell(column[0]), cell(column[2]),
                                       cell(column[1]), 0.0, 0.0, 0.0});
    }
    return numbers;
}

// A paid spin's pooled numbers: past the forced-loss test, then `field` as the first candidate.
inline std::vector<double> threeReelSpinOf(const SlotRules& rules, const SlotRules::Field& field) {
    std::vector<double> numbers{0.999};
    const std::vector<double> cells = threeReelNumbersFor(rules, field);
    numbers.insert(numbers.end(), cells.begin(), cells.end());
    return numbers;
}

} // namespace vx::test
