// The payout check's player on the real screen of game 1: every payout within the budget, books that add
// up, the same play for the same seed, and a clear error for a game without a screen.
#include "PayoutCheck.h"
#include "HeadlessTerminal.h"

#include <gtest/gtest.h>

namespace {

constexpr int GAME = 1;
// A bet of 1 per line on 9 lines, in units.
constexpr std::int64_t STAKE = 9 * 10;

bool gameHasScreen() {
    HeadlessTerminal terminal(HeadlessTerminal::Options{});
    return terminal.shell().hasGameScreen(GAME);
}

PayoutCheck::Options options(std::int64_t spins, std::uint64_t seed) {
    PayoutCheck::Options o;
    o.spins = spins;
    o.percentage = 88;
    o.seed = seed;
    o.gambleRate = 0.5;
    return o;
}

TEST(PayoutCheck, PaysWithinTheBudgetAndItsBooksAddUp) {
    if (!gameHasScreen()) {
        GTEST_SKIP() << "the shell has no screen for game 1 yet";
    }
    const PayoutCheck::Report report = PayoutCheck::run(GAME, options(300, 7));
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.spins, 300);
    EXPECT_EQ(report.largestOverdraw, 0);
    EXPECT_EQ(report.staked, 300 * STAKE);
    EXPECT_EQ(report.staked - report.paid, report.creditsBefore + report.toppedUp - report.creditsAfter);
    EXPECT_GT(report.paid, 0);
    EXPECT_GT(report.gambles, 0);
    EXPECT_LE(report.gamblesWon, report.gambles);
}

TEST(PayoutCheck, TheSameSeedPlaysTheSameGame) {
    if (!gameHasScreen()) {
        GTEST_SKIP() << "the shell has no screen for game 1 yet";
    }
    const PayoutCheck::Report first = PayoutCheck::run(GAME, options(60, 11));
    const PayoutCheck::Report second = PayoutCheck::run(GAME, options(60, 11));
    ASSERT_EQ(first.error, "");
    EXPECT_EQ(first.paid, second.paid);
    EXPECT_EQ(first.gambles, second.gambles);
    EXPECT_EQ(first.creditsAfter, second.creditsAfter);
    EXPECT_EQ(first.virtualMs, second.virtualMs);
}

TEST(PayoutCheck, AGameWithoutAScreenIsAnErrorWithoutSpins) {
    const PayoutCheck::Report report = PayoutCheck::run(999, options(10, 1));
    EXPECT_EQ(report.error, "the shell has no screen for game 999");
    EXPECT_EQ(report.spins, 0);
    EXPECT_EQ(report.staked, 0);
}

} // namespace
