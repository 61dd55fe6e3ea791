// Time and heap allocations per frame of drawing real screens offscreen with the software renderer: the
// lobby, and each game screen the shell has, standing idle and with its reels turning.
#include "HeadlessTerminal.h"
#include "PayoutCheck.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "shell/InputInterface.h"
#include "terminal/Terminal.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<std::int64_t> allocations{0};

void* allocate(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t align) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t alignment = static_cast<std::size_t>(align);
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* orThrow(void* p) {
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

// Every heap allocation of the program is counted. All forms are replaced, so that none is paired with a
// library's own counterpart.
void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return orThrow(allocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return orThrow(allocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// The reels' animation step.
constexpr std::int64_t TICK_MS = 40;
constexpr std::int32_t CREDITS = 30000;

HeadlessTerminal::Options terminalOptions() {
    HeadlessTerminal::Options options;
    options.width = WIDTH;
    options.height = HEIGHT;
    options.terminalData = HeadlessTerminal::storedRecord(CREDITS, 0, 88);
    return options;
}

// Draws the stage once per iteration and counts the allocations of the draws alone; `between` runs
// before each draw, outside the timing.
template <class Between>
void drawFrames(benchmark::State& state, HeadlessTerminal& terminal, Between between) {
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    // The first frame fills the text and glyph caches.
    canvas.draw(terminal.stage());
    std::int64_t counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        between();
        const std::int64_t before = allocations.load(std::memory_order_relaxed);
        state.ResumeTiming();
        canvas.draw(terminal.stage());
        counted += allocations.load(std::memory_order_relaxed) - before;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

void lobby(benchmark::State& state) {
    HeadlessTerminal terminal(terminalOptions());
    drawFrames(state, terminal, [] {});
}

void gameIdle(benchmark::State& state, int gameId) {
    HeadlessTerminal terminal(terminalOptions());
    terminal.shell().initGame(gameId);
    terminal.loop().runPending();
    drawFrames(state, terminal, [] {});
}

// A frame every reel step; a new paid spin starts whenever the screen is idle again, and every win is taken.
void gameSpinning(benchmark::State& state, int gameId) {
    HeadlessTerminal terminal(terminalOptions());
    GameClient& shell = terminal.shell();
    shell.initGame(gameId);
    terminal.loop().runPending();
    InputInterface& input = shell.inputInterface();
    std::int64_t presses = 0;
    drawFrames(state, terminal, [&] {
        if (!input.isCtrlBlocked() && input.isCodeEnabled(7)) {
            if (shell.terminal().credits() < PayoutCheck::LOW_CREDITS) {
                shell.terminal().setCredits(CREDITS);
            }
            input.ctrlInput(7);
            ++presses;
        }
        terminal.loop().advance(TICK_MS);
    });
    // Spins started and wins taken: shows that the reels did turn.
    state.counters["presses"] = static_cast<double>(presses);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("ScreenDraw/Lobby", lobby)->Unit(benchmark::kMillisecond);
    for (int gameId : PayoutCheck::availableGames()) {
        const std::string name = "ScreenDraw/Game" + std::to_string(gameId);
        benchmark::RegisterBenchmark((name + "/Idle").c_str(), [gameId](benchmark::State& state) {
            gameIdle(state, gameId);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/Spinning").c_str(), [gameId](benchmark::State& state) {
            gameSpinning(state, gameId);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
