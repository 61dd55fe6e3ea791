// Terminal records written per second through the asynchronous key-value store on a real SQLite file (WAL
// mode) in a temporary directory, and the longest the loop thread is held by the store: on the real loop the
// request call and each loop step, on the virtual loop the wait between two timers.
#include "platform/DebugSink.h"
#include "platform/EventLoop.h"
#include "platform/Runtime.h"
#include "properties/PropertiesHolder.h"

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// As long as a real record: eleven fields, two of them password hashes.
std::string recordText(std::int64_t credits) {
    const std::string hash = "pbkdf2$310000$8f1c2a9e4b7d3c60a1e2f3b4c5d6e7f8$"
                             "0d9e8f7a6b5c4d3e2f1a0b9c8d7e6f5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d9e";
    return std::to_string(credits) + "#48211.2#1500000#1500000#0#250000#88#0#" + hash + "#" + hash + "#0";
}

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The loop thread's own CPU time: what a hold cost in work, apart from the time the machine kept the
// thread off a core.
Clock::duration threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A store of its own on a real-time loop and a fresh directory, opened before any timing starts.
class StoreSetup {
public:
    explicit StoreSetup(vx::EventLoop::Mode mode = vx::EventLoop::Mode::Real)
        : loop(mode),
          _dir(std::filesystem::temp_directory_path() /
               ("vantorix-bench-store-" + std::to_string(::getpid()) + "-" + std::to_string(++_runs))) {
        std::filesystem::create_directories(_dir);
        _runtime.loop = &loop;
        _runtime.debug = &_debug;
        _runtime.storageDir = _dir;
        vx::Runtime::install(&_runtime);
        PropertiesHolder::resetInstance();
        store().addEventListener(PropertiesEvent::WRITE_RESULT,
                                 [this](const PropertiesEvent&) { ++written; });
        store().addEventListener(PropertiesEvent::ERROR, [this](const PropertiesEvent& e) {
            error = e.data.error.empty() ? "store error" : e.data.error;
        });
        store().setValue("terminal_data", recordText(0));
        store().flush();
        written = 0;
    }
    ~StoreSetup() {
        PropertiesHolder::resetInstance();
        vx::Runtime::install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    StoreSetup(const StoreSetup&) = delete;
    StoreSetup& operator=(const StoreSetup&) = delete;

    PropertiesHolder& store() { return PropertiesHolder::instance(); }

    // Runs the loop until `target` results have come; returns the longest step that delivered any.
    double pumpUntil(std::int64_t target) {
        double longest = 0;
        while (written < target && error.empty()) {
            const std::int64_t before = written;
            const auto start = Clock::now();
            loop.stepRealtime(0);
            const auto took = Clock::now() - start;
            if (written > before) {
                longest = std::max(longest, microseconds(took));
            }
        }
        return longest;
    }

    vx::EventLoop loop;
    std::int64_t written = 0;
    std::string error;

private:
    static inline int _runs = 0;
    std::filesystem::path _dir;
    vx::CaptureSink _debug;
    vx::Runtime _runtime;
};

// `batch` records handed to the store inside one event, as a spin does (about six per spin), then the
// loop runs until every result has come back.
void storeWrite(benchmark::State& state) {
    const std::int64_t batch = state.range(0);
    StoreSetup setup;
    double longestCall = 0;
    double longestDelivery = 0;
    std::int64_t credits = 0;
    for (auto _ : state) {
        const std::int64_t target = setup.written + batch;
        for (std::int64_t i = 0; i < batch; ++i) {
            const std::string record = recordText(++credits);
            const auto start = Clock::now();
            setup.store().setValue("terminal_data", record);
            longestCall = std::max(longestCall, microseconds(Clock::now() - start));
        }
        longestDelivery = std::max(longestDelivery, setup.pumpUntil(target));
        if (!setup.error.empty()) {
            state.SkipWithError(setup.error.c_str());
            break;
        }
    }
    state.counters["writes/s"] =
        benchmark::Counter(static_cast<double>(setup.written), benchmark::Counter::kIsRate);
    state.counters["longestCallUs"] = longestCall;
    state.counters["longestDeliveryUs"] = longestDelivery;
}
BENCHMARK(storeWrite)
    ->Name("StoreWrite/RecordsPerEvent")
    ->Arg(1)
    ->Arg(6)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// One record a turn, handed over as fast as the loop turns and never waiting for results, as the terminal's
// loop does; at the end the loop runs until every result is back, and the rate counts that time too.
// `longestCallUs` is the longest setValue call, `longestStepUs` the longest loop step after it, both in wall
// time; `longestTurnCpuUs` the most CPU time the loop thread spent in one turn, and `turnsOver1ms` how many
// turns took longer than a millisecond of wall time.
void storeWritePipelined(benchmark::State& state) {
    StoreSetup setup;
    double longestCall = 0;
    double longestStep = 0;
    double longestTurnCpu = 0;
    std::int64_t over1ms = 0;
    std::int64_t credits = 0;
    const auto began = Clock::now();
    for (auto _ : state) {
        const std::string record = recordText(++credits);
        const auto cpu = threadCpu();
        const auto start = Clock::now();
        setup.store().setValue("terminal_data", record);
        const auto called = Clock::now();
        setup.loop.stepRealtime(0);
        const auto stepped = Clock::now();
        longestTurnCpu = std::max(longestTurnCpu, microseconds(threadCpu() - cpu));
        longestCall = std::max(longestCall, microseconds(called - start));
        longestStep = std::max(longestStep, microseconds(stepped - called));
        over1ms += (stepped - start) > std::chrono::milliseconds(1) ? 1 : 0;
        if (!setup.error.empty()) {
            break;
        }
    }
    longestStep = std::max(longestStep, setup.pumpUntil(credits));
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    state.counters["writes/s"] = static_cast<double>(setup.written) / seconds;
    state.counters["longestCallUs"] = longestCall;
    state.counters["longestStepUs"] = longestStep;
    state.counters["longestTurnCpuUs"] = longestTurnCpu;
    state.counters["turnsOver1ms"] = static_cast<double>(over1ms);
}
BENCHMARK(storeWritePipelined)
    ->Name("StoreWrite/OneRecordPerTurn")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The virtual loop as tests, offscreen scripts and the crash test drive it: a timer writes one record every
// virtual millisecond and the loop is advanced a virtual second at a time. `longestHoldUs` is the longest
// wall time between the end of one timer and the start of the next (what the store keeps the loop from its
// next step: on the virtual loop the statements run on the loop thread, the log's sync on the flusher),
// `longestHoldCpuUs` the most CPU time the loop thread spent in one such gap, and `holdsOver1ms` how many
// gaps took longer than a millisecond of wall time. `longestIdleWaitUs` is the longest wait at the end of an
// advance, once nothing else is due, for the results that are still on their way to the disk (and for a
// checkpoint of the log, when one is due).
void storeWriteVirtual(benchmark::State& state) {
    StoreSetup setup(vx::EventLoop::Mode::Virtual);
    double longestHold = 0;
    double longestHoldCpu = 0;
    std::int64_t over1ms = 0;
    double longestIdleWait = 0;
    std::int64_t credits = 0;
    std::optional<Clock::time_point> lastEnd;
    Clock::duration lastEndCpu{};
    setup.loop.setInterval(1, [&] {
        const auto start = Clock::now();
        if (lastEnd) {
            const auto hold = start - *lastEnd;
            longestHold = std::max(longestHold, microseconds(hold));
            longestHoldCpu = std::max(longestHoldCpu, microseconds(threadCpu() - lastEndCpu));
            over1ms += hold > std::chrono::milliseconds(1) ? 1 : 0;
        }
        setup.store().setValue("terminal_data", recordText(++credits));
        lastEndCpu = threadCpu();
        lastEnd = Clock::now();
    });
    const auto began = Clock::now();
    for (auto _ : state) {
        lastEnd.reset();
        setup.loop.advance(1000);
        if (lastEnd) {
            longestIdleWait = std::max(longestIdleWait, microseconds(Clock::now() - *lastEnd));
        }
        if (!setup.error.empty()) {
            state.SkipWithError(setup.error.c_str());
            return;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    state.counters["writes/s"] = static_cast<double>(setup.written) / seconds;
    state.counters["longestHoldUs"] = longestHold;
    state.counters["longestHoldCpuUs"] = longestHoldCpu;
    state.counters["holdsOver1ms"] = static_cast<double>(over1ms);
    state.counters["longestIdleWaitUs"] = longestIdleWait;
}
BENCHMARK(storeWriteVirtual)->Name("StoreWrite/VirtualLoop")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
