// The bet ladder, the starting bet, plain and pooled random numbers and the deep copy.
#include "shell/Common.h"

#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Checks the shared helpers for bets, random numbers and copying against scripted or seeded random
// sources. Plain random requests draw straight from the source, while pooled ones take from the
// end of a large store of numbers that is filled in one go when empty. ScriptedRuntime feeds known
// draws and counts them, which shows whether a call touched the source or the pool. PooledRun is a
// faster-looking second path to the pool, so it is held to exactly the same numbers and the same
// remaining pool.
struct StartingBetCase {
    double credits;
    double lines;
    int bet;
};

TEST(CommonStartingBet, IsTheLargestStepThatPaysTwentySpins) {
    // A step fits when bet times lines times 20 is no more than the credits. On 9 lines, 500 needs
    // 90000, so 0.1 less falls to 400, and 5000 credits allow 27.7 and so give 20. When not even 1
    // fits, with 0, 179.5 or -5 credits, the answer is still 1.
    const std::vector<StartingBetCase> cases = {
        {0, 9, 1},       {5000, 9, 20}, {500 * 9 * 20, 9, 500}, {500 * 9 * 20 - 0.1, 9, 400},
        {40, 1, 2},      {39.9, 1, 1},  {1000, 9, 5},           {179.5, 9, 1},
        {10000, 1, 500}, {-5, 9, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Common::initHalvaneBet(c.credits, c.lines), c.bet)
            << c.credits << " credits on " << c.lines;
    }
}

TEST(CommonTables, HoldTheLadderAndTheCurrencyTitles) {
    EXPECT_EQ(Common::halvaneBets.front(), 1);
    EXPECT_EQ(Common::halvaneBets[5], 10);
    EXPECT_EQ(Common::halvaneBets.back(), 500);
    EXPECT_TRUE(std::is_sorted(Common::halvaneBets.begin(), Common::halvaneBets.end()));
    EXPECT_EQ(Common::currenciesTitles[0], "CHP");
    EXPECT_EQ(Common::currenciesTitles[1], "EUR");
    EXPECT_EQ(Common::currenciesTitles[2], "RUR");
}

TEST(CommonRandRange, StaysWithinItsBoundsAndTakesFloor) {
    ScriptedRuntime rt;
    // One number per call, in order. The result is the lower bound plus the floor of the draw
    // times the count of values: for -4 to 3, 0.25 times 8 is 2, giving -2. The range 7 to 7 uses
    // up its 0.5 as well, or the calls after it would be out of step.
    rt.random.push({0.0, 0.999999999, 0.5, 0.0, 0.999999999, 0.25});
    EXPECT_EQ(Common::randRange(1, 100), 1);
    EXPECT_EQ(Common::randRange(1, 100), 100);
    EXPECT_EQ(Common::randRange(7, 7), 7);
    EXPECT_EQ(Common::randRange(0, 3), 0);
    EXPECT_EQ(Common::randRange(0, 3), 3);
    EXPECT_EQ(Common::randRange(-4, 3), -2);
}

TEST(CommonRand, PlainRequestsNeverTouchThePool) {
    ScriptedRuntime rt;
    rt.random.push({0.125, 0.75});
    EXPECT_EQ(Common::rand(), 0.125);
    EXPECT_EQ(Common::rand(true), 0.75);
    EXPECT_EQ(Common::randomPoolSize(), 0u);
    EXPECT_EQ(rt.random.draws(), 2u);
}

