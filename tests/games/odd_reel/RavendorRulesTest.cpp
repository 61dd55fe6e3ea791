// Ravendor's tables: the strip and its two ranges, the bonus symbol's reels, the line and field valuation
// with the bonus symbol as the wild in free spins, the losing field and the spin's outcome under the budget.
#include "games/odd_reel/RavendorRules.h"
#include "games/odd_reel/RavendorProperties.h"
#include "games/template/GameProperties.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Field = SlotRules::Field;
constexpr int W = 8; // wild
constexpr int B = 9; // bonus

const RavendorRules& rules() {
    return RavendorRules::instance();
}

struct TestRecord : GameProperties {
    TestRecord() : GameProperties({}, 1, Field(15, 0)) {}
};

int bonusCount(const Field& field) {
    return static_cast<int>(std::count(field.begin(), field.end(), B));
}

// Three bonus symbols on reels 1, 3 and 5 and no line that pays in a paid spin; as wilds they pay on some of
// the nine lines (every pair of rows of reels 1 and 3 shares a line), but not on line 1 alone.
const Field THREE_BONUS = fieldOf({{B, 0, 1}, {2, 3, 4}, {5, B, 6}, {7, 0, 1}, {2, 3, B}});

TEST(RavendorStrip, ListsEverySymbolByItsWeightThenNineExtraBonusEntries) {
    const std::vector<int>& strip = rules().strip();
    ASSERT_EQ(strip.size(), 128u);
    const std::vector<int> first = {0, 20, 40, 55, 70, 85, 93, 100, 106, 112, 128};
    for (int symbol = 0; symbol <= B; ++symbol) {
        for (int i = first[static_cast<std::size_t>(symbol)]; i < first[static_cast<std::size_t>(symbol) + 1];
             ++i) {
            ASSERT_EQ(strip[static_cast<std::size_t>(i)], symbol) << "entry " << i;
        }
    }
    // Paid spins draw from entries 0 to 118, free spins from all 128, whatever the series total.
    EXPECT_EQ(rules().stripCut(0), 9);
    for (int total : {10, 20, 30, 90}) {
        EXPECT_EQ(rules().stripCut(total), 0) << total;
    }
}

TEST(RavendorStrip, OnlyFreeDrawsReachTheExtraBonusEntries) {
    ScriptedRuntime rt;
    // Entry 119 of 128 is an extra bonus entry; the same number reads entry 111 (a wild) of the 119.
    const double number = (119 + 0.5) / 128;
    rt.random.push({number, number});
    EXPECT_EQ(rules().drawReelSlot({}, 0, 10, true), B);
    EXPECT_EQ(rules().drawReelSlot({}, 0, 0, true), W);
}

TEST(RavendorStrip, ReelsTwoAndFourDrawAgainInsteadOfTheBonusSymbol) {
    ScriptedRuntime rt;
    const double bonus = (112 + 0.5) / 119;
    for (int reel = 0; reel < 5; ++reel) {
        rt.random.clear();
        rt.random.push({bonus, 0.0});
        EXPECT_EQ(rules().drawReelSlot({}, reel, 0, true), reel % 2 == 1 ? 0 : B) << "reel " << reel;
    }
}

