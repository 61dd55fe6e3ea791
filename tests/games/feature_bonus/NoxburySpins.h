// The pooled numbers that make a Noxbury spin take a given field as its first candidate.
#pragma once

#include "games/feature_bonus/NoxburyRules.h"

#include <algorithm>
#include <vector>

namespace vx::test {

// The forced-loss number that passes, the field's cells (rows 0, 2, 1 of each reel, then the three picks
// that keep that order) and, in a free spin, one pick per chest of the field for the multiplier index given.
inline std::vector<double> noxburySpin(const SlotRules::Field& field, bool freeSpin,
                                       const std::vector<int>& multiIndexes = {}) {
    constexpr int FIRST[12] = {0, 20, 40, 60, 74, 88, 98, 107, 113, 119, 124, 126};
    std::vector<double> numbers{0.999};
    for (int reel = 0; reel < 5; ++reel) {
        const int extra = reel == 0 ? (freeSpin ? 7 : 2) : (reel == 4 && freeSpin ? 2 : 0);
        for (int row : {0, 2, 1}) {
            numbers.push_back((FIRST[field[static_cast<std::size_t>(reel * 3 + row)]] + 0.5) / (136 + extra));
        }
        for (int left = 3; left >= 1; --left) {
            numbers.push_back(0.5 / left);
        }
    }
    const std::vector<int>& distribution = NoxburyRules::chestDistribution();
    for (int index : multiIndexes) {
        const auto first = std::find(distribution.begin(), distribution.end(), index) - distribution.begin();
        numbers.push_back((static_cast<double>(first) + 0.5) / static_cast<double>(distribution.size()));
    }
    return numbers;
}

} // namespace vx::test
