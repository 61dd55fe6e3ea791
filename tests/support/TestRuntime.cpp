// The test runtime: owns the pieces, installs them, and cleans its storage directory.
#include "support/TestRuntime.h"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <unistd.h>

namespace vx::test {

namespace {

// Points a Runtime at a fresh set of pieces and installs it, remembering the one that was current;
// destruction puts that one back and deletes the storage directory. Nested runtimes must therefore
// end in reverse order of their creation. The asset library alone is shared between them.
std::filesystem::path makeStorageDir() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantorix-test-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir;
}

AssetLibrary& sharedAssets() {
    static AssetLibrary library(AssetLibrary::defaultDir());
    return library;
}

// Gives null when no runtime is installed, and the destructor hands that null back to install.
Runtime* currentOrNull() {
    return Runtime::installed() ? &Runtime::current() : nullptr;
}

} // namespace

TestRuntime::TestRuntime()
    : storageDir(makeStorageDir()), assets(sharedAssets()), _previous(currentOrNull()) {
    runtime.loop = &loop;
    runtime.random = &random;
    runtime.debug = &debug;
    runtime.clock = &clock;
    runtime.assets = &assets;
    runtime.audio = &sounds;
    runtime.notifications = &notifications;
    runtime.billing = &billing;
    runtime.stage = &stage;
    runtime.storageDir = storageDir;
    Runtime::install(&runtime);
}

TestRuntime::~TestRuntime() {
    // Done before the members are destroyed, so the current runtime does not point at dead pieces.
    Runtime::install(_previous);
    std::error_code ec;
    std::filesystem::remove_all(storageDir, ec);
}

} // namespace vx::test
