// The frame of the tests that hold a game's own outcome loop (decideOutcome) to its virtual steps alone
// (decideOutcomeStepwise), number for number: both decide one schedule of paid spins and free series from
// one seeded source, and every spin, the pool's size and the source's next number must agree.
#pragma once

#include "games/template/GameProperties.h"
#include "games/template/ScriptedRuntime.h"
#include "games/template/SlotRules.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Spin i bets 1 + i % 3 on lines(i) lines, at 88 per cent when i is even and 96 when odd; when no series
// runs, one of seriesGames free games starts at spin seriesEvery / 2 of every seriesEvery spins, whatever the
// scatters drew; a free spin has a budget that never binds but at every roomyEvery-th spin, where it, as
// every paid spin, takes 1e9, 400, 40 and 0 in turn, seven spins each.
struct OutcomeSchedule {
    std::uint64_t seed = 1;
    int spins = 600;
    int seriesEvery = 100;
    int seriesGames = 10;
    int roomyEvery = 8;
    std::function<int(int spin)> lines;        // empty: 1 + i % the game's lines
    std::function<int(int spin)> denomination; // empty: 10
};

template <class Decided> struct PlayedOutcomes {
    std::vector<Decided> spins;
    std::size_t poolLeft = 0;
    double nextNumber = 0;
};

// Plays the schedule on the record that make() builds (once the seeded source is in place, since a record
// draws its first field), through the virtual steps when `stepwise`. series(record, spin, starts) runs as a
// series ends (starts false) or starts (true), for the record's own series state; before(record, spin) before
// each spin is decided; read(record, outcome, freeSpin) gives what a spin is compared by.
template <class Make, class Read, class Series, class Before>
auto playOutcomes(const SlotRules& rules, bool stepwise, const OutcomeSchedule& schedule, Make&& make,
                  Read&& read, Series&& series, Before&& before) {
    SeededRuntime seeded(schedule.seed);
    auto record = make();
    using Decided = decltype(read(record, SlotRules::Outcome{}, false));
    PlayedOutcomes<Decided> played;
    const std::array<double, 4> budgets{1e9, 400, 40, 0};
    for (int i = 0; i < schedule.spins; ++i) {
        record.betPerLine = 1 + i % 3;
        record.lines = schedule.lines ? schedule.lines(i) : 1 + i % rules.allLines();
        if (record.freeGames > 0 && ++record.freeGame > record.freeGames) {
            record.freeGames = record.freeGame = 0;
            series(record, i, false);
        }
        if (record.freeGames == 0 && i % schedule.seriesEvery == schedule.seriesEvery / 2) {
            record.freeGames = schedule.seriesGames;
            series(record, i, true);
        }
        before(record, i);
        const double budget = record.freeGames > 0 && i % schedule.roomyEvery != 0
                                  ? 1e9
                                  : budgets[static_cast<std::size_t>(i / 7 % 4)];
        const double percentage = i % 2 == 0 ? 88 : 96;
        const int denomination = schedule.denomination ? schedule.denomination(i) : 10;
        const bool freeSpin = record.freeGames > 0;
        const SlotRules::Outcome outcome =
            stepwise ? rules.decideOutcomeStepwise(record, percentage, budget, denomination)
                     : rules.decideOutcome(record, percentage, budget, denomination);
        played.spins.push_back(read(record, outcome, freeSpin));
    }
    played.poolLeft = Common::randomPoolSize();
    played.nextNumber = Common::rand(true);
    return played;
}

// The loop's run against the steps' run, spin by spin, then what both left of the pool and the source.
template <class Decided>
void expectSameOutcomes(const PlayedOutcomes<Decided>& decided, const PlayedOutcomes<Decided>& expected) {
    ASSERT_EQ(decided.spins.size(), expected.spins.size());
    for (std::size_t i = 0; i < decided.spins.size(); ++i) {
        ASSERT_EQ(decided.spins[i], expected.spins[i]) << "spin " << i;
    }
    EXPECT_EQ(decided.poolLeft, expected.poolLeft) << "both took as many pooled numbers";
    EXPECT_EQ(decided.nextNumber, expected.nextNumber) << "both drew as many plain numbers";
}

// What the template's outcome leaves on a record, for a game whose own loop touches nothing more.
struct DecidedOutcome {
    SlotRules::Field slots;
    int paid = 0;
    int freeGames = 0;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    bool operator==(const DecidedOutcome&) const = default;
};

// For such a game: the schedule from two seeds, at denominations 10 and 1, through the loop and the steps
// alike, meeting forced losses, refusals by the budget and free spins that pay.
template <class Make>
void expectLoopDecidesAsTheSteps(const SlotRules& rules, OutcomeSchedule schedule, Make&& make) {
    struct Case {
        std::uint64_t seed;
        int denomination;
    };
    for (const Case c : {Case{7, 10}, Case{23, 1}}) {
        SCOPED_TRACE(c.seed);
        schedule.seed = c.seed;
        schedule.denomination = [denomination = c.denomination](int) { return denomination; };
        const auto play = [&](bool stepwise) {
            return playOutcomes(
                rules, stepwise, schedule, make,
                [&rules](const GameProperties& game, const SlotRules::Outcome& outcome, bool) {
                    return DecidedOutcome{game.slots,          game.paid(),        game.freeGames,
                                          outcome.forcedLoss,  outcome.candidates, outcome.budgetRefused,
                                          rules.topSlotIndex()};
                },
                [](auto&, int, bool) {}, [](auto&, int) {});
        };
        const PlayedOutcomes<DecidedOutcome> expected = play(true);
        const PlayedOutcomes<DecidedOutcome> decided = play(false);
        expectSameOutcomes(decided, expected);
        const auto met = [&](auto&& kind) {
            return std::count_if(decided.spins.begin(), decided.spins.end(), kind);
        };
        EXPECT_GT(met([](const DecidedOutcome& s) { return s.forcedLoss; }), 0);
        EXPECT_GT(met([](const DecidedOutcome& s) { return s.budgetRefused; }), 0);
        EXPECT_GT(met([](const DecidedOutcome& s) { return s.freeGames > 0 && s.paid > 0; }), 0);
    }
}
