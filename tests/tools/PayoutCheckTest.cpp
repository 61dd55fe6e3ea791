// The payout check's player on the real screen of game 1: every payout within the budget, books that add
// up, hits and free-games triggers of paid spins apart from retriggers, the starting budget and win limit,
// the same play for the same seed, and a clear error for a game without a screen.
#include "PayoutCheck.h"
#include "HeadlessTerminal.h"
#include "terminal/Terminal.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr int GAME = 1;
// A bet of 1 per line on 9 lines, in units.
constexpr std::int64_t STAKE = 9 * 10;
// Free games per award in game 1.
constexpr std::int64_t FREE_GAMES = 15;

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

TEST(PayoutCheck, CountsHitsAndTriggersOfPaidSpinsApartFromRetriggers) {
    if (!gameHasScreen()) {
        GTEST_SKIP() << "the shell has no screen for game 1 yet";
    }
    // The first seed whose spins award a series: which one does depends on every draw of the terminal.
    PayoutCheck::Report report;
    for (std::uint64_t seed = 1; seed <= 20 && report.triggers == 0; ++seed) {
        report = PayoutCheck::run(GAME, options(150, seed));
        ASSERT_EQ(report.error, "");
    }
    ASSERT_GT(report.triggers, 0);
    // Every series was played out, so each award's spins were all started.
    EXPECT_EQ(report.freeSpins, FREE_GAMES * (report.triggers + report.retriggers));
    EXPECT_LE(report.triggers + report.retriggers, report.freeGameAwards);
    EXPECT_GT(report.hits, 0);
    EXPECT_LT(report.hits, report.spins);
    EXPECT_DOUBLE_EQ(report.hitFrequency(), 100.0 * static_cast<double>(report.hits) / 150);
    EXPECT_DOUBLE_EQ(report.triggerFrequency(), 100.0 * static_cast<double>(report.triggers) / 150);
}

TEST(PayoutCheck, TheTerminalStartsFromTheGivenBudgetAndWinLimit) {
    struct Case {
        std::int64_t budget;
        std::int64_t winLimit;
        double maxWin; // what a payout may take at the start
    };
    const Case cases[] = {
        {0, Terminal::MIN_WIN_LIMIT, 0},
        {123456, 300000, 123456},
        {400000, 300000, 300000}, // held, but paid only up to the limit
        {std::numeric_limits<std::int32_t>::max() * 100LL, Terminal::MAX_WIN_LIMIT, Terminal::MAX_WIN_LIMIT},
    };
    for (const Case& c : cases) {
        HeadlessTerminal::Options o;
        o.terminalData = HeadlessTerminal::storedRecord(3000, 0, 88, c.budget, c.winLimit);
        HeadlessTerminal terminal(o);
        const Terminal& t = terminal.shell().terminal();
        EXPECT_EQ(t.winLimit, c.winLimit) << c.budget;
        EXPECT_EQ(t.maxWin(), c.maxWin) << c.budget;
    }
    if (!gameHasScreen()) {
        return;
    }
    // A budget that never binds: the draw is never held back, and the books still add up.
    PayoutCheck::Options o = options(100, 7);
    o.budget = std::numeric_limits<std::int32_t>::max() * 100LL;
    o.winLimit = Terminal::MAX_WIN_LIMIT;
    const PayoutCheck::Report report = PayoutCheck::run(GAME, o);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(report.largestOverdraw, 0);
    EXPECT_EQ(report.staked - report.paid, report.creditsBefore + report.toppedUp - report.creditsAfter);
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
