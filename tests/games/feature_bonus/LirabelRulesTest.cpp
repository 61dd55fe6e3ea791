// Lirabel's rules: lines whose wild pays from one cell and never doubles, the scatter's pays and the award
// table, the hearts' chance and cells, hearts that belong to the candidate they were drawn with, the budget
// with hearts, and forced losses only in paid spins.
#include "games/feature_bonus/LirabelRules.h"
#include "games/feature_bonus/LirabelProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Field = SlotRules::Field;
using Hearts = LirabelRules::Hearts;
constexpr int W = LirabelRules::WILD;
constexpr int S = LirabelRules::SCATTER;
constexpr int N = LirabelRules::NO_HEART;

const LirabelRules& rules() {
    return LirabelRules::instance();
}

// Rows 0 to 2 of each reel pay nothing on any line, with or without hearts off reel 1.
const Field QUIET = fieldOf({{0, 1, 2}, {3, 4, 5}, {6, 7, 0}, {1, 2, 3}, {4, 5, 6}});

TEST(LirabelLines, TheWildPaysFromOneCellAndNeverDoubles) {
    struct Case {
        std::vector<int> line;
        int pay, symbol, length;
    };
    const std::vector<Case> cases = {
        {{W, 0, 1, 2, 3}, 2, W, 1},   {{W, 6, 1, 2, 3}, 2, W, 1},     {{W, 7, 1, 2, 3}, 2, 7, 2},
        {{W, 8, 1, 2, 3}, 5, 8, 2},   {{W, S, 1, 2, 3}, 2, W, 1},     {{W, W, W, 0, 0}, 200, W, 3},
        {{W, 3, 3, 3, 3}, 200, 3, 5}, {{W, W, W, W, W}, 10000, W, 5}, {{3, W, 3, W, 3}, 200, 3, 5},
        {{S, S, S, 0, 0}, 0, -1, 0},  {{W, W, S, S, S}, 10, W, 2},    {{0, 0, 1, 2, 3}, 0, -1, 0},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = LirabelRules::getLineWin(c.line);
        EXPECT_EQ(win.pay, c.pay) << ::testing::PrintToString(c.line);
        if (c.pay > 0) {
            EXPECT_EQ(win.symbol, c.symbol) << ::testing::PrintToString(c.line);
            EXPECT_EQ(win.length, c.length) << ::testing::PrintToString(c.line);
        }
    }
}

TEST(LirabelStrip, HoldsEachSymbolAsOftenAsItsWeightInSymbolOrder) {
    const std::vector<int>& strip = LirabelRules::slotsDistribution();
    ASSERT_EQ(strip.size(), 261u);
    EXPECT_TRUE(std::is_sorted(strip.begin(), strip.end()));
    const std::vector<std::pair<int, int>> firsts = {{0, 0},   {1, 40},  {2, 80},  {3, 116},
                                                     {4, 146}, {5, 174}, {6, 196}, {7, 218},
                                                     {8, 236}, {W, 246}, {S, 254}};
    for (const auto& [symbol, first] : firsts) {
        EXPECT_EQ(std::find(strip.begin(), strip.end(), symbol) - strip.begin(), first) << symbol;
    }
}

TEST(LirabelScatter, PaysInTotalBetsAndAwardsEightFifteenOrTwentyFreeGames) {
    struct Case {
        int scatters, lines, pay, award;
    };
    const std::vector<Case> cases = {
        {1, 9, 0, 0}, {2, 9, 18, 0}, {3, 9, 45, 8}, {4, 9, 180, 15}, {5, 9, 3600, 20}, {3, 1, 5, 8},
    };
    for (const Case& c : cases) {
        Field field = QUIET;
        for (int reel = 0; reel < c.scatters; ++reel) {
            field[static_cast<std::size_t>(reel * 3 + 2)] = S;
        }
        EXPECT_EQ(LirabelRules::getWin(field, c.lines), c.pay) << c.scatters << " scatters";
        EXPECT_EQ(rules().freeGamesAward(field), c.award) << c.scatters << " scatters";
    }
}

TEST(LirabelHearts, AHeartIsTheWildOnEveryPlayedLineThroughItsCell) {
    struct Case {
        const char* name;
        Field field;
        Hearts hearts;
        int lines, win;
    };
    // Wilds on reels 2 and 3 of line 1 (the middle row), nothing else that pays.
    const Field wildsOnTwoAndThree = fieldOf({{0, 1, 2}, {3, W, 4}, {5, W, 6}, {1, 2, 3}, {4, 5, 6}});
    const std::vector<Case> cases = {
        {"no hearts", QUIET, LirabelRules::NO_HEARTS, 9, 0},
        // Cell (reel 1, row 0) lies on lines 2, 4 and 8: each pays the lone wild's 2.
        {"heart on reel 1, row 0", QUIET, {0, N, N, N, N}, 9, 6},
        {"the same on one line", QUIET, {0, N, N, N, N}, 1, 0},
        // Row 1 of reel 1 lies on lines 1, 6 and 7; line 1 then holds three wilds.
        {"heart joining two wilds", wildsOnTwoAndThree, {1, N, N, N, N}, 1, 200},
        {"heart joining two wilds, all lines", wildsOnTwoAndThree, {1, N, N, N, N}, 9, 204},
        {"a heart off reel 1 pays nothing alone", QUIET, {N, N, N, N, 2}, 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LirabelRules::getWin(c.field, c.lines, c.hearts), c.win) << c.name;
    }
    // Hearts take no part in the scatter count.
    Field scatters = QUIET;
    scatters[2] = S;
    scatters[5] = S;
    EXPECT_EQ(LirabelRules::getWin(scatters, 9, {N, N, N, N, 1}), 18);
}

