// The draws and the valuation of the five-reel scatter classics: top-slot tickets, once-per-column symbols,
// the class-wide top slot and the fillers it weights, line runs, scatters, the forced loss and the budget.
#include "games/classic/BrayloftProperties.h"
#include "games/classic/BrayloftRules.h"
#include "games/classic/OrbiscaProperties.h"
#include "games/classic/OrbiscaRules.h"
#include "games/classic/ScatterClassicScript.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Field = SlotRules::Field;
using namespace scatter_classic;

// Both strips list the scatter last, which lets the ticket tests reach it as strip().back(), the
// ticket right before the extra ones.
constexpr int X = 7; // the scatter of both games

// The rules keep the top slot of their latest column draw, and later calls through this accessor
// still see it. A test that depends on a particular top slot therefore draws a column first.
const SlotRules& brayloft() {
    return BrayloftRules::instance();
}
const SlotRules& orbisca() {
    return OrbiscaRules::instance();
}

// Flattens the columns left to right, top row first, so the cell of a reel and row lies at index
// reel * 3 + row. The middle cell of the second column, for example, is field[4].
Field fieldOf(std::initializer_list<std::array<int, 3>> columns) {
    Field field;
    for (const auto& c : columns) {
        field.insert(field.end(), c.begin(), c.end());
    }
    return field;
}

// A record with the game's fields and a save counter.
struct Game {
    std::string name;
    // Held by reference, so a Game built inside a loop header still works on the shared rules and
    // sees their current top slot.
    const SlotRules& rules;
};

TEST(ScatterClassicStrip, ListsEverySymbolByItsBaseWeightInSymbolOrder) {
    const std::vector<int>& strip = brayloft().strip();
    ASSERT_EQ(strip.size(), 54u);
    // Pairs of the first index and the symbol that starts there. The gap to the next start is the
    // symbol's weight: symbol 0 has 8 - 0 = 8 tickets, symbol 6 has 50 - 44 = 6, and the scatter
    // has the 54 - 50 = 4 that remain.
    const std::vector<std::pair<std::size_t, int>> starts = {{0, 0},  {8, 1},  {16, 2}, {24, 3},
                                                             {32, 4}, {38, 5}, {44, 6}, {50, 7}};
    for (const auto& [index, symbol] : starts) {
        EXPECT_EQ(strip[index], symbol) << index;
        // Looking one entry back proves that the run begins exactly at this index. Index 0 has no
        // entry before it and must be left out.
        if (index > 0) {
            EXPECT_EQ(strip[index - 1], symbol - 1) << index;
        }
    }
    // On Orbisca's shorter strip the scatter fills indexes 40 to 43, which is 4 tickets of 44.
    EXPECT_EQ(orbisca().strip().size(), 44u);
    EXPECT_EQ(orbisca().strip().back(), X);
    EXPECT_EQ(orbisca().strip()[40], X);
    EXPECT_EQ(orbisca().strip()[39], 6);
}

