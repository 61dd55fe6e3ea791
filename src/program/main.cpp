// The program: reads the command line, builds the runtime and runs the app in a window or offscreen.
#include "app/AppEntry.h"
#include "frontend/AppWindow.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "frontend/ScriptRunner.h"
#include "frontend/SdlAudio.h"
#include "platform/AssetLibrary.h"
#include "platform/DebugSink.h"
#include "platform/EventLoop.h"
#include "platform/LocalNotificationService.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/SandboxBillingService.h"
#include "platform/Stage.h"
#include "platform/WallClock.h"
#include "program/CommandLine.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The billing service of the run; none where the command line says the platform has no billing.
std::unique_ptr<vx::SandboxBillingService> makeBilling(const AppOptions& options, vx::EventLoop& loop) {
    using Mode = vx::SandboxBillingService::Mode;
    switch (options.billing) {
    case BillingMode::Absent:
        return nullptr;
    case BillingMode::Unsupported:
        return std::make_unique<vx::SandboxBillingService>(loop, Mode::Unsupported);
    case BillingMode::Fail:
        return std::make_unique<vx::SandboxBillingService>(loop, Mode::Fail, options.billingError);
    case BillingMode::Sandbox:
        break;
    }
    return std::make_unique<vx::SandboxBillingService>(loop, Mode::Normal);
}

// Offscreen the calendar moves with the virtual clock but starts at the real time, so that a notification
// scheduled offscreen falls due in the data directory's schedule when a later run in a window expects it.
std::unique_ptr<vx::WallClock> makeClock(vx::EventLoop& loop) {
    if (loop.mode() == vx::EventLoop::Mode::Virtual) {
        return std::make_unique<vx::LoopClock>(loop, vx::SystemClock().nowMs());
    }
    return std::make_unique<vx::SystemClock>();
}

// Everything the runtime points at for one run, installed from construction to destruction.
struct Session {
    Session(const AppOptions& options, vx::EventLoop::Mode mode, int width, int height,
            vx::AudioBackend* audio)
        : loop(mode), clock(makeClock(loop)), assets(vx::AssetLibrary::defaultDir()),
          notifications(loop, *clock, options.dataDir), billing(makeBilling(options, loop)),
          stage(loop, width, height) {
        runtime.loop = &loop;
        runtime.random = &random;
        runtime.debug = &debug;
        runtime.clock = clock.get();
        runtime.assets = &assets;
        runtime.audio = audio;
        runtime.notifications = &notifications;
        runtime.billing = billing.get();
        runtime.stage = &stage;
        runtime.storageDir = options.dataDir;
        vx::Runtime::install(&runtime);
    }
    ~Session() {
        // The app's objects leave the stage while the runtime they may use is still installed.
        stage.removeAllChildren();
        vx::Runtime::install(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts the app; a launch from a notification (the first one scheduled, 0 when none is) reaches it as
    // soon as the loop runs.
    void start(const AppOptions& options) {
        startApp(options);
        if (options.fromNotification) {
            const auto& entries = notifications.entries();
            notifications.startedFromNotification(entries.empty() ? 0 : entries.front().request.id);
        }
    }

    vx::EventLoop loop;
    vx::SystemRandom random;
    vx::StderrSink debug;
    std::unique_ptr<vx::WallClock> clock;
    vx::AssetLibrary assets;
    vx::LocalNotificationService notifications;
    std::unique_ptr<vx::SandboxBillingService> billing;
    vx::Stage stage;
    vx::Runtime runtime;
};

// The store's writes carried out at the end of the run; false, told on stderr, when the latest record of the
// terminal could not be saved.
bool savedAtEnd(const AppOptions& options) {
    if (stopApp()) {
        return true;
    }
    std::cerr << "vantorix: the terminal's latest changes could not be saved in " << options.dataDir.string()
              << "; the next start shows what was saved before them\n";
    return false;
}

int runWindow(const AppOptions& options) {
    vx::FontCache fonts;
    std::unique_ptr<vx::AppWindow> window;
    try {
        window = std::make_unique<vx::AppWindow>(options.width, options.height, options.fullscreen, fonts);
    } catch (const vx::NoDisplayError& e) {
        std::cerr << "vantorix: " << e.what() << "\n"
                  << "The terminal needs a display. Without one, run it under a virtual display:\n"
                  << "  xvfb-run -a scripts/run\n"
                  << "or without a window, driven by a script:\n"
                  << "  vantorix --offscreen SCRIPT\n";
        return EXIT_USAGE;
    }
    vx::SdlAudio audio;
    if (!audio.available()) {
        std::cerr << "vantorix: no sound: " << audio.problem() << "\n";
    }
    Session session(options, vx::EventLoop::Mode::Real, window->width(), window->height(), &audio);
    StopAppAtExit stop;
    session.start(options);
    window->run(session.loop, session.stage);
    return savedAtEnd(options) ? EXIT_SUCCESS : EXIT_FAILED;
}

int runOffscreen(const AppOptions& options) {
    // No window is ever opened; the dummy driver keeps SDL away from any display that happens to exist.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    vx::FontCache fonts;
    Session session(options, vx::EventLoop::Mode::Virtual, options.width, options.height, nullptr);
    StopAppAtExit stop;
    session.start(options);
    session.loop.runPending();
    vx::OffscreenCanvas canvas(fonts);
    vx::ScriptRunner runner(session.stage, session.loop, canvas);
    vx::ScriptRunner::setControlHandler(pressControlButton);
    auto failure = runner.runFile(options.offscreenScript);
    vx::ScriptRunner::setControlHandler({});
    session.loop.drainWork();
    const bool saved = savedAtEnd(options);
    if (failure) {
        std::cerr << "vantorix: " << options.offscreenScript.string();
        if (failure->line > 0) {
            std::cerr << ":" << failure->line << ": " << failure->text;
        }
        std::cerr << ": " << failure->message << "\n";
        return EXIT_FAILED;
    }
    return saved ? EXIT_SUCCESS : EXIT_FAILED;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    vx::CommandLine::Result parsed = vx::CommandLine::parse(args);
    if (parsed.help) {
        std::cout << vx::CommandLine::usage();
        return EXIT_SUCCESS;
    }
    if (!parsed.options) {
        std::cerr << "vantorix: " << parsed.error << "\n" << vx::CommandLine::usage();
        return EXIT_USAGE;
    }
    AppOptions options = *parsed.options;
    if (options.dataDir.empty()) {
        auto dir = vx::CommandLine::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (!dir) {
            std::cerr << "vantorix: neither XDG_DATA_HOME nor HOME is set; give --data-dir DIR\n"
                      << vx::CommandLine::usage();
            return EXIT_USAGE;
        }
        options.dataDir = *dir;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec || !std::filesystem::is_directory(options.dataDir)) {
        std::cerr << "vantorix: cannot use the data directory " << options.dataDir.string() << ": "
                  << (ec ? ec.message() : "not a directory") << "\n";
        return EXIT_FAILED;
    }
    int status = EXIT_FAILED;
    try {
        status = options.offscreen() ? runOffscreen(options) : runWindow(options);
    } catch (const std::exception& e) {
        std::cerr << "vantorix: " << e.what() << "\n";
        status = EXIT_FAILED;
    }
    SDL_Quit();
    return status;
}
