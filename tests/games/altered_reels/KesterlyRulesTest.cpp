// Kesterly's strip and cut, its stacked-wild columns, its lines without wild doubling and its outcome.
#include "games/altered_reels/KesterlyRules.h"
#include "games/altered_reels/KesterlyNumbers.h"
#include "games/template/GameProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace kesterly;

namespace {

// Checks Kesterly's rules by putting chosen random numbers in front of the draws and comparing the
// columns, pays and records that come out. Most tests first create a ScriptedRuntime, then push
// numbers built by numbersForDraw or numbersForField, and then call the rule that uses them up.
// The order of the numbers is therefore part of what is tested: three symbols, the reversal pick
// and the ring's start for a column, and one leading number before the fields of a decided
// outcome. The tests move from the strip to single columns, whole fields, line and scatter pays,
// and finally to outcomes kept in a TestRecord.
const KesterlyRules& rules() {
    return KesterlyRules::instance();
}

// Joins the cells with commas for failure messages and shows the wild as W, so {11, 3, 5} reads
// "W,3,5". An empty list gives an empty text.
std::string text(const std::vector<int>& cells) {
    std::string out;
    for (const int cell : cells) {
        // Both results of the second choice are std::string, which makes the plus join texts; with
        // two plain literals it would not compile.
        out += (out.empty() ? "" : ",") + (cell == WILD ? std::string("W") : std::to_string(cell));
    }
    return out;
}

// A record that can be built without arguments, on a field of 15 zeros. The tests set the stake
// and the series counters they need on it afterwards.
struct TestRecord : GameProperties {
    TestRecord() : GameProperties({}, 8, SlotRules::Field(15, 0)) {}
};

// Every column a draw can give: three different symbols, or a wild block of adjacent cells that includes
// the top or the bottom row beside different non-wild symbols.
void expectDrawableColumn(const std::vector<int>& column) {
    // Wild cells are counted one by one, but the other symbols go into a set, where equal ones
    // merge.
    const auto wilds = std::count(column.begin(), column.end(), WILD);
    std::set<int> others;
    for (const int symbol : column) {
        if (symbol != WILD) {
            others.insert(symbol);
        }
    }
    // The sum reaches 3 only if no non-wild symbol repeats: W,5,5 gives 1 + 1 = 2 and fails, while
    // W,W,W gives 0 + 3 and passes.
    EXPECT_EQ(others.size() + static_cast<std::size_t>(wilds), 3u) << text(column);
    if (wilds == 1) {
        EXPECT_NE(column[1], WILD) << "a single wild in the middle row: " << text(column);
    }
    if (wilds == 2) {
        EXPECT_EQ(column[1], WILD) << "wild cells apart: " << text(column);
    }
}

} // namespace

// The sorted order matters because the cut shortens the strip from its end, where the scatters
// must stand. The four wilds fill indices 148 to 151 and the six scatters 152 to 157.
TEST(KesterlyRules, StripListsEachSymbolByWeightWithSixScattersLast) {
    ScriptedRuntime rt;
    // Asking for the strip once before the checked call shows that a repeated request does not add
    // the scatters again.
    rules().strip();
    const std::vector<int>& strip = rules().strip();
    ASSERT_EQ(strip.size(), 158u);
    EXPECT_EQ(rules().tables().distributionArray[12], 6);
    EXPECT_TRUE(std::is_sorted(strip.begin(), strip.end()));
    EXPECT_EQ(std::count(strip.begin(), strip.end(), SCATTER), 6);
    EXPECT_EQ(std::count(strip.begin(), strip.end(), WILD), 4);
    EXPECT_EQ(std::count(strip.begin(), strip.end(), 0), 20);
    EXPECT_EQ(strip[151], WILD);
    EXPECT_EQ(strip[152], SCATTER);
}

// Outside a series the cut is 2. Within one it starts at 0 for a total of 20, grows by one for
// each further 20 games and stops at 5, so one of the six scatters always stays on the strip.
TEST(KesterlyRules, TheSeriesTotalCutsScattersFromTheStrip) {
    ScriptedRuntime rt;
    struct Case {
        int total;
        int cut;
    };
    for (const Case c :
         std::vector<Case>{{0, 2}, {20, 0}, {40, 1}, {60, 2}, {80, 3}, {100, 4}, {120, 5}, {400, 5}}) {
        EXPECT_EQ(rules().stripCut(c.total), c.cut) << c.total;
    }
    // The highest index a draw reaches is the last scatter entry the cut leaves.
    for (const int total : {0, 20, 120}) {
        // A number just below 1 selects the last index in range. At a total of 120 the range is
        // 158 − 5 = 153 entries, so this is index 152, the one scatter left.
        rt.random.push(0.999999);
        EXPECT_EQ(rules().drawSlot(std::vector<int>{}, total, true), SCATTER) << total;
        // Index 151 holds the last wild. It must give a wild under each cut, which shows that the
        // cut drops entries from the end and leaves the others in place.
        rt.random.push(numberForIndex(151, 158 - rules().stripCut(total)));
        EXPECT_EQ(rules().drawSlot(std::vector<int>{}, total, true), WILD) << total;
    }
}

