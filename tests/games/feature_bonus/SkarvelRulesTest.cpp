// Skarvel's rules: lines with a wild that never doubles, the scatter run from reel 1, the beetle's place and
// its doubling of the series total under the budget, the platform source for every draw, and a series at a
// spent budget that never pays beyond it.
#include "games/feature_bonus/SkarvelRules.h"
#include "games/feature_bonus/SkarvelProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Field = SlotRules::Field;
constexpr int W = SkarvelRules::WILD;
constexpr int S = SkarvelRules::SCATTER;
constexpr int B = SkarvelRules::BEETLE;

const SkarvelRules& rules() {
    return SkarvelRules::instance();
}

class SkarvelRulesTest : public ::testing::Test {
protected:
    SkarvelRulesTest() {
        // The runtime gets its random source before it is installed, and the pool is emptied last,
        // so numbers pooled by an earlier test cannot reach this one.
        runtime.random = &random;
        vx::Runtime::install(&runtime);
        Common::resetRandomPool();
    }
    ~SkarvelRulesTest() override {
        // This body runs before the members are destroyed, so the installed pointer is cleared
        // while the runtime still exists. Left in place, it would dangle for the next test.
        Common::resetRandomPool();
        vx::Runtime::install(nullptr);
    }

    // Declared ahead of the runtime that points to it, so it is destroyed after it.
    vx::SystemRandom random{12};
    vx::Runtime runtime;
};

TEST(SkarvelLines, TheWildTakesTheRunsSymbolAtFaceValueAndTheLongerPrefixWinsATie) {
    struct Case {
        std::vector<int> line;
        int pay, symbol, count;
    };
    // Two wilds alone pay 10, as the rows stopped by a scatter or a beetle show. Before a 0 they
    // keep the line as two W. Before a 3 the run of three also pays 10, and the tie goes to symbol
    // 3 with length 3. The beetle breaks a run: 0, 0, B pays nothing.
    const std::vector<Case> cases = {
        {{W, 5, 1, 2, 3}, 5, 5, 2},    {{W, W, 0, 1, 2}, 10, W, 2}, {{W, W, 3, 1, 2}, 10, 3, 3},
        {{W, W, W, W, W}, 5000, W, 5}, {{W, W, S, 1, 2}, 10, W, 2}, {{0, 0, B, 0, 0}, 0, -1, 0},
        {{W, W, B, 1, 2}, 10, W, 2},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = rules().lineWin(c.line);
        EXPECT_EQ(win.pay, c.pay);
        // Without a pay the symbol and length are left unchecked, so the -1 and 0 in the beetle's
        // row are fillers and not expectations.
        if (c.pay > 0) {
            EXPECT_EQ(win.symbol, c.symbol);
            EXPECT_EQ(win.length, c.count);
        }
    }
}

TEST(SkarvelScatter, PaysAndAwardsOnlyAsARunOfReelsFromReelOne) {
    struct Case {
        std::vector<int> reels; // reels holding a scatter
        int lines, pay, award;
    };
    // Reels count from 0 here. Three scatters from the first reel pay 2 a line, 2 × 9 = 18, and
    // five pay 50 a line, 50 × 9 = 450, with the same award of 10. Four that miss the first reel
    // pay nothing, and a gap at index 2 leaves a run of two, which pays nothing either.
    const std::vector<Case> cases = {
        {{0, 1, 2}, 9, 18, 10},        {{1, 2, 3, 4}, 9, 0, 0}, {{0, 1, 3, 4}, 9, 0, 0},
        {{0, 1, 2, 3, 4}, 9, 450, 10}, {{0, 1, 2}, 1, 2, 10},
    };
    for (const Case& c : cases) {
        // Rows 1 and 2 of each reel pay nothing together: no line can run.
        Field field = fieldOf({{1, 0, 2}, {3, 4, 5}, {6, 7, 0}, {2, 1, 3}, {4, 5, 6}});
        for (int reel : c.reels) {
            // A field is stored reel by reel, three cells each, so reel * 3 is the reel's top
            // cell: index 4 gives cell 12.
            field[static_cast<std::size_t>(reel * 3)] = S;
        }
        EXPECT_EQ(rules().fieldWin(field, c.lines), c.pay) << "no line runs on this field";
        EXPECT_EQ(rules().scatterWin(field, c.lines), c.pay);
        EXPECT_EQ(rules().freeGamesAward(field), c.award);
    }
}

