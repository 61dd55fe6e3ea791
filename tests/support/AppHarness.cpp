// The headless terminal: builds the shell on a fresh test runtime and drives it as a user or a script would.
#include "support/AppHarness.h"

#include "games/GameCatalog.h"
#include "shell/Common.h"
#include "shell/InputInterface.h"
#include "shell/SoundManager.h"
#include "terminal/PasswordHash.h"

#include <utility>

namespace vx::test {

// Joins eleven fields with "#", the same hash filling both password places. Without passwords
// those two are empty but keep their separators, so later fields do not shift: 500 credits and
// help status 1 give "500#50000#0#0#0#250000#88#0###1".
std::string AppHarness::storedRecord(std::int32_t credits, int helpStatus, bool passwordsSet,
                                     const std::string& password) {
    std::string hash;
    if (passwordsSet) {
        // The iteration count is a shared setting, so it is remembered and put back after the one
        // hash made with 1000 rounds.
        int iterations = PasswordHash::iterations();
        PasswordHash::setIterations(1000);
        hash = PasswordHash::make(password);
        PasswordHash::setIterations(iterations);
    }
    return std::to_string(credits) + "#50000#0#0#0#250000#88#0#" + hash + "#" + hash + "#" +
           std::to_string(helpStatus);
}

AppHarness::AppHarness() : AppHarness(Options{}) {}

AppHarness::AppHarness(Options options) : _runtime(std::make_unique<TestRuntime>()) {
    // The sound registry and the random pool are static: each terminal starts on fresh ones.
    SoundManager::reset();
    Common::resetRandomPool();
    // The stage gets its size before the shell is created with the same width and height.
    _runtime->stage.resize(options.width, options.height);
    // Whatever pages a test registers, the terminal keeps every game's record, as in the app.
    if (options.screens.records.empty()) {
        options.screens.records = GameCatalog::records();
    }
    // The callbacks keep a pointer to this harness and add to its lists, so the harness must stay
    // where it is while the shell can call them.
    _shell = GameClient::create(
        options.width, options.height, std::move(options.terminalData),
        [this](const std::string& record) { _saved.push_back(record); }, [] {},
        std::move(options.purchaseIDs),
        [this](const std::string& productId) { _purchases.push_back(productId); },
        std::move(options.screens));
    _runtime->stage.addChild(_shell);
}

AppHarness::~AppHarness() {
    // The stage lets go of the shell first, then the harness does. The runtime is a member and
    // goes only after this body, so the sound registry is still reset with its backend in place.
    _runtime->stage.removeAllChildren();
    _shell.reset();
    SoundManager::reset();
}

::testing::AssertionResult AppHarness::press(int button) {
    return hold(button, 0);
}

::testing::AssertionResult AppHarness::hold(int button, std::int64_t ms) {
    // A refused press becomes a failed result with the button number, so the test that wrapped the
    // call in an assertion reports it.
    if (!_shell->inputInterface().simulatePress(button, ms)) {
        return ::testing::AssertionFailure() << "control button " << button << " cannot be pressed";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult AppHarness::click(const std::string& path) {
    DisplayPtr target = find(path);
    if (!target) {
        return ::testing::AssertionFailure() << "nothing at \"" << path << "\"";
    }
    // An object can be found although it or a parent is hidden; a user could not click it, so the
    // click fails.
    if (!visible(path)) {
        return ::testing::AssertionFailure() << "\"" << path << "\" is not visible on the stage";
    }
    Rect b = target->localBounds();
    // The middle is worked out in the target's own coordinates and then converted for the stage.
    // Bounds with x 10 and width 40 give a local x of 30.
    Point centre = target->localToGlobal({b.x + b.width / 2, b.y + b.height / 2});
    Stage& s = stage();
    // The stage is given only a point, not the target, so the click takes the same way as a real
    // pointer: move there, press, release.
    s.pointerMove(centre);
    s.pointerDown(centre);
    s.pointerUp(centre);
    return ::testing::AssertionSuccess();
}

DisplayPtr AppHarness::find(const std::string& path) const {
    return _runtime->stage.find(path);
}

DisplayPtr AppHarness::findOnPage(const std::string& path) const {
    DisplayPtr frame = find(PAGE_FRAME);
    // A missing page frame gives null, just like a missing child.
    return frame ? frame->find(path) : nullptr;
}

std::string AppHarness::text(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(find(path));
    // Null both when nothing is at the path and when the object is of another type. The failure is
    // recorded but does not stop the test, so an empty text is returned for it to go on with.
    if (!field) {
        ADD_FAILURE() << "no text field at \"" << path << "\"";
        return "";
    }
    return field->text();
}

int AppHarness::frame(const std::string& path) const {
    auto clip = std::dynamic_pointer_cast<MovieClip>(find(path));
    // As in text(), a missing or different object records a failure, and 0 is returned in place of
    // a frame number.
    if (!clip) {
        ADD_FAILURE() << "no clip at \"" << path << "\"";
        return 0;
    }
    return clip->currentFrame();
}

bool AppHarness::visible(const std::string& path) const {
    DisplayPtr target = find(path);
    if (!target) {
        return false;
    }
    const Stage* s = &_runtime->stage;
    // Climbs from the target to the stage, and one hidden ancestor is enough to hide it. Running
    // into null before the stage means that the object is not attached, which also counts as not
    // visible.
    for (const DisplayObject* o = target.get(); o != s; o = o->parent()) {
        if (o == nullptr || !o->visible) {
            return false;
        }
    }
    return true;
}

// The mark is the number of log entries before the action under test; earlier ones are skipped,
// and a mark at the end gives an empty list. Times are relative to the origin: a start at 1540
// with origin 1500 is listed as 40.
std::vector<std::pair<std::int64_t, std::string>> AppHarness::soundStartsAfter(std::size_t mark,
                                                                               std::int64_t origin) const {
    std::vector<std::pair<std::int64_t, std::string>> starts;
    const auto& entries = _runtime->sounds.entries();
    for (std::size_t i = mark; i < entries.size(); ++i) {
        if (entries[i].event == "start") {
            starts.emplace_back(entries[i].timeMs - origin, entries[i].libraryName);
        }
    }
    return starts;
}

std::vector<int> AppHarness::lamps() const {
    std::vector<int> frames;
    for (const ClipPtr& button : _shell->ctrlBtns()) {
        auto lamp = button->childAs<MovieClip>("status_mc");
        // A button without a lamp still adds a 0, so each index in the result matches the button
        // of that index.
        frames.push_back(lamp ? lamp->currentFrame() : 0);
    }
    return frames;
}

DisplayPtr AppHarness::page() const {
    const PageLoader::Page& current = _shell->pageLoader().current_mc();
    // The result shares ownership, so a test that waits for a page to be released must not hold on
    // to it.
    return current.view;
}

} // namespace vx::test
