// The app's entry points for the program: start, scripted control presses and the end of a run.
#include "app/AppEntry.h"

#include "app/VantorixAndroid.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "properties/PropertiesHolder.h"
#include "shell/GameClient.h"
#include "shell/InputInterface.h"

#include <exception>
#include <iostream>
#include <memory>

namespace {

// The stage owns the app; this only finds it again.
std::weak_ptr<VantorixAndroid>& runningApp() {
    static std::weak_ptr<VantorixAndroid> app;
    return app;
}

} // namespace

void startApp(const AppOptions&) {
    auto app = std::make_shared<VantorixAndroid>();
    vx::Runtime::current().stage->addChild(app);
    runningApp() = app;
}

bool pressControlButton(int index, int holdMs) {
    std::shared_ptr<VantorixAndroid> app = runningApp().lock();
    if (!app || !app->gameClient()) {
        return false;
    }
    return app->gameClient()->inputInterface().simulatePress(index, holdMs);
}

bool stopApp() {
    std::shared_ptr<VantorixAndroid> app = runningApp().lock();
    if (app) {
        // The end of a run does not wait for the next retry.
        app->saveAgain();
    }
    PropertiesHolder::instance().flush();
    return !app || !app->saveFailed();
}

StopAppAtExit::~StopAppAtExit() {
    // Also runs while an exception unwinds, where a second one would end the process on the spot.
    try {
        stopApp();
    } catch (const std::exception& e) {
        std::cerr << "vantorix: the store could not finish its writes: " << e.what() << "\n";
    }
}