TEST_F(SkarvelRulesTest, OnlyTheMiddleReelShowsTheBeetleAndNoColumnRepeatsASymbol) {
    int beetles = 0;
    for (int spin = 0; spin < 6000; ++spin) {
        const Field field = rules().drawSlots(spin % 2, true);
        for (int reel = 0; reel < 5; ++reel) {
            std::vector<int> column(field.begin() + reel * 3, field.begin() + reel * 3 + 3);
            // adjacent_find compares neighbours, so the column is sorted first; an unsorted 3, 5,
            // 3 would pass as free of repeats.
            std::sort(column.begin(), column.end());
            ASSERT_EQ(std::adjacent_find(column.begin(), column.end()), column.end());
            if (reel != SkarvelRules::MIDDLE_REEL) {
                ASSERT_EQ(std::count(column.begin(), column.end(), B), 0) << "reel " << reel + 1;
            }
        }
        beetles += SkarvelRules::hasBeetle(field) ? 1 : 0;
    }
    // If no beetle turned up in the whole run, the check of its place would have proved nothing.
    EXPECT_GT(beetles, 0);
}

TEST_F(SkarvelRulesTest, TheBeetleDoublesTheWholeSeriesTotalAndTheBudgetTestCoversIt) {
    SkarvelProperties record([] {});
    record.freeGames = 10;
    record.freeGame = 4;
    record.betPerLine = 1;
    record.lines = 1;
    // Line 1 (row 1) pays three 6s: 25; the beetle on the middle reel's top row.
    const Field withBeetle = fieldOf({{0, 6, 1}, {2, 6, 3}, {B, 6, 4}, {5, 0, 1}, {2, 3, 4}});
    Field without = withBeetle;
    without[6] = 7;
    ASSERT_EQ(rules().fieldWin(withBeetle, 1), 25);
    record.setPaid(40);
    // The value is the series total after the spin times the denomination: 1300 with the beetle
    // against 650 without, so the 40 won earlier is doubled too.
    EXPECT_EQ(rules().candidateValue(record, withBeetle, 10), (40 + 25) * 2 * 10);
    EXPECT_EQ(rules().candidateValue(record, without, 10), (40 + 25) * 10);
    rules().applyWin(record, withBeetle);
    EXPECT_EQ(record.paid(), 130);
    // applyWin has written 130 into the record, so the starting total must be put back before the
    // second field.
    record.setPaid(40);
    rules().applyWin(record, without);
    EXPECT_EQ(record.paid(), 65);
    // The record still holds 65 paid, yet the value is 250: outside a series neither the earlier
    // total nor the doubling enters.
    record.freeGames = 0;
    EXPECT_EQ(rules().candidateValue(record, withBeetle, 10), 25 * 10) << "a paid spin's beetle only winks";
}

TEST_F(SkarvelRulesTest, ASeriesNeverPaysBeyondTheBudgetAndNeverTouchesThePool) {
    SkarvelProperties record([] {});
    double maxWin = 50000;
    const double winLimit = 250000;
    long series = 0;
    for (int spin = 0; spin < 100000; ++spin) {
        // freeGame counts the free spins started, so it is raised before the outcome is decided.
        // Once it equals freeGames the series is over and the next spin is a paid one.
        const bool free = record.freeGames > record.freeGame;
        if (free) {
            ++record.freeGame;
        } else {
            if (record.freeGames != 0) {
                maxWin -= record.paid() * 10.0; // the series total is taken
                record.freeGames = record.freeGame = 0;
            } else if (record.paid() > 0) {
                maxWin -= record.paid() * 10.0;
            }
            record.setPaid(0);
            // Each paid spin feeds the budget with 95% of nine credits at 10 each, which is 85.5.
            maxWin += 9 * 10 * 0.95;
        }
        const double held = std::min(maxWin, winLimit);
        const int before = record.freeGames;
        rules().decideOutcome(record, 88, held, 10);
        // During a series paid() is the running total and none of it has left maxWin yet, so the
        // whole total has to fit, not just this spin's win. The 1e-9 absorbs floating-point
        // rounding.
        ASSERT_LE(record.paid() * 10.0, held + 1e-9) << "spin " << spin;
        if (before == 0 && record.freeGames != 0) {
            ++series;
        }
        if (before != 0) {
            ASSERT_EQ(record.freeGames, 10) << "a series is never extended";
        }
    }
    EXPECT_GT(series, 50);
    EXPECT_EQ(Common::randomPoolSize(), 0u) << "the shared pool is never drawn from";
}

