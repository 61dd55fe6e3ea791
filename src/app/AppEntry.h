// How the app is started: the options of the command line, the start on the installed runtime, the control
// buttons as a script presses them, and the end of a run.
#pragma once

#include <filesystem>

// How the stand-in billing service behaves for this run.
enum class BillingMode {
    Sandbox,     // supported; purchases succeed
    Absent,      // the platform has no billing at all
    Unsupported, // the service exists but reports that billing is not supported
    Fail,        // purchases fail with AppOptions::billingError
};

struct AppOptions {
    std::filesystem::path dataDir; // the app's private storage directory
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool fromNotification = false; // the app was launched from the daily notification
    BillingMode billing = BillingMode::Sandbox;
    int billingError = 0;
    std::filesystem::path offscreenScript; // empty: run in a window

    bool offscreen() const { return !offscreenScript.empty(); }
};

// Called once the runtime is installed and the stage is empty: puts the app's main class on the stage, which
// owns it. The start-up goes on as the loop runs.
void startApp(const AppOptions& options);

// Control button `index` of the shell pressed and held `holdMs` ms on the virtual clock, as an offscreen
// script step does; false while there is no shell (the splash shows or the start failed) or no such button.
bool pressControlButton(int index, int holdMs);

// A normal end of the run, while the runtime is still installed: every write handed to the store is carried
// out before the process ends, and a terminal record whose write failed is written once more. False when
// the latest record is still not saved, so that the end is not taken for a success.
bool stopApp();

// Calls stopApp when it goes out of scope, however the scope is left: an exception that ends the run must
// not lose the writes already handed to the store. Declared right after the runtime is installed.
class StopAppAtExit {
public:
    StopAppAtExit() = default;
    ~StopAppAtExit();
    StopAppAtExit(const StopAppAtExit&) = delete;
    StopAppAtExit& operator=(const StopAppAtExit&) = delete;
};
