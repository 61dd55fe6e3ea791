// Paid spins played straight on a game's rules, as the terminal feeds and spends the win budget, each series
// of free games played out: what was staked, what was won, and whether any outcome paid beyond the budget.
#pragma once

#include "games/template/GameProperties.h"
#include "games/template/SlotRules.h"

#include <algorithm>
#include <span>
#include <string>

namespace vx::test {

struct RulesPlay {
    static constexpr int DENOMINATION = 10;
    static constexpr double START_MAX_WIN = 50000;
    static constexpr double WIN_LIMIT = 250000;

    long outcomes = 0;
    long overBudget = 0;
    std::string firstOver; // the first outcome beyond the budget
    double staked = 0;
    double won = 0;
    double maxWin = START_MAX_WIN; // the budget left, which may exceed the win limit it is read under

    double returnToPlayer() const { return won / staked; }

    // `spins` paid spins on the record's lines, spin n at bets[n % bets.size()] per line.
    void play(const SlotRules& rules, GameProperties& record, int percentage, int spins,
              std::span<const int> bets) {
        auto held = [this] { return std::min(maxWin, WIN_LIMIT); };
        auto decide = [&] {
            const double budget = held();
            rules.decideOutcome(record, percentage, budget, DENOMINATION);
            ++outcomes;
            if (record.paid() * static_cast<double>(DENOMINATION) > budget) {
                if (firstOver.empty()) {
                    firstOver =
                        "paid " + std::to_string(record.paid()) + " with " + std::to_string(budget) + " held";
                }
                ++overBudget;
            }
        };
        for (int spin = 0; spin < spins; ++spin) {
            record.betPerLine = bets[static_cast<std::size_t>(spin) % bets.size()];
            const double stake = static_cast<double>(record.betPerLine) * record.lines * DENOMINATION;
            maxWin = held() + rules.budgetShare(stake, percentage);
            staked += stake;
            record.isTaken = false;
            record.gamble = 0;
            decide();
            while (record.freeGames > record.freeGame) {
                ++record.freeGame;
                decide();
            }
            record.freeGames = 0;
            record.freeGame = 0;
            const double taken = record.paid() * static_cast<double>(DENOMINATION);
            maxWin = held() - taken;
            won += taken;
            record.isTaken = true;
        }
    }
};

} // namespace vx::test
