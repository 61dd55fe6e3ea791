// Spins decided per second by each nine-line game's outcome draw, at 88 and 96 per cent, with a budget that
// takes nearly every candidate and with an empty one, which refuses every winning candidate.
#include "games/nine_line/AmbrethilProperties.h"
#include "games/nine_line/AmbrethilRules.h"
#include "games/nine_line/FelgardeProperties.h"
#include "games/nine_line/FelgardeRules.h"
#include "games/nine_line/MariviqueProperties.h"
#include "games/nine_line/MariviqueRules.h"
#include "games/nine_line/QuortelaProperties.h"
#include "games/nine_line/QuortelaRules.h"
#include "games/nine_line/ThalveryProperties.h"
#include "games/nine_line/ThalveryRules.h"
#include "games/nine_line/WenderlooProperties.h"
#include "games/nine_line/WenderlooRules.h"
#include "platform/Random.h"
#include "platform/Runtime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr double HIGH_BUDGET = 250000; // the smallest win limit, where the budget usually stands
constexpr double LOW_BUDGET = 0;       // spent: only losing candidates are taken

template <class Rules, class Properties>
void decideSpins(benchmark::State& state, double percentage, double maxWin) {
    vx::SystemRandom random(3);
    vx::Runtime runtime;
    runtime.random = &random;
    vx::Runtime::install(&runtime);
    Properties record{[] {}};
    record.lines = 9;
    record.betPerLine = 1;
    const SlotRules& rules = Rules::instance();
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

template <class Rules, class Properties> void registerGame(const std::string& title) {
    for (double percentage : {88.0, 96.0}) {
        for (auto [budget, label] :
             {std::pair{HIGH_BUDGET, "HighBudget"}, std::pair{LOW_BUDGET, "LowBudget"}}) {
            const std::string name =
                "OutcomeDraw/" + title + "/" + std::to_string(static_cast<int>(percentage)) + "/" + label;
            benchmark::RegisterBenchmark(name.c_str(), [percentage,
                                                        budget = budget](benchmark::State& state) {
                decideSpins<Rules, Properties>(state, percentage, budget);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The records draw their starting fields, which needs a runtime before any benchmark installs its own.
    registerGame<MariviqueRules, MariviqueProperties>("Marivique");
    registerGame<WenderlooRules, WenderlooProperties>("Wenderloo");
    registerGame<ThalveryRules, ThalveryProperties>("Thalvery");
    registerGame<AmbrethilRules, AmbrethilProperties>("Ambrethil");
    registerGame<FelgardeRules, FelgardeProperties>("Felgarde");
    registerGame<QuortelaRules, QuortelaProperties>("Quortela");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