TEST(LirabelHearts, EachReelGetsOneWithFortyChancesInOneHundredAndOneNeverOnTheWildOrScatter) {
    SeededRuntime seeded(20);
    // The wild and the scatter share reel 1, whose heart can only take the third cell.
    const Field field = fieldOf({{W, S, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 0}, {1, 2, 3}});
    constexpr int draws = 200000;
    std::array<int, 5> perReel{};
    for (int i = 0; i < draws; ++i) {
        const Hearts hearts = LirabelRules::genHearts(field, i % 2 == 0);
        for (int reel = 0; reel < 5; ++reel) {
            const int row = hearts[static_cast<std::size_t>(reel)];
            if (row == N) {
                continue;
            }
            ++perReel[static_cast<std::size_t>(reel)];
            ASSERT_GE(row, 0);
            ASSERT_LE(row, 2);
            const int symbol = field[static_cast<std::size_t>(reel * 3 + row)];
            ASSERT_NE(symbol, W);
            ASSERT_NE(symbol, S);
        }
    }
    // 40 in 101 is 0.3960 and 40 in 100 would be 0.4000: over the million reels the standard deviation is
    // 0.0005, so the bound of 0.002 tells the two apart.
    int all = 0;
    for (int reel = 0; reel < 5; ++reel) {
        all += perReel[static_cast<std::size_t>(reel)];
        EXPECT_NEAR(perReel[static_cast<std::size_t>(reel)] / static_cast<double>(draws), 40.0 / 101, 0.006)
            << "reel " << reel + 1;
    }
    EXPECT_NEAR(all / (5.0 * draws), 40.0 / 101, 0.002);
}

TEST(LirabelHearts, TheChanceIsFortyOfTheHundredAndOneValuesOfItsDraw) {
    ScriptedRuntime scripted;
    // randRange(0, 100) gives 39 for a heart and 40 for none; a heart's row draw follows its chance draw.
    auto numberOf = [](int value) { return (value + 0.5) / 101; };
    scripted.scriptPool({numberOf(39), 0.5, numberOf(40), numberOf(0), 0.1, numberOf(100), numberOf(40)});
    EXPECT_EQ(LirabelRules::genHearts(QUIET, false), (Hearts{1, N, 0, N, N}));
    // A column with no cell for a heart (no drawn column is one) passes its heart by rather than redraw
    // forever.
    scripted.scriptPool({numberOf(0), numberOf(40), numberOf(40), numberOf(40), numberOf(40)});
    EXPECT_EQ(
        LirabelRules::genHearts(fieldOf({{W, S, W}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}), false),
        LirabelRules::NO_HEARTS);
}

// A free spin's record: the series has won `paid` so far.
void holdSeries(LirabelProperties& record, int paid) {
    record.freeGames = 8;
    record.freeGame = 3;
    record.lines = 9;
    record.betPerLine = 1;
    record.setPaid(paid);
}

TEST(LirabelOutcome, TheHeartsOfTheTakenCandidateAreTheRecordsAndTheBudgetCountsThem) {
    SeededRuntime seeded(7);
    LirabelProperties record([] {});
    int hearts = 0;
    int refused = 0;
    for (int spin = 0; spin < 3000; ++spin) {
        holdSeries(record, 30);
        // Room for the series win and at most 12 credits more: many candidates win more with their hearts.
        const double maxWin = (30 + 12) * 10;
        const SlotRules::Outcome outcome = rules().decideOutcome(record, 88, maxWin, 10);
        ASSERT_FALSE(outcome.forcedLoss) << "a free spin is never a forced loss";
        const int win = LirabelRules::getWin(record.slots, 9, record.hearts);
        ASSERT_EQ(record.paid(), 30 + win) << "the pay counts the record's own hearts";
        ASSERT_LE((30 + win) * 10, maxWin);
        refused += outcome.candidates > 1 ? 1 : 0;
        for (int reel = 0; reel < 5; ++reel) {
            const int row = record.hearts[static_cast<std::size_t>(reel)];
            if (row != N) {
                ++hearts;
                ASSERT_NE(record.slots[static_cast<std::size_t>(reel * 3 + row)], W);
                ASSERT_NE(record.slots[static_cast<std::size_t>(reel * 3 + row)], S);
            }
        }
        if (outcome.budgetRefused) {
            ASSERT_EQ(record.hearts, LirabelRules::NO_HEARTS) << "a losing field has no hearts";
            ASSERT_EQ(record.paid(), 30);
        }
    }
    EXPECT_GT(hearts, 3000) << "free spins have hearts";
    EXPECT_GT(refused, 100) << "the budget refused candidates, whose hearts never reached the record";
}