// A cell draw has the strip's tickets plus the top slot's extra ones, which all draw the top slot: the last
// strip ticket still gives the last strip symbol and the first extra ticket the top slot.
TEST(ScatterClassicColumn, ACellDrawAddsTheTopSlotsTicketsBehindTheStrip) {
    struct Case {
        std::string name;
        const SlotRules& rules;
        int topSlot;
        int tickets;
        int forTopSlot;
    };
    // The last two numbers are the tickets of a cell draw and those among them that give the top
    // slot. Brayloft with top slot 0 has 54 strip tickets and 70 extra ones, 124 in total, of
    // which 8 + 70 = 78 draw symbol 0.
    const std::vector<Case> cases = {
        {"Brayloft top 0", brayloft(), 0, 124, 78},   {"Brayloft top 3", brayloft(), 3, 124, 78},
        {"Brayloft top 4", brayloft(), 4, 104, 56},   {"Brayloft top 5", brayloft(), 5, 104, 56},
        {"Brayloft scatter", brayloft(), X, 104, 54}, {"Orbisca top 0", orbisca(), 0, 114, 77},
        {"Orbisca top 4", orbisca(), 4, 94, 55},      {"Orbisca scatter", orbisca(), X, 84, 44},
    };
    for (const Case& c : cases) {
        // The rules are not handed this runtime, yet they draw the numbers scripted on it, so it
        // has to exist before the first draw of a case.
        ScriptedRuntime rt;
        const int stripSize = static_cast<int>(c.rules.strip().size());
        const int weight = c.rules.tables().distributionArray[static_cast<std::size_t>(c.topSlot)];
        ASSERT_EQ(ticketsWith(c.rules, c.topSlot), c.tickets) << c.name;
        // Tickets minus strip size gives the extra tickets, and the symbol's own weight is added
        // to them. For Orbisca's scatter this is 4 + 84 - 44 = 44.
        EXPECT_EQ(weight + c.tickets - stripSize, c.forTopSlot) << c.name;
        // The cells come from the first extra ticket, the last ticket and the last strip ticket, and land in
        // rows 0, 2 and 1. With the scatter as top slot the second and third are scatters again and are
        // drawn once more, from the first ticket: symbol 0.
        const int lastStrip = c.rules.strip().back();
        // The last strip ticket draws the scatter, so with the scatter on top both later cells
        // repeat it and each redraw takes one more number. The script has to grow by exactly those
        // two numbers, or the following cells would read the wrong ones.
        const bool scatterTop = c.topSlot == lastStrip;
        const double symbolZero = numberForIndex(0, c.tickets);
        // The top slot is picked from the strip alone, hence stripSize as its range, while the
        // cells are picked from the larger ticket count. Mixing up the two ranges would turn the
        // same index into a different number.
        rt.random.push({0.0, numberForSymbol(c.rules, c.topSlot, stripSize),
                        numberForIndex(stripSize, c.tickets), numberForIndex(c.tickets - 1, c.tickets)});
        if (scatterTop) {
            rt.random.push(symbolZero);
        }
        rt.random.push(numberForIndex(stripSize - 1, c.tickets));
        if (scatterTop) {
            rt.random.push(symbolZero);
        }
        // The three shuffle picks. Zero takes the first symbol left each time, which keeps the
        // rows predictable enough to compare them one by one.
        rt.random.push({0.0, 0.0, 0.0});
        const SlotRules::Column column = c.rules.drawColumn(0, 0, true);
        EXPECT_EQ(c.rules.topSlotIndex(), c.topSlot) << c.name;
        EXPECT_EQ(column[0], c.topSlot) << c.name;
        EXPECT_EQ(column[1], scatterTop ? 0 : lastStrip) << c.name;
        EXPECT_EQ(column[2], scatterTop ? 0 : c.topSlot) << c.name;
    }
}

TEST(ScatterClassicColumn, OnlyTheOncePerColumnSymbolsAreDrawnAgain) {
    struct Case {
        std::string name;
        const SlotRules& rules;
        int repeated;
        bool redrawn;
    };
    // Symbol 6 tells the two games apart: Brayloft allows it once in a column, Orbisca lets it
    // fill all three rows. The scatter is limited in both.
    const std::vector<Case> cases = {
        {"Brayloft 0", brayloft(), 0, false}, {"Brayloft 5", brayloft(), 5, false},
        {"Brayloft 6", brayloft(), 6, true},  {"Brayloft scatter", brayloft(), X, true},
        {"Orbisca 6", orbisca(), 6, false},   {"Orbisca scatter", orbisca(), X, true},
    };
    for (const Case& c : cases) {
        ScriptedRuntime rt;
        const int tickets = ticketsWith(c.rules, 1);
        const int stripSize = static_cast<int>(c.rules.strip().size());
        // Top slot 1; rows 0 and 2 draw the symbol, row 1 draws it a third time or, redrawn, symbol 1.
        rt.random.push({0.0, numberForSymbol(c.rules, 1, stripSize),
                        numberForSymbol(c.rules, c.repeated, tickets),
                        numberForSymbol(c.rules, c.repeated, tickets)});
        if (c.redrawn) {
            rt.random.push(numberForSymbol(c.rules, 1, tickets));
        }
        // In the redrawn case this further repeat is refused as well, and the first zero after it
        // draws the replacement, symbol 0. The check below counts cells without looking at their
        // rows, so the order left by the shuffle does not matter.
        rt.random.push({numberForSymbol(c.rules, c.repeated, tickets), 0.0, 0.0, 0.0});
        const SlotRules::Column column = c.rules.drawColumn(0, 0, true);
        const int count = static_cast<int>(std::count(column.begin(), column.end(), c.repeated));
        EXPECT_EQ(count, c.redrawn ? 1 : 3) << c.name;
    }
}

