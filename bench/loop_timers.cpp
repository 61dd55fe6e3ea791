// How fast the loop runs 10 000 timers: one-shot timers spread over time, and repeating timers that cancel
// themselves after a few calls.
#include "platform/EventLoop.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each iteration builds a fresh event loop, registers the timers and advances the loop far enough
// for them to come due, so setting up and tearing down the loop are measured along with the firing
// or cancelling.
constexpr int TIMERS = 10'000;

void BM_OneShotTimers(benchmark::State& state) {
    for (auto _ : state) {
        vx::EventLoop loop;
        std::int64_t fired = 0;
        for (int i = 0; i < TIMERS; ++i) {
            // 7919 and 5000 share no factor, so the 10 000 timers use each delay from 0 to 4999
            // exactly twice, in scattered order, and advance(5000) passes the last.
            loop.setTimeout((i * 7919) % 5000, [&fired] { ++fired; });
        }
        loop.advance(5000);
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations() * TIMERS);
}
BENCHMARK(BM_OneShotTimers);

void BM_RepeatingTimersThatCancelThemselves(benchmark::State& state) {
    for (auto _ : state) {
        vx::EventLoop loop;
        std::vector<vx::TimerId> ids(TIMERS);
        std::vector<int> calls(TIMERS, 0);
        for (int i = 0; i < TIMERS; ++i) {
            ids[i] = loop.setInterval(20 + i % 40, [&, i] {
                if (++calls[i] == 5) {
                    loop.cancel(ids[i]);
                }
            });
        }
        // The longest interval is 20 + 39 = 59, whose fifth call falls at 295, so 300 lets even
        // the slowest timer cancel itself.
        loop.advance(60 * 5);
        benchmark::DoNotOptimize(calls.data());
    }
    state.SetItemsProcessed(state.iterations() * TIMERS * 5);
}
BENCHMARK(BM_RepeatingTimersThatCancelThemselves);

void BM_CancelBeforeFiring(benchmark::State& state) {
    for (auto _ : state) {
        vx::EventLoop loop;
        std::vector<vx::TimerId> ids;
        ids.reserve(TIMERS);
        for (int i = 0; i < TIMERS; ++i) {
            ids.push_back(loop.setTimeout(40, [] {}));
        }
        for (vx::TimerId id : ids) {
            loop.cancel(id);
        }
        loop.advance(40);
    }
    state.SetItemsProcessed(state.iterations() * TIMERS);
}
BENCHMARK(BM_CancelBeforeFiring);

} // namespace

BENCHMARK_MAIN();