TEST(CommonRand, PooledRequestsServeTheLastDrawnNumberFirstAndRefillWhenEmpty) {
    ScriptedRuntime rt;
    rt.random.push({0.1, 0.2});
    // Two numbers before the loop and one after it make exactly one full pool, with 0.9 drawn last
    // and so served first.
    for (std::size_t i = 2; i < Common::RAND_POOL_SIZE - 1; ++i) {
        rt.random.push(0.5);
    }
    rt.random.push(0.9);

    EXPECT_EQ(Common::rand(false), 0.9);
    EXPECT_EQ(rt.random.draws(), Common::RAND_POOL_SIZE);
    EXPECT_EQ(Common::randomPoolSize(), Common::RAND_POOL_SIZE - 1);

    // Takes the middle numbers out and leaves the first two drawn, which come back in reverse.
    for (std::size_t i = 2; i < Common::RAND_POOL_SIZE - 1; ++i) {
        Common::rand(false);
    }
    EXPECT_EQ(Common::rand(false), 0.2);
    EXPECT_EQ(Common::rand(false), 0.1);
    EXPECT_EQ(Common::randomPoolSize(), 0u);
    EXPECT_EQ(rt.random.draws(), Common::RAND_POOL_SIZE);

    // The 100001st pooled request fills the pool again before it takes its number.
    rt.random.push(0.3);
    // 0.3 is the first draw of the refill and so lies at the bottom of the pool, where the next
    // request does not reach it.
    EXPECT_NE(Common::rand(false), 0.3);
    EXPECT_EQ(rt.random.draws(), 2 * Common::RAND_POOL_SIZE);
    EXPECT_EQ(Common::randomPoolSize(), Common::RAND_POOL_SIZE - 1);
}

TEST(CommonRand, PooledRandRangeDrawsFromThePool) {
    ScriptedRuntime rt;
    rt.scriptPool({0.99, 0.0});
    // Counted after the pool is scripted, so the comparison covers just the two calls below.
    const auto plainDraws = rt.random.draws();
    EXPECT_EQ(Common::randRange(1, 100, false), 100);
    EXPECT_EQ(Common::randRange(1, 100, false), 1);
    EXPECT_EQ(rt.random.draws(), plainDraws);
}

// Pooled whole numbers drawn one by one, or as one run, from a freshly seeded source: one and a half pools,
// so that the run meets a refill, with a pooled real number after it.
std::vector<double> pooledNumbers(bool asOneRun) {
    SeededRuntime rt(11);
    constexpr std::array<int, 5> BOUNDS{3, 1, 2, 13, 1000003};
    std::vector<double> numbers;
    // With a pool of 100000 this is 150000 numbers, which leaves 50000 after the refill and 49999
    // after the last real number.
    const std::size_t count = Common::RAND_POOL_SIZE * 3 / 2;
    if (asOneRun) {
        // Lives in this branch alone, so the run has ended before the pool is used and measured
        // below.
        Common::PooledRun run;
        for (std::size_t i = 0; i < count; ++i) {
            numbers.push_back(run.below(BOUNDS[i % BOUNDS.size()]));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // below(n) gives 0 to n - 1, so the matching range ends one short of the bound.
            numbers.push_back(Common::randRange(0, BOUNDS[i % BOUNDS.size()] - 1, false));
        }
    }
    numbers.push_back(Common::rand(false));
    // The remaining size goes into the list too, so one comparison covers both the numbers and the
    // state of the pool.
    numbers.push_back(static_cast<double>(Common::randomPoolSize()));
    return numbers;
}

TEST(CommonPooledRun, GivesThePooledNumbersOfRandRangeAndLeavesThePoolAsTheyDo) {
    EXPECT_EQ(pooledNumbers(true), pooledNumbers(false));

    // A scripted pool, off the grid, gives the scaled numbers through the run as well.
    ScriptedRuntime rt;
    rt.scriptPool({0.99, 0.0, 0.5});
    {
        Common::PooledRun run;
        EXPECT_EQ(run.below(100), 99);
        EXPECT_EQ(run.below(100), 0);
    }
    // The run took two of the three scripted numbers; the third, 0.5, is still there and gives 1
    // plus 0.5 times 4, which is 3.
    EXPECT_EQ(Common::randRange(1, 4, false), 3);
}

TEST(CommonClone, CopiesWithoutSharing) {
    const std::vector<int> source{1, 4, 7, 10, 13};
    std::vector<int> copy = Common::clone(source);
    EXPECT_EQ(copy, source);
    --copy[2];
    EXPECT_EQ(source[2], 7);

    const std::vector<std::vector<int>> nested{{1, 2}, {3}};
    auto nestedCopy = Common::clone(nested);
    // The inner vectors must be copied as well; a shared one would show the 9 in the source.
    nestedCopy[0][1] = 9;
    EXPECT_EQ(nested[0][1], 2);
}

} // namespace