TEST(ScatterClassicColumn, EveryColumnGetsATopSlotAndNoColumnTwoOfItsOncePerColumnSymbols) {
    ScriptedRuntime rt;
    for (const Game& g : {Game{"Brayloft", brayloft()}, Game{"Orbisca", orbisca()}}) {
        // Read from the game's own tables, so the check follows the list if symbols are added to
        // it or removed.
        const std::vector<int>& once = g.rules.tables().favouredColumns.oncePerColumn;
        int repeats = 0;
        for (int i = 0; i < 3000; ++i) {
            // No numbers are scripted in this test, so the columns are ordinary draws and the
            // limits have to hold for whatever comes up.
            const SlotRules::Column column = g.rules.drawColumn(0, 0, true);
            EXPECT_GE(g.rules.topSlotIndex(), 0) << g.name;
            for (const int symbol : once) {
                EXPECT_LE(std::count(column.begin(), column.end(), symbol), 1) << g.name << " " << symbol;
            }
            // Adds at most one per column, even when all three rows match. The total only has to
            // show that repeats are possible at all, otherwise the limit above could pass because
            // nothing ever repeats.
            repeats += column[0] == column[1] || column[1] == column[2] || column[0] == column[2] ? 1 : 0;
        }
        EXPECT_GT(repeats, 0) << g.name << ": other symbols may repeat in a column";
    }
}

// The top slot is each class's own: Orbisca's stays where its last column left it while Brayloft draws.
TEST(ScatterClassicTopSlot, IsKeptPerGameClassAndSetBeforeAnyScreenByTheRecord) {
    ScriptedRuntime rt;
    // Building a record gives it a starting field, and drawing that field leaves a top slot
    // behind. Both classes can therefore be asked for one before this test draws a column itself.
    BrayloftProperties brayloftRecord{[] {}};
    OrbiscaProperties orbiscaRecord{[] {}};
    EXPECT_GE(brayloft().topSlotIndex(), 0);
    EXPECT_GE(orbisca().topSlotIndex(), 0);

    pushAll(rt.random, columnNumbers(orbisca(), 5, {0, 1, 2}));
    orbisca().drawColumn(0, 0, true);
    ASSERT_EQ(orbisca().topSlotIndex(), 5);
    // Brayloft draws after Orbisca and with another top slot. If the two classes shared the value,
    // Orbisca would read 2 afterwards instead of 5.
    pushAll(rt.random, columnNumbers(brayloft(), 2, {0, 1, 3}));
    brayloft().drawColumn(0, 0, true);
    EXPECT_EQ(brayloft().topSlotIndex(), 2);
    EXPECT_EQ(orbisca().topSlotIndex(), 5);

    // A field leaves the top slot of its fifth column.
    for (int reel = 0; reel < 5; ++reel) {
        // Reels 0 to 3 get top slot 0 and the last reel gets 3, so a result of 3 can only come
        // from the fifth column.
        pushAll(rt.random, columnNumbers(orbisca(), reel == 4 ? 3 : 0, {1, 2, 4}));
    }
    orbisca().drawSlots(0, true);
    EXPECT_EQ(orbisca().topSlotIndex(), 3);
}