// A drawn wild takes three places on the ring, which then has five cells instead of three. {3, W,
// 5} becomes 3 W W W 5, and start 4 wraps round to 5, 3, W. Reversal turns the ring before the
// start is applied: {W, 2, 7} becomes 7 2 W W W, and start 4 gives W, 7, 2.
TEST(KesterlyRules, EachRingStartGivesItsColumnShape) {
    ScriptedRuntime rt;
    struct Case {
        std::vector<int> drawn;
        bool reversed;
        int start;
        std::vector<int> column;
    };
    const std::vector<Case> cases = {
        {{3, WILD, 5}, false, 0, {3, WILD, WILD}},    {{3, WILD, 5}, false, 1, {WILD, WILD, WILD}},
        {{3, WILD, 5}, false, 2, {WILD, WILD, 5}},    {{3, WILD, 5}, false, 3, {WILD, 5, 3}},
        {{3, WILD, 5}, false, 4, {5, 3, WILD}},       {{3, WILD, 5}, true, 0, {5, WILD, WILD}},
        {{WILD, 2, 7}, false, 0, {WILD, WILD, WILD}}, {{WILD, 2, 7}, true, 4, {WILD, 7, 2}},
        {{1, 4, 12}, false, 0, {1, 4, 12}},           {{1, 4, 12}, true, 1, {4, 1, 12}},
        {{1, 4, 12}, false, 2, {12, 1, 4}},
    };
    for (const Case& c : cases) {
        for (const double number : numbersForDraw(c.drawn, c.reversed, c.start)) {
            rt.random.push(number);
        }
        EXPECT_EQ(KesterlyRules::getRandomColumn(), c.column)
            << text(c.drawn) << (c.reversed ? " reversed" : "") << " from " << c.start;
        // An empty queue proves that the draw took exactly the five numbers pushed. A leftover
        // would shift the next case's draws.
        EXPECT_EQ(rt.random.queued(), 0u);
    }
}

TEST(KesterlyRules, DrawnColumnsAndLosingFieldsKeepTheirShape) {
    ScriptedRuntime rt;
    int wildColumns = 0;
    for (int spin = 0; spin < 4000; ++spin) {
        // The two remainders combine the series totals 0, 20 and 40 with both values of the flag,
        // so all six pairs come up over the run.
        const SlotRules::Field field = KesterlyRules::getRandomSlots(spin % 3 * 20, spin % 2 == 0);
        for (int reel = 0; reel < 5; ++reel) {
            const std::vector<int> column(field.begin() + reel * 3, field.begin() + reel * 3 + 3);
            expectDrawableColumn(column);
            wildColumns += std::count(column.begin(), column.end(), WILD) > 0 ? 1 : 0;
        }
    }
    // Without at least one wild column the checks on wild blocks would have passed without testing
    // anything.
    EXPECT_GT(wildColumns, 0);
    for (int i = 0; i < 300; ++i) {
        const SlotRules::Field field = KesterlyRules::getRandomNullSlots();
        EXPECT_EQ(KesterlyRules::getWin(field, 9), 0);
        // Two scatters already pay 2 × 9 = 18 on nine lines, so a losing field can hold one at the
        // most.
        EXPECT_LE(std::count(field.begin(), field.end(), SCATTER), 1);
    }
}

// Three leading wilds pay 100 by themselves, as in W,W,W,1,2. In W,W,W,0,0 the five zeros pay 100
// as well, and the win is then reported for the zeros. A scatter is not replaced by a wild and
// ends the run, so 0,0,S,0,0 counts two zeros.
TEST(KesterlyRules, LinesSubstituteTheWildWithoutDoubling) {
    ScriptedRuntime rt;
    constexpr int W = WILD;
    constexpr int S = SCATTER;
    struct Case {
        std::vector<int> line;
        SlotRules::LineWin win;
    };
    const std::vector<Case> cases = {
        {{W, W, W, W, W}, {5000, W, 5}}, {{W, 3, 3, 7, 9}, {5, 3, 3}},      {{W, W, W, 0, 0}, {100, 0, 5}},
        {{W, W, W, 1, 2}, {100, W, 3}},  {{S, W, W, W, W}, {0, -1, 0}},     {{W, S, W, W, W}, {0, -1, 0}},
        {{0, 0, S, 0, 0}, {2, 0, 2}},    {{10, W, 10, W, 4}, {500, 10, 4}}, {{9, 9, W, 1, 1}, {25, 9, 3}},
        {{W, 10, 5, 5, 5}, {5, 10, 2}},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = KesterlyRules::getLineWin(c.line);
        EXPECT_EQ(win.pay, c.win.pay) << text(c.line);
        // For a line that pays nothing just the pay is compared; the symbol and count written in
        // those cases are not checked.
        if (c.win.pay > 0) {
            EXPECT_EQ(win, c.win) << text(c.line);
        }
    }
}

