// How the app is started: the options of the command line and the entry point that builds the first screen.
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

// Called once the runtime is installed and the stage is empty; builds what the app shows first.
void startApp(const AppOptions& options);
