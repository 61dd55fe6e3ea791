// The app's shell and pages without a window or a store: a virtual clock, a seeded random source, no sound
// output, for the payout check and the benchmarks that drive or draw real screens.
#pragma once

#include "platform/DebugSink.h"
#include "platform/EventLoop.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/WallClock.h"
#include "shell/GameClient.h"
#include "terminal/Terminal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {
class AssetLibrary;
}

class HeadlessTerminal {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::uint64_t seed = 1;
        // The stored terminal record; none is a first start (the password set-up page opens).
        std::optional<std::string> terminalData;
        // The page classes; by default those the app registers.
        std::optional<GameClient::Screens> screens;
    };

    // A terminal record with both passwords set, so that the shell opens the lobby. The passwords are random
    // and thrown away: nobody logs in on a headless terminal. The win budget and the win limit are in units.
    static std::string
    storedRecord(std::int32_t credits, std::int64_t balance, int percentage,
                 std::int64_t maxWin = static_cast<std::int64_t>(Terminal::DEFAULT_MAX_WIN),
                 std::int64_t winLimit = Terminal::MIN_WIN_LIMIT);

    // Installs the runtime for its lifetime (the one it replaces comes back afterwards) and builds the shell
    // on the stage. Only one may exist at a time, since the sound registry and the random pool are static.
    explicit HeadlessTerminal(Options options);
    ~HeadlessTerminal();
    HeadlessTerminal(const HeadlessTerminal&) = delete;
    HeadlessTerminal& operator=(const HeadlessTerminal&) = delete;

    vx::EventLoop& loop() { return _loop; }
    vx::Stage& stage() { return _stage; }
    GameClient& shell() { return *_shell; }
    // How many terminal records the shell handed to its save callback.
    std::int64_t savedRecords() const { return _savedRecords; }

private:
    class SilentSink : public vx::DebugSink {
    public:
        void write(const std::string&) override {}
    };

    vx::EventLoop _loop{vx::EventLoop::Mode::Virtual};
    vx::SystemRandom _random;
    SilentSink _debug;
    vx::LoopClock _clock{_loop};
    vx::Stage _stage;
    vx::Runtime _runtime;
    vx::Runtime* _previous = nullptr;
    std::shared_ptr<GameClient> _shell;
    std::int64_t _savedRecords = 0;
};
