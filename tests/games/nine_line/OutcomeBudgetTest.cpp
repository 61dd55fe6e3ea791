// Simulated play of every nine-line game at every payout percentage: no outcome may pay more than the win
// budget holds, and the return to player that the budget allows is printed beside the percentage.
#include "games/RulesPlay.h"
#include "games/nine_line/NineLineGames.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

namespace {

constexpr int PAID_SPINS = 100000;

using vx::test::RulesPlay;

class OutcomeBudget : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST_P(OutcomeBudget, NoOutcomePaysMoreThanTheBudgetHeld) {
    const NineLineGame& g = nineLineGames()[std::get<0>(GetParam())];
    const int percentage = std::get<1>(GetParam());
    vx::SystemRandom random(1000 + 7 * std::get<0>(GetParam()) + static_cast<std::uint64_t>(percentage));
    vx::Runtime runtime;
    runtime.random = &random;
    vx::Runtime::install(&runtime);
    Common::resetRandomPool();

    const auto record = g.makeRecord({});
    const int bets[] = {1, 1, 1, 2, 5, 10, 50};
    RulesPlay play;
    play.play(g.rules, *record, percentage, PAID_SPINS, bets);
    vx::Runtime::install(nullptr);
    Common::resetRandomPool();

    EXPECT_EQ(play.overBudget, 0) << g.name << " at " << percentage << ": " << play.firstOver;
    EXPECT_GE(play.maxWin, 0);
    // The budget is all the player can win: its start plus every share fed into it.
    const double share = g.rules.budgetShare(100, percentage) / 100;
    const double rtp = play.returnToPlayer();
    EXPECT_LE(rtp, share + RulesPlay::START_MAX_WIN / play.staked) << g.name << " at " << percentage;
    std::printf("%-10s %d%%: return to player %.2f%% over %d paid spins (%ld outcomes)\n", g.name.c_str(),
                percentage, rtp * 100, PAID_SPINS, play.outcomes);
}

INSTANTIATE_TEST_SUITE_P(AllGames, OutcomeBudget,
                         ::testing::Combine(::testing::Range<std::size_t>(0, nineLineGames().size()),
                                            ::testing::Values(88, 90, 92, 94, 96)),
                         [](const auto& tested) {
                             return nineLineGames()[std::get<0>(tested.param)].name + "At" +
                                    std::to_string(std::get<1>(tested.param));
                         });

} // namespace
