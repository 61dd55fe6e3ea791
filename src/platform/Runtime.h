// The services of the runtime that the system reaches from anywhere: the loop, randomness, the debug output,
// the clocks, the asset library, sound output, storage and the platform services.
#pragma once

#include <filesystem>

namespace vx {

class EventLoop;
class RandomSource;
class DebugSink;
class WallClock;
class AssetLibrary;
class AudioBackend;
class NotificationService;
class BillingService;
class Stage;

// The app installs one for its run; each test installs its own (see tests/support). Nothing here is owned:
// the installer keeps the objects alive while the runtime is installed.
struct Runtime {
    EventLoop* loop = nullptr;
    RandomSource* random = nullptr;
    DebugSink* debug = nullptr;
    WallClock* clock = nullptr;
    AssetLibrary* assets = nullptr;
    AudioBackend* audio = nullptr;
    NotificationService* notifications = nullptr;
    BillingService* billing = nullptr; // null where the platform has no billing
    Stage* stage = nullptr;
    std::filesystem::path storageDir; // the app's private storage directory

    static Runtime& current(); // aborts with a message when none is installed
    static bool installed();
    static void install(Runtime* runtime); // null uninstalls
};

} // namespace vx
