// The app's entry point; for now it shows the test fixture page of the asset library.
#include "app/AppEntry.h"

#include "platform/AssetLibrary.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

void startApp(const AppOptions&) {
    vx::Runtime& runtime = vx::Runtime::current();
    runtime.stage->addChild(runtime.assets->createClip("TestFixturePage"));
}