TEST_F(SkarvelRulesTest, AtASpentBudgetTheFallbackOfAFreeSpinHoldsNoBeetle) {
    SkarvelProperties record([] {});
    record.freeGames = 10;
    record.freeGame = 3;
    // 200 × 10 = 2000 is one above the budget of 1999, so even a field that wins nothing is
    // refused. A beetle on the fallback would raise the 200 to 400.
    record.setPaid(200);
    for (int spin = 0; spin < 300; ++spin) {
        // The budget is below the series total: every candidate is refused and the losing field stands.
        const SlotRules::Outcome outcome = rules().decideOutcome(record, 96, 1999, 10);
        ASSERT_TRUE(outcome.budgetRefused);
        EXPECT_FALSE(SkarvelRules::hasBeetle(record.slots)) << "spin " << spin;
        ASSERT_EQ(record.paid(), 200) << "nothing doubled beyond the budget";
    }
}

struct DecidedSpin {
    bool freeSpin = false;
    Field slots;
    int paid = 0;
    int freeGames = 0;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    // A member added to the struct joins this comparison by itself, but playSpins and PrintTo have
    // to be extended by hand.
    bool operator==(const DecidedSpin&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// DecidedSpin.
void PrintTo(const DecidedSpin& spin, std::ostream* out) {
    *out << (spin.freeSpin ? "free spin, slots" : "paid spin, slots");
    for (const int symbol : spin.slots) {
        *out << ' ' << symbol;
    }
    *out << ", paid " << spin.paid << ", free games " << spin.freeGames << ", forced loss " << spin.forcedLoss
         << ", candidates " << spin.candidates << ", refused " << spin.budgetRefused << ", top slot "
         << spin.topSlot;
}

// A series every 60 spins, so that many free spins meet the beetle, and a denomination of 1 now and then.
PlayedOutcomes<DecidedSpin> playSpins(bool stepwise) {
    OutcomeSchedule schedule;
    schedule.seed = 29;
    schedule.seriesEvery = 60;
    // On spins 0, 5, 10 and so on a credit weighs 1 against the budget instead of 10.
    schedule.denomination = [](int spin) { return spin % 5 == 0 ? 1 : 10; };
    return playOutcomes(
        rules(), stepwise, schedule, [] { return SkarvelProperties([] {}); },
        [](const SkarvelProperties& record, const SlotRules::Outcome& outcome, bool freeSpin) {
            return DecidedSpin{
                freeSpin,           record.slots,       record.paid(),         record.freeGames,
                outcome.forcedLoss, outcome.candidates, outcome.budgetRefused, rules().topSlotIndex()};
        },
        [](SkarvelProperties&, int, bool) {}, [](SkarvelProperties&, int) {});
}

TEST(SkarvelOneLoop, DecidesAsTheVirtualStepsDoWithTheSameNumbers) {
    // The stepwise run is the reference, and both runs get the same schedule, its seed included.
    const PlayedOutcomes<DecidedSpin> expected = playSpins(true);
    const PlayedOutcomes<DecidedSpin> decided = playSpins(false);
    expectSameOutcomes(decided, expected);
    int beetles = 0;
    int refusedInSeries = 0;
    // Equal outcomes say something about beetles and refusals in a series only if the run met
    // them, so both are counted on the reference.
    for (std::size_t i = 0; i < expected.spins.size(); ++i) {
        beetles += expected.spins[i].freeSpin && SkarvelRules::hasBeetle(expected.spins[i].slots) ? 1 : 0;
        refusedInSeries += expected.spins[i].freeSpin && expected.spins[i].budgetRefused ? 1 : 0;
    }
    EXPECT_GT(beetles, 0) << "free spins met the beetle";
    EXPECT_GT(refusedInSeries, 0) << "some free spins fell back to a losing field";
}

} // namespace