// Orbisca's fillers favour the class's top slot; Brayloft's follow the strip alone. Drawn from the plain
// source, as the reels draw them.
TEST(ScatterClassicTopSlot, WeightsOrbiscasFillersAndLeavesBrayloftsAlone) {
    struct Case {
        std::string name;
        const SlotRules& rules;
        int topSlot;
        double expected;
    };
    // Orbisca's shares count the extra tickets: with top slot 6 there are 44 + 40 = 84 tickets,
    // and 4 + 40 = 44 of them give symbol 6. Brayloft's shares are plain strip weights, 6 of 54
    // and 8 of 54.
    const std::vector<Case> cases = {
        {"Orbisca top 6", orbisca(), 6, 44.0 / 84},
        {"Orbisca top 0", orbisca(), 0, 77.0 / 114},
        {"Brayloft top 6", brayloft(), 6, 6.0 / 54},
        {"Brayloft top 0", brayloft(), 0, 8.0 / 54},
    };
    constexpr int DRAWS = 20000;
    for (const Case& c : cases) {
        ScriptedRuntime rt;
        // This column sets the top slot and uses up the scripted numbers, so the fillers counted
        // below are drawn from unscripted ones.
        pushAll(rt.random, columnNumbers(c.rules, c.topSlot, {1, 2, 3}));
        c.rules.drawColumn(0, 0, true);
        ASSERT_EQ(c.rules.topSlotIndex(), c.topSlot) << c.name;
        int hits = 0;
        for (int i = 0; i < DRAWS; ++i) {
            // The list of neighbours is empty, so no draw is refused. That matters for Brayloft's
            // symbol 6, whose share would drop if a neighbouring 6 made the filler be drawn again.
            hits += c.rules.drawSlot(std::vector<int>{}, 0, true) == c.topSlot ? 1 : 0;
        }
        // Four standard deviations of a binomial share at these sizes stay below 0.015.
        EXPECT_NEAR(static_cast<double>(hits) / DRAWS, c.expected, 0.015) << c.name;
    }
}

TEST(ScatterClassicTopSlot, AFillerMayRepeatItsNeighboursButNoListedOncePerColumnSymbol) {
    ScriptedRuntime rt;
    const int brayloftTickets = static_cast<int>(brayloft().strip().size()); // fillers leave the top slot out
    rt.random.push({numberForSymbol(brayloft(), 2, brayloftTickets)});
    EXPECT_EQ(brayloft().drawSlot(std::vector<int>{2, 2}, 0, true), 2);
    // The neighbours are 6 and 7, both limited to one per column in Brayloft. The first two
    // numbers are therefore refused in turn and the third one gives the filler, symbol 4.
    rt.random.push({numberForSymbol(brayloft(), 6, brayloftTickets),
                    numberForSymbol(brayloft(), 7, brayloftTickets),
                    numberForSymbol(brayloft(), 4, brayloftTickets)});
    EXPECT_EQ(brayloft().drawSlot(std::vector<int>{6, 7}, 0, true), 4);

    pushAll(rt.random, columnNumbers(orbisca(), 6, {1, 2, 3}));
    orbisca().drawColumn(0, 0, true);
    const int orbiscaTickets = ticketsWith(orbisca(), 6);
    // The last of the 84 tickets lies behind the strip and draws the top slot, 6. Orbisca does not
    // limit that symbol, so it is accepted beside two other sixes.
    rt.random.push({numberForIndex(orbiscaTickets - 1, orbiscaTickets)});
    EXPECT_EQ(orbisca().drawSlot(std::vector<int>{6, 6}, 0, true), 6);
    // Even with extra tickets in play the scatter stays limited: the first number draws it beside
    // another scatter and is refused, and the second gives symbol 0.
    rt.random.push(
        {numberForSymbol(orbisca(), X, orbiscaTickets), numberForSymbol(orbisca(), 0, orbiscaTickets)});
    EXPECT_EQ(orbisca().drawSlot(std::vector<int>{X, 1}, 0, true), 0);
}

