// Spins decided per second by each catalog game's outcome draw, at 88 and 96 per cent, with a budget that
// takes nearly every candidate and with an empty one, which refuses every winning candidate.
#include "games/GameCatalog.h"
#include "games/template/GameProperties.h"
#include "games/template/SlotRules.h"
#include "platform/Random.h"
#include "platform/Runtime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr double HIGH_BUDGET = 250000; // the smallest win limit, where the budget usually stands
constexpr double LOW_BUDGET = 0;       // spent: only losing candidates are taken

void decideSpins(benchmark::State& state, const GameEntry& game, double percentage, double maxWin) {
    vx::SystemRandom random(3);
    vx::Runtime runtime;
    runtime.random = &random;
    vx::Runtime::install(&runtime);
    const std::unique_ptr<GameRecord> made = game.record([] {});
    GameProperties& record = dynamic_cast<GameProperties&>(*made);
    // Every line the game has: nine in the nine-line games, the five fixed ones in the three-reel classics.
    record.lines = game.rules.allLines();
    record.betPerLine = 1;
    const SlotRules& rules = game.rules;
    std::int64_t candidates = 0;
    for (auto _ : state) {
        // Paid spins only: a series awarded by one is dropped before the next.
        record.freeGames = 0;
        candidates += rules.decideOutcome(record, percentage, maxWin, 10).candidates;
        benchmark::DoNotOptimize(record.slots.data());
    }
    vx::Runtime::install(nullptr);
    state.SetItemsProcessed(state.iterations());
    state.counters["candidates/spin"] =
        benchmark::Counter(static_cast<double>(candidates) / static_cast<double>(state.iterations()));
}

void registerGame(const GameEntry& game) {
    for (double percentage : {88.0, 96.0}) {
        for (auto [budget, label] :
             {std::pair{HIGH_BUDGET, "HighBudget"}, std::pair{LOW_BUDGET, "LowBudget"}}) {
            const std::string name = "OutcomeDraw/" + game.title + "/" +
                                     std::to_string(static_cast<int>(percentage)) + "/" + label;
            benchmark::RegisterBenchmark(name.c_str(), [&game, percentage,
                                                        budget = budget](benchmark::State& state) {
                decideSpins(state, game, percentage, budget);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The records draw their starting fields, which needs a runtime before any benchmark installs its own.
    for (const GameEntry& game : GameCatalog::all()) {
        registerGame(game);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
