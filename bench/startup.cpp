// Start-up time: from the start of the process to the first drawn frame of the lobby, with a stored terminal
// record so that the lobby opens, and the peak memory of the process (getrusage's ru_maxrss). The first
// start is measured once before any benchmark runs; later starts in the same process show the warm cost.
#include "HeadlessTerminal.h"
#include "app/AppEntry.h"
#include "app/VantorixAndroid.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "platform/AssetLibrary.h"
#include "platform/LocalNotificationService.h"
#include "platform/SandboxBillingService.h"
#include "properties/PropertiesHolder.h"
#include "shell/Common.h"
#include "shell/SoundManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// Virtual time within which the lobby must show; the start waits only for the store's answers.
constexpr std::int64_t START_LIMIT_MS = 10000;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double peakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Seconds from the kernel's start of this process to now; in steps of the clock tick (usually 10 ms).
std::optional<double> sinceProcessStart() {
    std::ifstream file("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold spaces; fields count from the last ')'.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 3 (the state) comes first; the start time is field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    timespec now{};
    if (!(fields >> startTicks) || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return std::nullopt;
    }
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
           static_cast<double>(startTicks) / ticks;
}

// A data directory whose store holds the notification marker and a terminal record with passwords set.
class StoredTerminal {
public:
    StoredTerminal()
        : _dir(std::filesystem::temp_directory_path() /
               ("vantorix-bench-startup-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(_dir);
        vx::EventLoop loop;
        vx::CaptureSink debug;
        vx::Runtime runtime;
        runtime.loop = &loop;
        runtime.debug = &debug;
        runtime.storageDir = _dir;
        vx::Runtime::install(&runtime);
        PropertiesHolder::resetInstance();
        PropertiesHolder& store = PropertiesHolder::instance();
        store.setValue(VantorixAndroid::NOTIFICATIONS_DATA_PROPERTY,
                       VantorixAndroid::NOTIFICATIONS_DATA_VALUE);
        store.setValue(VantorixAndroid::TERMINAL_DATA_PROPERTY, HeadlessTerminal::storedRecord(30000, 0, 88));
        store.flush();
        PropertiesHolder::resetInstance();
        vx::Runtime::install(nullptr);
    }
    ~StoredTerminal() {
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    StoredTerminal(const StoredTerminal&) = delete;
    StoredTerminal& operator=(const StoredTerminal&) = delete;

    const std::filesystem::path& dir() const { return _dir; }

private:
    std::filesystem::path _dir;
};

// The runtime pieces of one start, as the offscreen program builds them, installed while they live.
struct Session {
    explicit Session(const std::filesystem::path& dataDir)
        : clock(loop), assets(vx::AssetLibrary::defaultDir()), notifications(loop, clock, dataDir),
          billing(loop), stage(loop, WIDTH, HEIGHT) {
        runtime.loop = &loop;
        runtime.random = &random;
        runtime.debug = &debug;
        runtime.clock = &clock;
        runtime.assets = &assets;
        runtime.notifications = &notifications;
        runtime.billing = &billing;
        runtime.stage = &stage;
        runtime.storageDir = dataDir;
        vx::Runtime::install(&runtime);
        // A fresh process has a fresh store, sound registry and random pool.
        PropertiesHolder::resetInstance();
        SoundManager::reset();
        Common::resetRandomPool();
    }
    ~Session() {
        stage.removeAllChildren();
        PropertiesHolder::resetInstance();
        SoundManager::reset();
        vx::Runtime::install(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    vx::EventLoop loop;
    vx::SystemRandom random;
    vx::CaptureSink debug;
    vx::LoopClock clock;
    vx::AssetLibrary assets;
    vx::LocalNotificationService notifications;
    vx::SandboxBillingService billing;
    vx::Stage stage;
    vx::Runtime runtime;
};

// One start of the app: the fonts and the runtime, the app on the stage, the loop until the lobby shows,
// and one frame drawn. Returns the seconds it took.
double startToLobbyFrame(const std::filesystem::path& dataDir) {
    const auto start = Clock::now();
    vx::FontCache fonts;
    Session session(dataDir);
    AppOptions options;
    options.dataDir = dataDir;
    options.width = WIDTH;
    options.height = HEIGHT;
    startApp(options);
    auto app = std::dynamic_pointer_cast<VantorixAndroid>(session.stage.find("app"));
    auto lobbyShown = [&app] {
        return app && app->gameClient() && app->gameClient()->currentPage() == GameClient::PAGES_LOBBY &&
               app->gameClient()->pageLoader().current_mc();
    };
    while (!lobbyShown() && session.loop.now() < START_LIMIT_MS) {
        session.loop.advance(1);
    }
    if (!lobbyShown()) {
        throw std::runtime_error("the lobby did not open within " + std::to_string(START_LIMIT_MS) + " ms");
    }
    vx::OffscreenCanvas canvas(fonts);
    canvas.draw(session.stage);
    benchmark::DoNotOptimize(canvas.pixel(WIDTH / 2, HEIGHT / 2));
    const double took = seconds(Clock::now() - start);
    stopApp();
    return took;
}

struct FirstStart {
    double startSeconds = 0;      // the start-up itself, from building the runtime to the drawn frame
    double beforeMainSeconds = 0; // from the process's start to main, in clock ticks
    double peakMiB = 0;
    std::string error;
};

FirstStart& firstStart() {
    static FirstStart result;
    return result;
}

void coldStart(benchmark::State& state) {
    const FirstStart& first = firstStart();
    if (!first.error.empty()) {
        state.SkipWithError(first.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(first.beforeMainSeconds + first.startSeconds);
    }
    state.counters["startupMs"] = first.startSeconds * 1000;
    state.counters["beforeMainMs"] = first.beforeMainSeconds * 1000;
    state.counters["peakRssMiB"] = first.peakMiB;
}
BENCHMARK(coldStart)
    ->Name("Startup/FirstFrameFromProcessStart")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void warmStart(benchmark::State& state) {
    StoredTerminal stored;
    for (auto _ : state) {
        try {
            state.SetIterationTime(startToLobbyFrame(stored.dir()));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(warmStart)
    ->Name("Startup/FirstFrameAgainInProcess")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Taken first, before the store is prepared, which is not part of a start.
    const std::optional<double> beforeMain = sinceProcessStart();
    // No window is ever opened, as in the program's offscreen mode.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    FirstStart& first = firstStart();
    try {
        StoredTerminal stored;
        first.startSeconds = startToLobbyFrame(stored.dir());
        first.beforeMainSeconds = beforeMain.value_or(0);
        first.peakMiB = peakRssMiB();
    } catch (const std::exception& e) {
        first.error = e.what();
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