TEST(BrayloftLineWin, PaysTheRunFromTheLeftAndSymbolZeroFromTwo) {
    struct Case {
        std::vector<int> line;
        int pay;
        int count;
    };
    // Two zeros pay 5 but two ones pay nothing. Four threes starting on the second reel also pay
    // nothing, because the run must begin at the left. A scatter neither pays on a line nor stands
    // in for another symbol: 0 X 0 0 0 breaks after one zero.
    const std::vector<Case> cases = {
        {{0, 0, 1, 0, 0}, 5, 2}, {{1, 1, 2, 1, 1}, 0, 0},  {{6, 6, 6, 6, 6}, 5000, 5},
        {{X, X, X, X, X}, 0, 0}, {{3, 3, 3, 0, 0}, 20, 3}, {{4, 4, 4, 4, 1}, 200, 4},
        {{2, 3, 3, 3, 3}, 0, 0}, {{0, X, 0, 0, 0}, 0, 0},  {{5, 5, 5, 5, 5}, 500, 5},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = BrayloftRules::getLineWin(c.line);
        EXPECT_EQ(win.pay, c.pay) << ::testing::PrintToString(c.line);
        // Symbol, length and start are compared for paying lines alone; for a losing line the test
        // demands no more than a pay of zero.
        if (c.pay > 0) {
            EXPECT_EQ(win.symbol, c.line[0]) << ::testing::PrintToString(c.line);
            EXPECT_EQ(win.length, c.count) << ::testing::PrintToString(c.line);
            EXPECT_EQ(win.first, 0) << ::testing::PrintToString(c.line);
        }
    }
}

TEST(OrbiscaLineWin, PaysTheBestRunOfThreeOrMoreAnywhereOnTheLine) {
    struct Case {
        std::vector<int> line;
        int pay;
        int run;
        int frame;
    };
    // Run numbers go by starting cell and then by length: 0 to 2 start at cell 0 with three, four
    // or five symbols, 3 and 4 start at cell 1, and 5 starts at cell 2. The frame is the run
    // number plus 4. Five cells cannot hold two separate runs of three, so one result is enough.
    const std::vector<Case> cases = {
        {{2, 2, 2, 2, 5}, 50, 1, 5},   {{4, 1, 1, 1, 1}, 25, 4, 8}, {{3, 5, 6, 6, 6}, 50, 5, 9},
        {{6, 6, 6, 6, 6}, 5000, 2, 6}, {{0, 0, 0, 4, 4}, 10, 0, 4}, {{0, 4, 4, 4, 3}, 30, 3, 7},
        {{0, 0, 4, 0, 0}, 0, -1, 0},   {{1, 1, X, 1, 1}, 0, -1, 0}, {{5, 3, 5, 3, 5}, 0, -1, 0},
        {{X, X, X, 2, 3}, 0, -1, 0},   {{2, X, X, X, X}, 0, -1, 0}, {{1, 1, 0, 0, 0}, 10, 5, 9},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = OrbiscaRules::getLineWin(c.line);
        const std::string row = ::testing::PrintToString(c.line);
        EXPECT_EQ(win.pay, c.pay) << row;
        EXPECT_EQ(OrbiscaRules::paidSlotsIndex(win), c.run) << row;
        // A losing line has run -1, which must not be used as an index into the tables.
        if (c.run >= 0) {
            EXPECT_EQ(OrbiscaRules::paidSlotsLineFrame[static_cast<std::size_t>(c.run)], c.frame) << row;
            // The first cell of the run names the paying symbol. For 4 1 1 1 1 the run starts at
            // cell 1, so the symbol is 1 and not the 4 on the left.
            EXPECT_EQ(win.symbol, c.line[static_cast<std::size_t>(OrbiscaRules::paidSlots[c.run].front())])
                << row;
        }
    }
}

// Orbisca's tables award no free games: the schedule's series are the only ones.
TEST(OrbiscaOutcome, DrawsAndDecidesAsTheVirtualStepsDoNumberForNumber) {
    expectLoopDecidesAsTheSteps(orbisca(), OutcomeSchedule{}, [] { return OrbiscaProperties([] {}); });
}

