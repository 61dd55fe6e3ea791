// The program: reads the command line, builds the runtime and runs the app in a window or offscreen.
#include "app/AppEntry.h"
#include "frontend/AppWindow.h"
#include "frontend/CommandLine.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "frontend/ScriptRunner.h"
#include "frontend/SdlAudio.h"
#include "platform/AssetLibrary.h"
#include "platform/DebugSink.h"
#include "platform/EventLoop.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/WallClock.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Turns the command line into one run and its exit status: 0 for success or help, 1 for a failed
// run or an unusable data directory, 2 for a bad command line or a missing display. main settles
// the options and the data directory first, then hands them to runWindow or runOffscreen. Both
// build their services as locals, point a Runtime at them, install it and only then start the app.
// Exceptions that leave either function end in main, which reports them and still shuts SDL down.
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Installs a runtime for one run and removes it again, whichever way the run ends.
class RuntimeInstall {
public:
    // The runtime is held by plain pointer, so the installed object must outlive this guard.
    explicit RuntimeInstall(vx::Runtime& runtime) { vx::Runtime::install(&runtime); }
    ~RuntimeInstall() { vx::Runtime::install(nullptr); }
    RuntimeInstall(const RuntimeInstall&) = delete;
    RuntimeInstall& operator=(const RuntimeInstall&) = delete;
};

int runWindow(const AppOptions& options) {
    vx::FontCache fonts;
    // Declared outside the try so that it lives on after it, and after the font cache so that it
    // is destroyed before the cache it was given.
    std::unique_ptr<vx::AppWindow> window;
    // Only a missing display gets the advice and status 2; other exceptions pass on to main and
    // give status 1.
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
    vx::EventLoop loop(vx::EventLoop::Mode::Real);
    vx::SystemRandom random;
    vx::StderrSink debug;
    vx::SystemClock clock;
    vx::AssetLibrary assets(vx::AssetLibrary::defaultDir());
    vx::SdlAudio audio;
    // Missing sound is reported but does not stop the run.
    if (!audio.available()) {
        std::cerr << "vantorix: no sound: " << audio.problem() << "\n";
    }
    vx::Stage stage(loop, window->width(), window->height());
    vx::Runtime runtime;
    runtime.loop = &loop;
    runtime.random = &random;
    runtime.debug = &debug;
    runtime.clock = &clock;
    runtime.assets = &assets;
    runtime.audio = &audio;
    runtime.stage = &stage;
    runtime.storageDir = options.dataDir;
    // Declared last, so it is destroyed first: the runtime is uninstalled before the stage, audio
    // and loop it points to go away.
    RuntimeInstall installed(runtime);
    startApp(options);
    window->run(loop, stage);
    return EXIT_SUCCESS;
}

int runOffscreen(const AppOptions& options) {
    // No window is ever opened; the dummy driver keeps SDL away from any display that happens to exist.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    vx::FontCache fonts;
    vx::EventLoop loop(vx::EventLoop::Mode::Virtual);
    vx::SystemRandom random;
    vx::StderrSink debug;
    // The clock reads the virtual loop instead of the system, so the app's time follows the
    // script's run.
    vx::LoopClock clock(loop);
    vx::AssetLibrary assets(vx::AssetLibrary::defaultDir());
    vx::Stage stage(loop, options.width, options.height);
    vx::Runtime runtime;
    runtime.loop = &loop;
    runtime.random = &random;
    runtime.debug = &debug;
    runtime.clock = &clock;
    runtime.assets = &assets;
    runtime.stage = &stage;
    runtime.storageDir = options.dataDir;
    RuntimeInstall installed(runtime);
    startApp(options);
    // What startApp left pending runs before the script's first command.
    loop.runPending();
    vx::OffscreenCanvas canvas(fonts);
    vx::ScriptRunner runner(stage, loop, canvas);
    auto failure = runner.runFile(options.offscreenScript);
    // Runs after a failed script too, before the failure is reported.
    loop.drainWork();
    if (failure) {
        std::cerr << "vantorix: " << options.offscreenScript.string();
        // A line of 0 or less means the failure belongs to no script line, so only the file and
        // the message are printed.
        if (failure->line > 0) {
            std::cerr << ":" << failure->line << ": " << failure->text;
        }
        std::cerr << ": " << failure->message << "\n";
        return EXIT_FAILED;
    }
    return EXIT_SUCCESS;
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
    // The environment is consulted only when the options name no directory.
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
    // The second test catches a path that exists but is no directory even if creation reported no
    // error; the message then falls back to fixed text.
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
    // By now the locals of the run function are destroyed, also after an exception, so no window
    // or audio object outlives SDL.
    SDL_Quit();
    return status;
}