TEST(RavendorLineWin, TheWildNeverDoublesAndTheBonusIsTheWildOnlyInFreeSpins) {
    struct Case {
        std::vector<int> line;
        bool freeSpin;
        SlotRules::LineWin expected;
    };
    const std::vector<Case> cases = {
        {{W, W, W, 0, 0}, false, {100, 0, 5}}, // the tie with three wilds goes to the longer run
        {{W, W, W, 5, 3}, false, {100, W, 3}}, // four of symbol 5 would pay 75
        {{5, W, 5, 0, 1}, false, {15, 5, 3}},  // not doubled
        {{W, W, B, 1, 1}, false, {10, W, 2}},  // the bonus symbol ends the run
        {{W, W, B, 1, 1}, true, {100, 1, 5}},  {{B, W, W, W, W}, false, {0, -1, 0}},
        {{B, W, W, W, W}, true, {5000, W, 5}}, {{B, B, B, B, B}, false, {0, -1, 0}},
        {{5, 5, 0, 0, 0}, false, {5, 5, 2}},   {{0, 0, 1, 1, 1}, false, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        const SlotRules::LineWin win = rules().spinLineWin(c.line, c.freeSpin);
        EXPECT_EQ(win.pay, c.expected.pay) << ::testing::PrintToString(c.line) << " free " << c.freeSpin;
        if (c.expected.pay > 0) {
            EXPECT_EQ(win.symbol, c.expected.symbol) << ::testing::PrintToString(c.line);
            EXPECT_EQ(win.length, c.expected.length) << ::testing::PrintToString(c.line);
        }
    }
}

TEST(RavendorFieldWin, ThreeBonusSymbolsPayNothingAndAwardTenFreeGames) {
    EXPECT_EQ(rules().spinWin(THREE_BONUS, 9, false), 0);
    EXPECT_EQ(rules().spinWin(THREE_BONUS, 9, true), 10);
    EXPECT_EQ(rules().spinWin(THREE_BONUS, 1, true), 0);
    EXPECT_EQ(rules().freeGamesAward(THREE_BONUS), 10);

    // Line 1 (the middle row) holds five of symbol 0: with one line only it counts.
    const Field middle = fieldOf({{1, 0, 2}, {3, 0, 4}, {1, 0, 2}, {3, 0, 4}, {5, 0, 6}});
    EXPECT_EQ(rules().spinWin(middle, 1, false), 100);
    const Field top = fieldOf({{0, 1, 2}, {0, 3, 4}, {0, 1, 2}, {0, 3, 4}, {0, 5, 6}});
    EXPECT_EQ(rules().spinWin(top, 1, false), 0);
    EXPECT_EQ(rules().spinWin(top, 2, false), 100);
}

TEST(RavendorNullSlots, PaysNothingEitherWayAndHoldsAtMostTwoBonusSymbols) {
    ScriptedRuntime rt;
    for (int i = 0; i < 2000; ++i) {
        const Field field = RavendorRules::getRandomNullSlots();
        ASSERT_EQ(rules().spinWin(field, 9, false), 0);
        ASSERT_EQ(rules().spinWin(field, 9, true), 0);
        ASSERT_LE(bonusCount(field), 2);
        for (int cell : {3, 4, 5, 9, 10, 11}) {
            ASSERT_NE(field[static_cast<std::size_t>(cell)], B);
        }
    }
    // A field that would lose but holds three bonus symbols is no losing field.
    EXPECT_FALSE(rules().isNullField(THREE_BONUS));
    RavendorProperties record({});
    EXPECT_TRUE(rules().isNullField(record.slots));
}

TEST(RavendorOutcome, ForcedLossOnlyInPaidSpinsBelowOneMinusThePercentageOver146) {
    ScriptedRuntime rt;
    EXPECT_NEAR(rules().forcedLossThreshold(88), 58.0 / 146, 1e-15);
    EXPECT_NEAR(rules().forcedLossThreshold(96), 50.0 / 146, 1e-15);
    TestRecord game;
    rt.scriptPool({std::nextafter(58.0 / 146, 0.0)});
    EXPECT_TRUE(rules().decideOutcome(game, 88, 1e9, 10).forcedLoss);
    game.freeGames = 10;
    game.freeGame = 1;
    rt.scriptPool({0.0});
    EXPECT_FALSE(rules().decideOutcome(game, 88, 1e9, 10).forcedLoss);
}

TEST(RavendorOutcome, AnAwardInAFreeSpinAddsTenEvenOnTheSeriesLastSpin) {
    ScriptedRuntime rt;
    TestRecord game;
    game.freeGames = 10;
    game.freeGame = 10;
    game.lines = 1;
    game.setPaid(7);
    std::vector<double> numbers = {0.99}; // the forced-loss number, unused in a free spin
    const std::vector<double> field = numbersForField(rules(), THREE_BONUS, game.freeGames);
    numbers.insert(numbers.end(), field.begin(), field.end());
    rt.scriptPool(numbers);
    // The series' win so far fits, and the field adds nothing to it.
    const auto outcome = rules().decideOutcome(game, 88, 70, 10);
    EXPECT_EQ(outcome.candidates, 1);
    EXPECT_EQ(game.slots, THREE_BONUS);
    EXPECT_EQ(game.freeGames, 20);
    EXPECT_EQ(game.paid(), 7);
}

// Seeded spins in every mode: the bonus symbol keeps to reels 1, 3 and 5, once on a reel, every accepted
// result fits the budget, and in a free spin the bonus symbol is valued as the wild.
TEST(RavendorOutcome, PropertyOverManySpinsInBothModes) {
    ScriptedRuntime rt;
    TestRecord game;
    int freeSpins = 0;
    int bonusOnFirstReel[2] = {0, 0};
    int spins[2] = {0, 0};
    for (int spin = 0; spin < 12000; ++spin) {
        const bool freeSpin = spin % 3 == 0;
        game.freeGames = freeSpin ? 10 : 0;
        game.freeGame = freeSpin ? 1 : 0;
        game.lines = 1 + 2 * (spin % 5);
        game.betPerLine = 1 + spin % 4;
        game.setPaid(freeSpin ? spin % 50 : 0);
        const double maxWin = static_cast<double>((spin * 37) % 4000);
        const int paidBefore = game.paid();
        const SlotRules::Outcome outcome = rules().decideOutcome(game, spin % 2 == 0 ? 88 : 96, maxWin, 10);
        const Field& field = game.slots;
        ASSERT_EQ(field.size(), 15u);
        for (int reel = 0; reel < 5; ++reel) {
            const auto column = field.begin() + reel * 3;
            const int bonus = static_cast<int>(std::count(column, column + 3, B));
            ASSERT_LE(bonus, reel % 2 == 0 ? 1 : 0) << "spin " << spin << " reel " << reel;
            ASSERT_TRUE(column[0] != column[1] && column[1] != column[2] && column[0] != column[2]);
        }
        const int win = rules().spinWin(field, game.lines, freeSpin) * game.betPerLine;
        if (!outcome.forcedLoss && !outcome.budgetRefused) {
            const double value = ((freeSpin ? paidBefore : 0) + win) * 10.0;
            ASSERT_LE(value, maxWin) << "spin " << spin;
        } else {
            ASSERT_EQ(win, 0) << "spin " << spin;
        }
        ASSERT_EQ(game.paid(), (freeSpin ? paidBefore : 0) + win) << "spin " << spin;
        freeSpins += freeSpin ? 1 : 0;
        bonusOnFirstReel[freeSpin ? 1 : 0] += std::count(field.begin(), field.begin() + 3, B) > 0 ? 1 : 0;
        ++spins[freeSpin ? 1 : 0];
    }
    EXPECT_EQ(freeSpins, 4000);
    // Free spins reach 16 bonus entries of 128, paid spins 7 of 119: the bonus symbol comes about twice as
    // often on a reel (accepted draws under small budgets shift both alike).
    const double paidRate = static_cast<double>(bonusOnFirstReel[0]) / spins[0];
    const double freeRate = static_cast<double>(bonusOnFirstReel[1]) / spins[1];
    EXPECT_GT(freeRate, 1.5 * paidRate);
}

} // namespace
