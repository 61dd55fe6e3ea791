// The rules of game id 11, the five-reel scatter classic on one to nine lines: columns favour a top slot
// that the running reels' fillers favour too, only the scatter 7 stands at most once in a column, and a line
// pays its best run of three or more adjacent reels anywhere on it.
#pragma once

#include "games/template/RulesFacade.h"
#include "games/template/SlotRules.h"

#include <array>
#include <cstdint>
#include <span>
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

    // The whole outcome in one loop over cell arrays, drawing as the template's steps do, number for number,
    // and valuing lines from a table of lineWin's pays.
    bool decideOwnOutcome(GameProperties& game, double percentage, double maxWin, int denomination,
                          Outcome& outcome) const override;
    // Builds the tables below on first use; false when the game's tables do not fit them.
    bool ensureLinePays() const;
    void buildLinePays() const;
    // fieldWin of a cell array, from the tables below (the tables have no field bonus).
    int fieldPayOf(std::span<const int> cells, int lines) const;

    // lineWin's pay of every line of symbols, indexed by the symbols' bits, reel 0 highest, `shift` bits
    // each.
    struct LinePays {
        int base = 0; // the symbols' count on the strip
        int shift = 0;
        std::vector<std::uint16_t> pays;
        std::vector<int> cells; // the pay lines as cell indexes, line × reels + reel
        // The scatter's pay in total bets per count of scatters on the field, 0 to cells.
        std::vector<int> scatterPays;
    };
    mutable LinePays _linePays;
    // -1 before the first outcome, then whether the tables fit the one loop.
    mutable int _linePaysFit = -1;
};