TEST(KesterlyRules, ScattersPayInTotalBetsOverThePlayedLines) {
    ScriptedRuntime rt;
    // Two scatters, no line win: reels 0 and 1 share nothing and hold no wild.
    const SlotRules::Field field = {SCATTER, 1, 2, 3, 4, SCATTER, 6, 7, 8, 9, 10, 0, 1, 2, 3};
    // Two scatters pay 2 for each line played: 2 × 9 = 18 here and 2 × 1 = 2 below.
    EXPECT_EQ(KesterlyRules::getWin(field, 9), 18);
    EXPECT_EQ(KesterlyRules::getWin(field, 1), 2);
}

TEST(KesterlyRules, BudgetShareAndForcedLossFollowTheGame) {
    ScriptedRuntime rt;
    // At 96 percent the threshold is 1 − 0.8 = 0.2, and at 88 percent about 0.267, so a lower
    // percentage forces more losses.
    EXPECT_DOUBLE_EQ(rules().forcedLossThreshold(96), 1 - 96.0 / 120);
    EXPECT_DOUBLE_EQ(rules().forcedLossThreshold(88), 1 - 88.0 / 120);
    EXPECT_EQ(rules().budgetShare(90, 94), 90.0 * 94 / 100);

    TestRecord record;
    rt.scriptPool({0.19}); // below 1 − 96/120 = 0.2
    EXPECT_TRUE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    rt.scriptPool({0.21});
    EXPECT_FALSE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    // During a series even 0.0, which lies below the threshold, forces no loss.
    record.freeGames = 20;
    record.freeGame = 3;
    rt.scriptPool({0.0});
    EXPECT_FALSE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
}

TEST(KesterlyRules, FreeSpinsPayFourTimesUnderTheBudgetAndRetrigger) {
    ScriptedRuntime rt;
    // Three scatters and no line win: the field is worth the scatters' 5 × 9 = 45 bets per line.
    const SlotRules::Field threeScatters = {SCATTER, 1, 2, 3, SCATTER, 4, 5, 6, SCATTER, 7, 8, 9, 1, 2, 3};
    // The amounts expected below are multiples of this 45, so the test stops here if the field
    // pays anything else.
    ASSERT_EQ(KesterlyRules::getWin(threeScatters, 9), 45);

    TestRecord record;
    record.betPerLine = 2;
    // The trigger spin is paid once.
    std::vector<double> pool = {0.9};
    const std::vector<double> fieldNumbers = numbersForField(threeScatters);
    pool.insert(pool.end(), fieldNumbers.begin(), fieldNumbers.end());
    rt.scriptPool(pool);
    rules().decideOutcome(record, 96, 1e9, 10);
    EXPECT_EQ(record.slots, threeScatters);
    // At 2 per line the field is worth 45 × 2 = 90, without the factor four that free spins get.
    EXPECT_EQ(record.paid(), 90);
    EXPECT_EQ(record.freeGames, 20);

    // A free spin's field fits only when the series win plus four times its win fits: 90 + 360 = 450 credits.
    pool = {0.9};
    // The field is the same, but its numbers must be made for the total of 20. The cut is then 0,
    // and the range is 158 entries instead of 156, so numbers made for the trigger spin could
    // select other symbols.
    const std::vector<double> retrigger = numbersForField(threeScatters, 20);
    pool.insert(pool.end(), retrigger.begin(), retrigger.end());
    rt.scriptPool(pool);
    // With 10 units to a credit, the 450 credits come to 4500 units. That equals the budget, so
    // the test also shows that an exact fit is accepted.
    rules().decideOutcome(record, 96, 4500, 10);
    EXPECT_EQ(record.paid(), 450);
    EXPECT_EQ(record.freeGames, 40);

    // Below 4500 units even a losing field is refused, so the 1001st refusal leaves the series as it was.
    rt.scriptPool({0.9});
    EXPECT_TRUE(rules().decideOutcome(record, 96, 4499, 10).budgetRefused);
    EXPECT_EQ(record.paid(), 450);
    EXPECT_EQ(record.freeGames, 40);
}

TEST(KesterlyRules, TheOutcomeDrawsAndDecidesAsTheVirtualStepsDoNumberForNumber) {
    OutcomeSchedule schedule;
    // The series length comes from the game's own tables, so the schedule follows them if they
    // change. The lambda supplies a new record whenever the comparison asks for one.
    schedule.seriesGames = rules().tables().freeGames;
    expectLoopDecidesAsTheSteps(rules(), schedule, [] { return TestRecord(); });
}
