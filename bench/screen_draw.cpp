// Time, heap allocations and pixels filled per frame of drawing real screens offscreen with the software
// renderer: the lobby, and each game screen the shell has, standing idle (drawn where it changed, and drawn
// anew) and with its reels turning.
#include "HeadlessTerminal.h"
#include "PayoutCheck.h"
#include "frontend/FontCache.h"
#include "frontend/Renderer.h"
#include "shell/InputInterface.h"
#include "terminal/Terminal.h"

#include <SDL.h>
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

// Draws the stage once per iteration, as the offscreen canvas does, and counts the allocations of the draws
// alone; `between` runs before each draw, outside the timing. `whole` draws every frame anew, as after a
// lost picture, instead of only where it changed.
template <class Between>
void drawFrames(benchmark::State& state, HeadlessTerminal& terminal, bool whole, Between between) {
    vx::FontCache fonts;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, WIDTH, HEIGHT, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        vx::Renderer renderer(sdl, fonts, true, surface);
        // The first frame fills the text and glyph caches.
        renderer.draw(terminal.stage());
        std::int64_t counted = 0;
        std::uint64_t filled = 0;
        for (auto _ : state) {
            state.PauseTiming();
            between();
            if (whole) {
                renderer.invalidate();
            }
            const std::int64_t before = allocations.load(std::memory_order_relaxed);
            state.ResumeTiming();
            renderer.draw(terminal.stage());
            counted += allocations.load(std::memory_order_relaxed) - before;
            filled += renderer.lastFilledPixels();
        }
        const auto frames = static_cast<double>(state.iterations());
        state.SetItemsProcessed(state.iterations());
        state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(counted) / frames);
        state.counters["filled/frame"] =
            benchmark::Counter(static_cast<double>(filled) / frames / (static_cast<double>(WIDTH) * HEIGHT));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void lobby(benchmark::State& state, bool whole) {
    HeadlessTerminal terminal(terminalOptions());
    drawFrames(state, terminal, whole, [] {});
}

void gameIdle(benchmark::State& state, int gameId, bool whole) {
    HeadlessTerminal terminal(terminalOptions());
    terminal.shell().initGame(gameId);
    terminal.loop().runPending();
    drawFrames(state, terminal, whole, [] {});
}

// A frame every reel step; a new paid spin starts whenever the screen is idle again, and every win is taken.
void gameSpinning(benchmark::State& state, int gameId) {
    HeadlessTerminal terminal(terminalOptions());
    GameClient& shell = terminal.shell();
    shell.initGame(gameId);
    terminal.loop().runPending();
    InputInterface& input = shell.inputInterface();
    std::int64_t presses = 0;
    drawFrames(state, terminal, false, [&] {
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
    benchmark::RegisterBenchmark("ScreenDraw/Lobby", [](benchmark::State& state) {
        lobby(state, false);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ScreenDraw/Lobby/Whole", [](benchmark::State& state) {
        lobby(state, true);
    })->Unit(benchmark::kMillisecond);
    for (int gameId : PayoutCheck::availableGames()) {
        const std::string name = "ScreenDraw/Game" + std::to_string(gameId);
        benchmark::RegisterBenchmark((name + "/Idle").c_str(), [gameId](benchmark::State& state) {
            gameIdle(state, gameId, false);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/Whole").c_str(), [gameId](benchmark::State& state) {
            gameIdle(state, gameId, true);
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
