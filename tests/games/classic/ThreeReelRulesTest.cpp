// The three-reel classics' draws, valuation and outcome: the column draw with its prevalent symbol and
// once-per-column symbols, the field bonus, and the forced loss and the budget with each game's divisor.
#include "games/classic/CordwickRules.h"
#include "games/classic/CrimblyRules.h"
#include "games/classic/FembrilRules.h"
#include "games/classic/PlinkettRules.h"
#include "games/classic/ThreeReelNumbers.h"
#include "games/template/GameProperties.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using vx::test::threeReelNumbersFor;

using Field = SlotRules::Field;

class TestRecord : public GameProperties {
public:
    explicit TestRecord(Field start) : GameProperties({}, 1, std::move(start)) { lines = 5; }
};

Field fullField(int symbol) {
    return Field(9, symbol);
}

// Cell i of the strip's draw among `tickets` tickets.
double ticket(int t, int tickets) {
    return numberForIndex(t, tickets);
}

TEST(ThreeReelRules, StripsListEachSymbolAsOftenAsItsWeight) {
    ScriptedRuntime rt;
    const std::vector<int> crimbly{0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3,
                                   3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
    EXPECT_EQ(CrimblyRules::slotsDistribution(), crimbly);
    EXPECT_EQ(PlinkettRules::slotsDistribution(), crimbly);
    EXPECT_EQ(CordwickRules::slotsDistribution(), crimbly);
    // Each title keeps a strip of its own.
    EXPECT_NE(&PlinkettRules::slotsDistribution(), &CrimblyRules::slotsDistribution());
    const std::vector<int>& fembril = FembrilRules::slotsDistribution();
    ASSERT_EQ(fembril.size(), 190U);
    std::map<int, int> counts;
    for (const int s : fembril) {
        ++counts[s];
    }
    EXPECT_EQ(counts, (std::map<int, int>{
                          {0, 30}, {1, 30}, {2, 30}, {3, 30}, {4, 16}, {5, 16}, {6, 15}, {7, 12}, {8, 11}}));
    EXPECT_TRUE(std::is_sorted(fembril.begin(), fembril.end()));
}

// Every ticket of a cell draw, one after another: how many there are and how many give the favoured symbol.
TEST(ThreeReelRules, ACellDrawHoldsTheStripPlusThePrevalentSymbolsExtraTickets) {
    struct Case {
        const char* name;
        const SlotRules& rules;
        int prevalent;
        int tickets;
        int favoured; // tickets that give the prevalent symbol
    };
    ScriptedRuntime rt;
    const std::vector<Case> cases{
        {"Crimbly, prevalent 2", CrimblyRules::instance(), 2, 72, 45},
        {"Crimbly, prevalent 0", CrimblyRules::instance(), 0, 34, 5},
        {"Crimbly, prevalent 7", CrimblyRules::instance(), 7, 32, 2},
        {"Fembril, prevalent 0", FembrilRules::instance(), 0, 290, 130},
        {"Fembril, prevalent 4", FembrilRules::instance(), 4, 190, 16},
        {"Fembril, prevalent 8", FembrilRules::instance(), 8, 190, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int>& strip = c.rules.strip();
        const int n = static_cast<int>(strip.size());
        const int prevalentAt =
            static_cast<int>(std::find(strip.begin(), strip.end(), c.prevalent) - strip.begin());
        int favoured = 0;
        for (int t = 0; t < c.tickets; ++t) {
            // The column's test and prevalent symbol, ticket t for its first cell, cherries for the other
            // two, then the shuffle that keeps the first cell on top.
            rt.random.clear();
            rt.random.push(
                {0.0, numberForIndex(prevalentAt, n), ticket(t, c.tickets), 0.0, 0.0, 0.0, 0.0, 0.0});
            const int symbol = c.rules.drawColumn(0, 0, true)[0];
            favoured += symbol == c.prevalent ? 1 : 0;
            if (t >= n) {
                EXPECT_EQ(symbol, c.prevalent) << "ticket " << t;
            }
        }
        EXPECT_EQ(favoured, c.favoured);
        EXPECT_EQ(c.rules.topSlotIndex(), c.prevalent);
    }
}

TEST(ThreeReelRules, OnlyOncePerColumnSymbolsAreDrawnAgain) {
    ScriptedRuntime rt;
    const int n = 32;
    // Tickets 28 (a 6), 31 (a 7), then 0 (a 0): 6 and 7 stand in the list, so both are drawn again.
    rt.random.push({ticket(28, n), ticket(31, n), ticket(0, n)});
    const std::vector<int> sixAndSeven{6, 7};
    EXPECT_EQ(CrimblyRules::getRandomSlot(sixAndSeven), 0);
    EXPECT_EQ(rt.random.draws(), 3U);
    // Other symbols in the list change nothing.
    rt.random.push(ticket(3, n));
    EXPECT_EQ(CrimblyRules::getRandomSlot({1, 2, 3}), 1);
    EXPECT_EQ(rt.random.draws(), 4U);
    // Fembril's once-per-column symbol is its seven alone.
    rt.random.push({ticket(189, 190), ticket(178, 190)});
    EXPECT_EQ(FembrilRules::getRandomSlot({7, 8}), 7);
    EXPECT_EQ(rt.random.draws(), 6U);
}

// The column draw takes its numbers in order from the source it is given: the prevalence test (which
// always passes at 100 per cent, and is drawn all the same), the prevalent symbol, three cells, three picks.
TEST(ThreeReelRules, AFieldDrawTakesItsNumbersInOrderFromTheChosenSource) {
    ScriptedRuntime rt;
    const SlotRules& rules = CrimblyRules::instance();
    const Field field{1, 1, 5, 2, 6, 2, 7, 3, 3};
    std::vector<double> numbers = threeReelNumbersFor(rules, field);
    ASSERT_EQ(numbers.size(), 24U);
    numbers.push_back(0.123);
    rt.scriptPool(numbers);
    const std::uint64_t plainDraws = rt.random.draws();
    EXPECT_EQ(CrimblyRules::getRandomSlots(0, false), field);
    EXPECT_EQ(rt.random.draws(), plainDraws);
    EXPECT_DOUBLE_EQ(Common::rand(false), 0.123);

    // The prevalent symbol's tickets follow the strip; the shuffle moves the last symbol left into a gap.
    rt.random.clear();
    const std::uint64_t before = rt.random.draws();
    const int tickets = 32 + 40;
    rt.random.push({0.99, numberForIndex(3, 32), ticket(71, tickets), ticket(0, tickets), ticket(30, tickets),
                    numberForIndex(2, 3), numberForIndex(0, 2), 0.0});
    EXPECT_EQ(CrimblyRules::getRandomColumn(), (std::vector<int>{7, 1, 0}));
    EXPECT_EQ(rt.random.draws() - before, 8U);
}

TEST(ThreeReelRules, ColumnsRepeatAnySymbolButTheOncePerColumnOnes) {
    ScriptedRuntime rt;
    for (const SlotRules* rules : {static_cast<const SlotRules*>(&CrimblyRules::instance()),
                                   static_cast<const SlotRules*>(&FembrilRules::instance())}) {
        SCOPED_TRACE(rules->title());
        const std::vector<int>& once = rules->tables().favouredColumns.oncePerColumn;
        int repeats = 0;
        for (int i = 0; i < 3000; ++i) {
            const SlotRules::Column column = rules->drawColumn(0, 0, true);
            for (int s : once) {
                EXPECT_LE(std::count(column.begin(), column.end(), s), 1);
            }
            repeats += column[0] == column[1] || column[1] == column[2] || column[0] == column[2] ? 1 : 0;
        }
        EXPECT_GT(repeats, 1000);
    }
}

TEST(ThreeReelRules, LinesPayThreeOfAKindAndAFullFieldOfOneToFourPaysTwice) {
    struct Case {
        const char* name;
        const SlotRules& rules;
        std::vector<int> fullFieldWins; // by symbol
    };
    ScriptedRuntime rt;
    const std::vector<Case> cases{
        {"Crimbly", CrimblyRules::instance(), {25, 400, 400, 400, 400, 300}},
        {"Plinkett", PlinkettRules::instance(), {25, 400, 400, 400, 400, 300}},
        {"Cordwick", CordwickRules::instance(), {25, 400, 400, 400, 400, 300}},
        {"Fembril", FembrilRules::instance(), {200, 400, 400, 400, 800, 400, 500, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t s = 0; s < c.fullFieldWins.size(); ++s) {
            EXPECT_EQ(c.rules.fieldWin(fullField(static_cast<int>(s)), 5), c.fullFieldWins[s])
                << "symbol " << s;
            EXPECT_EQ(c.rules.fieldBonusWin(fullField(static_cast<int>(s)), 5) > 0, s >= 1 && s <= 4);
        }
    }
    // Two of a kind pays nothing; three of a kind pays the symbol's pay.
    EXPECT_EQ(CrimblyRules::getLineWin({7, 7, 6}).pay, 0);
    EXPECT_EQ(CrimblyRules::getLineWin({7, 7, 7}).pay, 750);
    EXPECT_EQ(FembrilRules::getLineWin({8, 8, 8}).pay, 300);
    // A middle line of 6s pays alone, whatever the top-left cell shows; eight cells of 1 win three lines
    // (middle, top, rising) but no field bonus.
    EXPECT_EQ(CrimblyRules::getWin({1, 6, 0, 2, 6, 3, 4, 6, 5}, 5), 200);
    EXPECT_EQ(CrimblyRules::getWin({1, 1, 1, 1, 1, 1, 1, 1, 2}, 5), 3 * 40);
}

TEST(ThreeReelRules, TheForcedLossAndTheBudgetFollowEachGamesDivisor) {
    ScriptedRuntime rt;
    const std::vector<std::pair<const SlotRules*, double>> games{{&CrimblyRules::instance(), 121},
                                                                 {&PlinkettRules::instance(), 121},
                                                                 {&CordwickRules::instance(), 121},
                                                                 {&FembrilRules::instance(), 103}};
    const Field twos = fullField(2);
    for (const auto& [rules, divisor] : games) {
        for (const double percentage : {88.0, 90.0, 92.0, 94.0, 96.0}) {
            SCOPED_TRACE(rules->title() + " at " + std::to_string(percentage));
            const double threshold = 1 - percentage / divisor;
            EXPECT_DOUBLE_EQ(rules->forcedLossThreshold(percentage), threshold);
            TestRecord record(fullField(0));
            record.betPerLine = 10;
            const std::vector<double> candidate = threeReelNumbersFor(*rules, twos);

            std::vector<double> below{std::nextafter(threshold, 0.0)};
            rt.scriptPool(below);
            EXPECT_TRUE(rules->decideOutcome(record, percentage, 1e9, 10).forcedLoss);
            EXPECT_EQ(rules->fieldWin(record.slots, 5), 0);
            EXPECT_EQ(record.paid(), 0);

            std::vector<double> at{threshold};
            at.insert(at.end(), candidate.begin(), candidate.end());
            rt.scriptPool(at);
            const SlotRules::Outcome taken = rules->decideOutcome(record, percentage, 400 * 10 * 10, 10);
            EXPECT_FALSE(taken.forcedLoss);
            EXPECT_EQ(taken.candidates, 1);
            EXPECT_EQ(record.slots, twos);
            EXPECT_EQ(record.paid(), 4000);
        }
    }
}

TEST(ThreeReelRules, ACandidateAboveTheBudgetGivesWayToTheNextOne) {
    ScriptedRuntime rt;
    const SlotRules& rules = CrimblyRules::instance();
    TestRecord record(fullField(0));
    record.betPerLine = 10;
    const Field losing{0, 1, 2, 3, 4, 5, 5, 0, 1};
    std::vector<double> numbers{0.999};
    for (const Field& f : {fullField(2), losing}) {
        const std::vector<double> n = threeReelNumbersFor(rules, f);
        numbers.insert(numbers.end(), n.begin(), n.end());
    }
    rt.scriptPool(numbers);
    const SlotRules::Outcome outcome = rules.decideOutcome(record, 88, 400 * 10 * 10 - 1, 10);
    EXPECT_EQ(outcome.candidates, 2);
    EXPECT_EQ(record.slots, losing);
    EXPECT_EQ(record.paid(), 0);
}

TEST(ThreeReelRules, APaidSpinFeedsTheBudgetWithTheProductFirst) {
    ScriptedRuntime rt;
    // The two orders differ in the last bit here.
    EXPECT_EQ(CrimblyRules::instance().budgetShare(5, 92), 5.0 * 92 / 100);
    EXPECT_NE(CrimblyRules::instance().budgetShare(5, 92), 5.0 * (92.0 / 100));
    EXPECT_EQ(FembrilRules::instance().budgetShare(50, 88), 44);
}

TEST(ThreeReelRules, LosingFieldsHaveNoWinningLine) {
    ScriptedRuntime rt;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(CrimblyRules::getWin(CrimblyRules::getRandomNullSlots(), 5), 0);
        EXPECT_EQ(FembrilRules::getWin(FembrilRules::getRandomNullSlots(), 5), 0);
    }
}

} // namespace