// The scatter pays its row times the lines played, anywhere; fewer than three pay nothing.
TEST(ScatterClassicWin, PaysTheScatterTimesTheLinesAndTheFirstLinesOnly) {
    // No line of the nine pays on QUIET: neighbouring columns share no symbol on any row.
    const Field quiet = fieldOf({{0, 1, 2}, {3, 4, 5}, {0, 1, 2}, {3, 4, 5}, {0, 1, 2}});
    auto withScatters = [&](int count) {
        Field field = quiet;
        for (int reel = 0; reel < count; ++reel) {
            // Index reel * 3 is the top row of that reel. The scatters thus stand side by side on
            // one row, which also shows that such a row earns no line pay on top of the scatter
            // pay.
            field[static_cast<std::size_t>(reel * 3)] = X;
        }
        return field;
    };
    struct Case {
        std::string name;
        const SlotRules& rules;
        Field field;
        int lines;
        int win;
    };
    // Line 4 (rows 0, 1, 2, 1, 0) reads 0 4 4 4 3, and no other line of the nine has a run of three.
    const Field lineFourRun = fieldOf({{0, 1, 2}, {3, 4, 5}, {2, 0, 4}, {5, 4, 3}, {3, 1, 2}});
    const std::vector<Case> cases = {
        {"Brayloft quiet", brayloft(), quiet, 5, 0},
        {"Brayloft two scatters", brayloft(), withScatters(2), 5, 0},
        {"Brayloft three scatters", brayloft(), withScatters(3), 5, 10},
        {"Brayloft four scatters", brayloft(), withScatters(4), 5, 50},
        {"Brayloft five scatters", brayloft(), withScatters(5), 5, 250},
        {"Orbisca three scatters on 1 line", orbisca(), withScatters(3), 1, 2},
        {"Orbisca three scatters on 9 lines", orbisca(), withScatters(3), 9, 18},
        {"Orbisca five scatters on 3 lines", orbisca(), withScatters(5), 3, 150},
        {"Orbisca line 4 not played", orbisca(), lineFourRun, 3, 0},
        {"Orbisca line 4 played", orbisca(), lineFourRun, 5, 30},
        {"Orbisca line 4 among nine", orbisca(), lineFourRun, 9, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rules.fieldWin(c.field, c.lines), c.win) << c.name;
    }
}

TEST(ScatterClassicOutcome, ForcedLossThresholdsFollowEachGamesDivisor) {
    struct Case {
        std::string name;
        const SlotRules& rules;
        double percentage;
        double threshold;
    };
    // Brayloft's threshold is (113 - percentage) / 113, so 88 gives 25 / 113. Orbisca divides by
    // 128 in the same way: 88 gives 40 / 128 = 0.3125 and 96 gives 32 / 128 = 0.25.
    const std::vector<Case> cases = {
        {"Brayloft 88", brayloft(), 88, 25.0 / 113}, {"Brayloft 90", brayloft(), 90, 23.0 / 113},
        {"Brayloft 92", brayloft(), 92, 21.0 / 113}, {"Brayloft 94", brayloft(), 94, 19.0 / 113},
        {"Brayloft 96", brayloft(), 96, 17.0 / 113}, {"Orbisca 88", orbisca(), 88, 0.3125},
        {"Orbisca 90", orbisca(), 90, 0.296875},     {"Orbisca 92", orbisca(), 92, 0.28125},
        {"Orbisca 94", orbisca(), 94, 0.265625},     {"Orbisca 96", orbisca(), 96, 0.25},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.rules.forcedLossThreshold(c.percentage), c.threshold, 1e-12) << c.name;
    }

    struct Spin {
        std::string name;
        const SlotRules& rules;
        double percentage;
        double pooled;
        bool lost;
    };
    // The first two numbers lie on either side of 25 / 113, about 0.2212. The last one equals its
    // threshold and is not lost, so the comparison is strictly below.
    const std::vector<Spin> spins = {
        {"Brayloft 88 at 0.22", brayloft(), 88, 0.22, true},
        {"Brayloft 88 at 0.222", brayloft(), 88, 0.222, false},
        {"Orbisca 88 at 0.3", orbisca(), 88, 0.3, true},
        {"Orbisca 96 at 0.25", orbisca(), 96, 0.25, false},
    };
    for (const Spin& s : spins) {
        ScriptedRuntime rt;
        OrbiscaProperties record{[] {}};
        std::vector<double> numbers =
            spinNumbers(s.rules, fieldOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}}));
        // The first pooled number is the one tested against the forced-loss threshold. It replaces
        // the 0.999 that would have passed for both games.
        numbers.front() = s.pooled;
        rt.scriptPool(numbers);
        // The budget of 1e9 refuses nothing, and three full reels of zeros pay on the lines. A
        // payment of zero can therefore only come from the forced loss.
        const SlotRules::Outcome outcome = s.rules.decideOutcome(record, s.percentage, 1e9, 10);
        EXPECT_EQ(outcome.forcedLoss, s.lost) << s.name;
        EXPECT_EQ(record.paid() == 0, s.lost) << s.name;
    }
}