TEST(LirabelOutcome, AtASpentBudgetNoHeartOfARefusedCandidateMakesTheFreeSpinPay) {
    SeededRuntime seeded(9);
    LirabelProperties record([] {});
    for (int spin = 0; spin < 2000; ++spin) {
        holdSeries(record, 50);
        rules().decideOutcome(record, 96, 50 * 10, 10);
        ASSERT_EQ(record.paid(), 50);
        ASSERT_EQ(LirabelRules::getWin(record.slots, 9, record.hearts), 0);
    }
}

TEST(LirabelOutcome, PaidSpinsHaveNoHeartsAndLoseOutrightBelowTheThreshold) {
    ScriptedRuntime scripted;
    LirabelProperties record([] {});
    record.lines = 9;
    // 96 per cent: a paid spin loses outright below 25/121.
    scripted.scriptPool({25.0 / 121 - 0.001});
    EXPECT_TRUE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    EXPECT_EQ(record.hearts, LirabelRules::NO_HEARTS);
    EXPECT_EQ(record.paid(), 0);
    scripted.scriptPool({25.0 / 121 + 0.001});
    EXPECT_FALSE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    EXPECT_EQ(record.hearts, LirabelRules::NO_HEARTS);
    EXPECT_NEAR(rules().forcedLossThreshold(88), 3.0 / 11, 1e-12);
}

TEST(LirabelOutcome, AFreeSpinDrawsNoForcedLossNumberItsFirstNumbersAreItsField) {
    ScriptedRuntime scripted;
    LirabelProperties record([] {});
    holdSeries(record, 0);
    std::vector<double> numbers = numbersForField(rules(), QUIET);
    numbers.insert(numbers.end(), 5, 0.999); // no hearts
    scripted.scriptPool(numbers);
    rules().decideOutcome(record, 88, 1e9, 10);
    EXPECT_EQ(record.slots, QUIET);
}

// One decided spin, with what the steps would value the record's field at afterwards.
struct DecidedSpin {
    Field slots;
    Hearts hearts = LirabelRules::NO_HEARTS;
    int paid = 0;
    int freeGames = 0;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    std::int64_t stepsValue = 0;
    bool operator==(const DecidedSpin&) const = default;
};

// Half a series' spins have room for their hearts, and the others refuse every candidate once the series has
// won more than their budget.
PlayedOutcomes<DecidedSpin> playSpins(bool stepwise) {
    OutcomeSchedule schedule;
    schedule.seriesGames = 8;
    schedule.roomyEvery = 2;
    schedule.lines = [](int spin) { return 1 + spin % 5 * 2; };
    return playOutcomes(
        rules(), stepwise, schedule, [] { return LirabelProperties([] {}); },
        [](const LirabelProperties& record, const SlotRules::Outcome& outcome, bool) {
            return DecidedSpin{record.slots,
                               record.hearts,
                               record.paid(),
                               record.freeGames,
                               outcome.forcedLoss,
                               outcome.candidates,
                               outcome.budgetRefused,
                               rules().topSlotIndex(),
                               rules().candidateValue(record, record.slots, 10)};
        },
        [](LirabelProperties&, int, bool) {}, [](LirabelProperties&, int) {});
}

TEST(LirabelOutcome, DecidesAsTheVirtualStepsDoWithTheSameNumbers) {
    const PlayedOutcomes<DecidedSpin> expected = playSpins(true);
    const PlayedOutcomes<DecidedSpin> decided = playSpins(false);
    expectSameOutcomes(decided, expected);
    // The run meets every path: hearts taken, forced losses, refused budgets and awards.
    auto count = [&](auto&& met) { return std::count_if(expected.spins.begin(), expected.spins.end(), met); };
    EXPECT_GT(count([](const DecidedSpin& s) { return s.hearts != LirabelRules::NO_HEARTS; }), 20);
    EXPECT_GT(count([](const DecidedSpin& s) { return s.forcedLoss; }), 20);
    EXPECT_GT(count([](const DecidedSpin& s) { return s.budgetRefused; }), 10);
    EXPECT_GT(count([](const DecidedSpin& s) { return std::count(s.slots.begin(), s.slots.end(), S) >= 3; }),
              0);
}

TEST(LirabelRecord, StartsOnALosingFieldOfAllNineLinesWithoutHearts) {
    SeededRuntime seeded(3);
    for (int i = 0; i < 200; ++i) {
        LirabelProperties record([] {});
        ASSERT_EQ(record.gameId, 2);
        ASSERT_EQ(record.hearts, LirabelRules::NO_HEARTS);
        ASSERT_EQ(LirabelRules::getWin(record.slots, 9), 0);
        ASSERT_LE(std::count(record.slots.begin(), record.slots.end(), S), 1);
    }
}

} // namespace
