// The rules of game id 11, the five-reel scatter classic on one to nine lines: columns favour a top slot
// that the running reels' fillers favour too, only the scatter 7 stands at most once in a column, and a line
// pays its best run of three or more adjacent reels anywhere on it.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

#include <array>
#include <vector>

class OrbiscaRules final : public SlotRules, public RulesFacade<OrbiscaRules> {
public:
    static constexpr int scatterSlotIndex = 7;
    // The runs a line is tried on, as reel indexes, in order; a tie in pay keeps the earlier run.
    static const std::array<std::vector<int>, 6> paidSlots;
    // The frame of the line mark that shows each run.
    static constexpr std::array<int, 6> paidSlotsLineFrame{4, 5, 6, 7, 8, 9};

    static const OrbiscaRules& instance();
    // The index in paidSlots of a paying line's run; -1 for a line that pays nothing.
    static int paidSlotsIndex(const LineWin& win);

    LineWin lineWin(std::span<const int> line) const override;

private:
    OrbiscaRules();
};