// Both draw under the budget with the product formed first, and a candidate that pays nothing fits any
// budget.
TEST(ScatterClassicOutcome, ShowsTheFirstCandidateTheBudgetCovers) {
    for (const Game& g : {Game{"Brayloft", brayloft()}, Game{"Orbisca", orbisca()}}) {
        ScriptedRuntime rt;
        BrayloftProperties record{[] {}};
        record.betPerLine = 2;
        const Field paying = fieldOf({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}});
        const Field losing = fieldOf({{0, 1, 2}, {3, 4, 5}, {0, 1, 2}, {3, 4, 5}, {0, 1, 2}});
        std::vector<double> numbers = spinNumbers(g.rules, paying);
        // The second candidate belongs to the same spin, so it brings column numbers alone, with
        // no further number for the forced-loss test.
        const std::vector<double> second = fieldNumbers(g.rules, losing, 0);
        numbers.insert(numbers.end(), second.begin(), second.end());
        rt.scriptPool(numbers);
        // The paying field comes first and costs more than this small budget, so it is passed
        // over. The losing field costs nothing and is taken as candidate number two.
        const SlotRules::Outcome outcome = g.rules.decideOutcome(record, 88, 10, 10);
        EXPECT_EQ(outcome.candidates, 2) << g.name;
        EXPECT_EQ(record.slots, losing) << g.name;
        EXPECT_EQ(record.paid(), 0) << g.name;
        EXPECT_DOUBLE_EQ(g.rules.budgetShare(30, 94), 30.0 * 94 / 100) << g.name;
    }
}

TEST(ScatterClassicRecord, StartsOnALosingFieldWithItsLines) {
    ScriptedRuntime rt;
    // The starting field is drawn without a script, so several records are built to see that a
    // losing one comes out each time.
    for (int i = 0; i < 20; ++i) {
        // The save callbacks refer to this counter, so it is declared before the records that hold
        // them. It has to remain 0: building a record saves nothing.
        int saves = 0;
        BrayloftProperties brayloftRecord{[&saves] { ++saves; }};
        OrbiscaProperties orbiscaRecord{[&saves] { ++saves; }};
        EXPECT_EQ(brayloft().fieldWin(brayloftRecord.slots, 5), 0);
        EXPECT_EQ(orbisca().fieldWin(orbiscaRecord.slots, 9), 0);
        EXPECT_EQ(brayloftRecord.gameId, 1);
        EXPECT_EQ(orbiscaRecord.gameId, 1);
        EXPECT_EQ(orbiscaRecord.lines, 9);
        EXPECT_EQ(brayloftRecord.lines, 5);
        EXPECT_TRUE(brayloftRecord.isTaken);
        EXPECT_EQ(saves, 0);
    }
}

TEST(ScatterClassicRecord, BrayloftsLinesAlwaysReadFiveAndOrbiscasFollowWrites) {
    ScriptedRuntime rt;
    BrayloftProperties brayloftRecord{[] {}};
    OrbiscaProperties orbiscaRecord{[] {}};
    for (const int lines : {1, 3, 9}) {
        brayloftRecord.lines = lines;
        orbiscaRecord.lines = lines;
        EXPECT_EQ(brayloftRecord.lines, 5);
        EXPECT_EQ(orbiscaRecord.lines, lines);
    }
    // After the loop Orbisca's lines read 9. Assigning from the other record's field, and not from
    // a plain number, must not change what Brayloft reads either.
    brayloftRecord.lines = orbiscaRecord.lines;
    EXPECT_EQ(brayloftRecord.lines, 5);
}

} // namespace
