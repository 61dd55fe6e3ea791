// Simulated play of every nine-line game at every payout percentage: no outcome may pay more than the win
// budget holds, and the return to player that the budget allows is printed beside the percentage.
#include "games/nine_line/NineLineGames.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

namespace {

constexpr int PAID_SPINS = 100000;
constexpr int DENOMINATION = 10;
constexpr double START_MAX_WIN = 50000;
constexpr double WIN_LIMIT = 250000;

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
    // The terminal reads its budget clamped to the win limit.
    double maxWin = START_MAX_WIN;
    auto heldBudget = [&maxWin] { return std::min(maxWin, WIN_LIMIT); };
    const int bets[] = {1, 1, 1, 2, 5, 10, 50};
    double staked = 0;
    double won = 0;
    long outcomes = 0;
    long overBudget = 0;
    std::string firstOver;

    auto decide = [&] {
        const double held = heldBudget();
        g.rules.decideOutcome(*record, percentage, held, DENOMINATION);
        ++outcomes;
        if (record->paid() * static_cast<double>(DENOMINATION) > held && firstOver.empty()) {
            firstOver = "paid " + std::to_string(record->paid()) + " with " + std::to_string(held) + " held";
        }
        overBudget += record->paid() * static_cast<double>(DENOMINATION) > held ? 1 : 0;
    };

    for (int spin = 0; spin < PAID_SPINS; ++spin) {
        record->lines = 9;
        record->betPerLine = bets[spin % 7];
        const double stake = record->betPerLine * record->lines * DENOMINATION;
        maxWin = heldBudget() + g.rules.budgetShare(stake, percentage);
        staked += stake;
        record->isTaken = false;
        record->gamble = 0;
        decide();
        while (record->freeGames > record->freeGame) {
            ++record->freeGame;
            decide();
        }
        record->freeGames = 0;
        record->freeGame = 0;
        const double taken = record->paid() * static_cast<double>(DENOMINATION);
        maxWin = heldBudget() - taken;
        won += taken;
        record->isTaken = true;
    }
    vx::Runtime::install(nullptr);
    Common::resetRandomPool();

    EXPECT_EQ(overBudget, 0) << g.name << " at " << percentage << ": " << firstOver;
    EXPECT_GE(maxWin, 0);
    // The budget is all the player can win: its start plus every share fed into it.
    const double share = g.rules.budgetShare(100, percentage) / 100;
    const double rtp = won / staked;
    EXPECT_LE(rtp, share + START_MAX_WIN / staked) << g.name << " at " << percentage;
    std::printf("%-10s %d%%: return to player %.2f%% over %d paid spins (%ld outcomes)\n", g.name.c_str(),
                percentage, rtp * 100, PAID_SPINS, outcomes);
}

INSTANTIATE_TEST_SUITE_P(AllGames, OutcomeBudget,
                         ::testing::Combine(::testing::Range<std::size_t>(0, nineLineGames().size()),
                                            ::testing::Values(88, 90, 92, 94, 96)),
                         [](const auto& tested) {
                             return nineLineGames()[std::get<0>(tested.param)].name + "At" +
                                    std::to_string(std::get<1>(tested.param));
                         });

} // namespace
