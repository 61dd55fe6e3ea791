// The runtime every test installs: a virtual loop, scripted randomness, captured debug lines, a loop-driven
// clock, a sound log, fake platform services, a fresh storage directory, the asset library and a stage.
#pragma once

#include "platform/AssetLibrary.h"
#include "platform/DebugSink.h"
#include "platform/EventLoop.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Sound.h"
#include "platform/Stage.h"
#include "platform/WallClock.h"
#include "support/FakeBillingService.h"
#include "support/FakeNotificationService.h"

#include <filesystem>

namespace vx::test {

// Installed as vx::Runtime from construction to destruction (the one it replaces comes back afterwards):
//   vx::test::TestRuntime rt;
//   rt.random.push(0.5);
//   rt.loop.advance(40);
// A test of a platform without billing sets rt.runtime.billing = nullptr.
class TestRuntime {
public:
    static constexpr int STAGE_WIDTH = 1280;
    static constexpr int STAGE_HEIGHT = 720;

    TestRuntime();
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    EventLoop loop{EventLoop::Mode::Virtual};
    ScriptedRandom random;
    CaptureSink debug;
    LoopClock clock{loop};
    SoundLog sounds{loop};
    FakeNotificationService notifications;
    FakeBillingService billing;
    // Made afresh for each runtime and removed with it.
    const std::filesystem::path storageDir;
    Stage stage{loop, STAGE_WIDTH, STAGE_HEIGHT};
    // The library of AssetLibrary::defaultDir(), read once per test program and shared, since it never
    // changes.
    AssetLibrary& assets;
    Runtime runtime;

private:
    Runtime* _previous;
};

} // namespace vx::test
