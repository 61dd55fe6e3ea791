// Control buttons on the virtual clock: short and long presses decided at release, the enable mask, the named
// blocks, the lamps, and presses cancelled by a refresh.
#include "shell/InputInterface.h"

#include "platform/EventLoop.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

// stop() keeps the playhead where it is, so a frame read later is one that InputInterface set, not
// one the timeline reached by itself.
vx::ClipPtr framedClip(const std::string& name, int frames) {
    vx::Timeline timeline;
    timeline.totalFrames = frames;
    auto clip = std::make_shared<vx::MovieClip>(timeline);
    clip->name = name;
    clip->stop();
    return clip;
}

// A control button as drawn: a 96 x 96 face with its label and lamp.
vx::ClipPtr makeButton(int index) {
    auto button = framedClip("ctrl" + std::to_string(index) + "_btn", 1);
    vx::Shape face;
    face.rect = {0, 0, 96, 96};
    face.fill = 0xFF404040;
    button->graphics.push_back(face);
    button->addChild(framedClip("text_mc", 10));
    button->addChild(framedClip("status_mc", 3));
    return button;
}

// Builds a full mask of 20 codes from those that are on. Codes 0 to 9 are short presses and 10 to
// 19 long presses of button code - 10, so maskOf({7, 17}) turns on both presses of button 7. The
// index is not checked: a code must lie between 0 and 19.
std::vector<int> maskOf(std::initializer_list<int> codes) {
    std::vector<int> mask(20, 0);
    for (int c : codes) {
        mask[static_cast<std::size_t>(c)] = 1;
    }
    return mask;
}

class ControlButtons : public ::testing::Test {
protected:
    // Members are built in this order, and input needs the loop and the buttons, so both must stay
    // above it. The virtual clock stands still until a test moves it.
    vx::EventLoop loop{vx::EventLoop::Mode::Virtual};
    std::vector<vx::ClipPtr> buttons = [] {
        std::vector<vx::ClipPtr> list;
        for (int i = 0; i < 10; ++i) {
            list.push_back(makeButton(i));
        }
        return list;
    }();
    // 2000 is the longest hold, in milliseconds, that still counts as a short press.
    InputInterface input{buttons, 2000, loop};
    Codes delivered;

    void SetUp() override {
        input.ctrlInputListener = [this](int code) { delivered.push_back(code); };
    }

    int lamp(int i) const {
        return buttons[static_cast<std::size_t>(i)]->childAs<vx::MovieClip>("status_mc")->currentFrame();
    }

    std::vector<int> lamps() const {
        std::vector<int> frames;
        for (int i = 0; i < 10; ++i) {
            frames.push_back(lamp(i));
        }
        return frames;
    }

    void hold(int i, std::int64_t ms) {
        input.ctrlBtnOnPress(i);
        loop.advance(ms);
        input.ctrlBtnOnRelease(i);
    }
};

TEST_F(ControlButtons, LabelsShowTheirIndexAndEveryLampStartsOff) {
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->childAs<vx::MovieClip>("text_mc")->currentFrame(),
                  i + 1);
    }
    EXPECT_EQ(lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
    EXPECT_EQ(input.ctrlBtnsEnabled(), std::vector<int>(20, 0));
}

// All rows use one InputInterface, each setting its own mask. Holding button 7 for 2000 ms gives 7
// and for 2001 ms gives 17. The chosen code must itself be on: there is no falling back from a
// long press to the short code or the other way. In the last row neither 3 nor 13 is on, so button
// 3 does nothing.
TEST_F(ControlButtons, TheCodeIsDecidedAtReleaseAndLongMeansStrictlyOver2000Ms) {
    struct Row {
        std::vector<int> mask;
        int button;
        std::int64_t holdMs;
        Codes expected;
    };
    const std::vector<Row> rows = {
        {maskOf({7, 17}), 7, 0, {7}},
        {maskOf({7, 17}), 7, 2000, {7}},
        {maskOf({7, 17}), 7, 2001, {17}},
        {maskOf({7, 17}), 7, 60000, {17}},
        // Only the long code on: the button is lit, a short press gives nothing.
        {maskOf({11}), 1, 100, {}},
        {maskOf({11}), 1, 2001, {11}},
        // Only the short code on: a long press gives nothing.
        {maskOf({7}), 7, 2001, {}},
        {maskOf({0, 2, 6, 7, 8, 11, 12, 16}), 3, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("button " + std::to_string(row.button) + " held " + std::to_string(row.holdMs) + " ms");
        delivered.clear();
        input.setCtrlBtnsEnabled(row.mask);
        hold(row.button, row.holdMs);
        EXPECT_EQ(delivered, row.expected);
    }
}

// Passing the 2000 ms mark does not deliver anything by itself; after 5000 ms the button still
// shows pressed, and code 17 comes with the release.
TEST_F(ControlButtons, AHeldButtonShowsPressedUntilReleased) {
    input.setCtrlBtnsEnabled(maskOf({7, 17}));
    input.ctrlBtnOnPress(7);
    loop.advance(5000);
    EXPECT_EQ(lamp(7), InputInterface::LAMP_PRESSED);
    EXPECT_TRUE(delivered.empty());
    input.ctrlBtnOnRelease(7);
    EXPECT_EQ(lamp(7), InputInterface::LAMP_LIT);
    EXPECT_EQ(delivered, (Codes{17}));
}

TEST_F(ControlButtons, LampsAreLitExactlyWhenAButtonCanDeliver) {
    // The lobby's mask: buttons 3, 4, 5 and 9 stay dark, button 1 lights for its long code alone.
    input.setCtrlBtnsEnabled({1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(lamps(), (std::vector<int>{2, 2, 2, 1, 1, 1, 2, 2, 2, 1}));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->useHandCursor, lamp(i) == InputInterface::LAMP_LIT)
            << i;
    }

    input.setCtrlBlocking("click", true);
    EXPECT_EQ(lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
    EXPECT_FALSE(buttons[0]->useHandCursor);

    // "click" stays in the set while the flag is on. The mask change that follows redraws the
    // lamps as if nothing were blocked: 7 lights, and 0 is dark because the new mask lacks it.
    input.stopCtrlBlocking = true;
    input.setCtrlBtnsEnabled(maskOf({7}));
    EXPECT_EQ(lamp(7), InputInterface::LAMP_LIT);
    EXPECT_EQ(lamp(0), InputInterface::LAMP_OFF);
}

TEST_F(ControlButtons, AZeroMaskDeliversNothingFromButtonsOrCtrlInput) {
    input.setCtrlBtnsEnabled(maskOf({0, 7}));
    input.disableCtrlBtns();
    for (int code = -1; code <= 20; ++code) {
        input.ctrlInput(code);
    }
    hold(7, 0);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
}

// Six calls, two deliveries. Code 18 passes, 8 is off, 20 and -1 lie outside the mask, the block
// stops the second 18, and stopCtrlBlocking lets the third through. A long code can be given
// directly here, with no press to time.
TEST_F(ControlButtons, CtrlInputPassesTheSameMaskAndBlockTests) {
    input.setCtrlBtnsEnabled(maskOf({18}));
    input.ctrlInput(18);
    input.ctrlInput(8);
    input.ctrlInput(20);
    input.ctrlInput(-1);
    input.setCtrlBlocking("MariviqueScrolling", true);
    input.ctrlInput(18);
    input.stopCtrlBlocking = true;
    input.ctrlInput(18);
    EXPECT_EQ(delivered, (Codes{18, 18}));
}

TEST_F(ControlButtons, BlocksAreASetOfNamesThatStopCtrlBlockingIgnoresWithoutDropping) {
    input.setCtrlBtnsEnabled(maskOf({7}));
    input.setCtrlBlocking("click", true);
    input.setCtrlBlocking("click", true);
    input.setCtrlBlocking("showPayTable", true);
    EXPECT_TRUE(input.isCtrlBlocked());

    input.stopCtrlBlocking = true;
    EXPECT_FALSE(input.isCtrlBlocked());
    hold(7, 0);
    EXPECT_EQ(delivered, (Codes{7}));

    // Switching the flag off brings both names back into force, since they were kept all along.
    input.stopCtrlBlocking = false;
    EXPECT_TRUE(input.isCtrlBlocked());
    hold(7, 0);
    EXPECT_EQ(delivered, (Codes{7}));

    input.setCtrlBlocking("click", false);
    EXPECT_TRUE(input.isCtrlBlocked()) << "showPayTable still holds";
    input.setCtrlBlocking("showPayTable", false);
    EXPECT_FALSE(input.isCtrlBlocked()) << "one removal lifts a name set twice";
    hold(7, 0);
    EXPECT_EQ(delivered, (Codes{7, 7}));

    input.setCtrlBlocking("a", true);
    input.setCtrlBlocking("b", true);
    input.clearCtrlBlocking();
    EXPECT_TRUE(input.ctrlBlocking().empty());
}

// Each row leaves the mask at code 7 with no blocks, as the next row expects. Even a call that
// changes nothing, such as lifting an unset block or setting the same mask, drops the press in
// progress.
TEST_F(ControlButtons, ARefreshWhileAButtonIsHeldCancelsThePress) {
    input.setCtrlBtnsEnabled(maskOf({7}));
    struct Row {
        const char* what;
        std::function<void()> refresh;
    };
    const std::vector<Row> rows = {
        {"lifting a block that is not set", [this] { input.setCtrlBlocking("never", false); }},
        {"setting and lifting a block",
         [this] {
             input.setCtrlBlocking("MariviqueTakeWin", true);
             input.setCtrlBlocking("MariviqueTakeWin", false);
         }},
        {"setting the same mask", [this] { input.setCtrlBtnsEnabled(maskOf({7})); }},
        {"clearing the blocks", [this] { input.clearCtrlBlocking(); }},
        {"rolling out", [this] { input.ctrlBtnOnRollOut(7); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        delivered.clear();
        input.ctrlBtnOnPress(7);
        // The refresh falls at 100 ms, in the middle of a 200 ms hold. The lamp then goes back to
        // lit while the button is still down, and the release gives nothing.
        loop.setTimeout(100, row.refresh);
        loop.advance(200);
        EXPECT_EQ(lamp(7), InputInterface::LAMP_LIT);
        input.ctrlBtnOnRelease(7);
        EXPECT_TRUE(delivered.empty());
        EXPECT_EQ(input.ctrlBtnIndex(), -1);
    }
}

TEST_F(ControlButtons, ASecondPressWhileOneIsHeldCancelsBoth) {
    input.setCtrlBtnsEnabled(maskOf({7, 8}));
    input.ctrlBtnOnPress(7);
    input.ctrlBtnOnPress(8);
    // The first button keeps the index, but a pressed time of -1 marks the press as void, so
    // neither release delivers. Button 8 shows pressed all the same.
    EXPECT_EQ(input.ctrlBtnIndex(), 7);
    EXPECT_EQ(input.ctrlBtnPressedTime(), -1);
    EXPECT_EQ(lamp(8), InputInterface::LAMP_PRESSED);
    input.ctrlBtnOnRelease(8);
    input.ctrlBtnOnRelease(7);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(ControlButtons, PressesOnDarkButtonsOrWhileBlockedDoNothing) {
    input.setCtrlBtnsEnabled(maskOf({7}));
    input.ctrlBtnOnPress(3);
    EXPECT_EQ(lamp(3), InputInterface::LAMP_OFF);
    EXPECT_EQ(input.ctrlBtnIndex(), -1);
    input.setCtrlBlocking("click", true);
    input.ctrlBtnOnPress(7);
    EXPECT_EQ(lamp(7), InputInterface::LAMP_OFF);
    input.ctrlBtnOnRelease(7);
    EXPECT_TRUE(delivered.empty());
}

// The three given codes are kept and the rest filled with zeros up to 20, so 2 arrives and 12 does
// not.
TEST_F(ControlButtons, AShortMaskLeavesTheMissingCodesOff) {
    input.setCtrlBtnsEnabled({0, 0, 1});
    EXPECT_EQ(input.ctrlBtnsEnabled().size(), 20u);
    input.ctrlInput(2);
    input.ctrlInput(12);
    EXPECT_EQ(delivered, (Codes{2}));
}

// Assigning ctrlInputListener from inside the listener would destroy the running lambda and its
// captures if the stored one were called directly. The input must therefore keep the callable
// alive for the call; the second code then goes to the replacement, and state holds one entry.
TEST_F(ControlButtons, AListenerMayReplaceItselfWhileItRuns) {
    input.setCtrlBtnsEnabled(maskOf({0}));
    auto state = std::make_shared<std::vector<int>>();
    input.ctrlInputListener = [this, state](int code) {
        input.ctrlInputListener = [](int) {};
        // Still running on the old listener's captures.
        state->push_back(code);
    };
    input.ctrlInput(0);
    input.ctrlInput(0);
    EXPECT_EQ(*state, (std::vector<int>{0}));
}

// The lamp depends on the mask and the blocks, not on the listener, so it lights even with nobody
// to receive the code.
TEST_F(ControlButtons, WithNoListenerNothingIsDelivered) {
    input.ctrlInputListener = nullptr;
    input.setCtrlBtnsEnabled(maskOf({7}));
    hold(7, 0);
    input.ctrlInput(7);
    EXPECT_EQ(lamp(7), InputInterface::LAMP_LIT);
}

TEST_F(ControlButtons, SimulatedPressesGoDownWaitOnTheLoopAndGoUp) {
    input.setCtrlBtnsEnabled(maskOf({7, 17}));
    std::vector<std::int64_t> timerRuns;
    // A timer due in the middle of the second hold. Its run at 1000 shows that simulatePress waits
    // by running the loop, not by jumping the clock.
    loop.setTimeout(1000, [&] { timerRuns.push_back(loop.now()); });
    EXPECT_TRUE(input.simulatePress(7, 0));
    EXPECT_TRUE(input.simulatePress(7, 2001));
    EXPECT_EQ(delivered, (Codes{7, 17}));
    EXPECT_EQ(loop.now(), 2001);
    EXPECT_EQ(timerRuns, (std::vector<std::int64_t>{1000}));
    EXPECT_FALSE(input.simulatePress(10, 0));
    EXPECT_FALSE(input.simulatePress(-1, 0));
    EXPECT_FALSE(input.simulatePress(7, -5));
}

// The same presses made with the pointer on a stage.
class ControlButtonsOnStage : public ControlButtons {
protected:
    vx::Stage stage{loop, 1000, 200};

    // The base SetUp must be called here, as it installs the recording listener. The buttons stand
    // 100 apart and are 96 wide, so over(i) is the middle of button i, and the stage below y = 96
    // is bare.
    void SetUp() override {
        ControlButtons::SetUp();
        for (int i = 0; i < 10; ++i) {
            buttons[static_cast<std::size_t>(i)]->x = 100.0 * i;
            stage.addChild(buttons[static_cast<std::size_t>(i)]);
        }
        input.setCtrlBtnsEnabled(maskOf({2, 3, 12}));
    }

    static vx::Point over(int i) { return {100.0 * i + 48, 48}; }
};

TEST_F(ControlButtonsOnStage, APointerPressAndReleaseOverTheButtonDelivers) {
    stage.pointerDown(over(2));
    // 2500 ms is over the limit and gives the long code 12; the second press has no wait between
    // down and up and gives 3.
    loop.advance(2500);
    stage.pointerUp(over(2));
    stage.pointerDown({100.0 * 3 + 5, 90}); // the lamp's corner: the button is the target all the same
    stage.pointerUp(over(3));
    EXPECT_EQ(delivered, (Codes{12, 3}));
}

TEST_F(ControlButtonsOnStage, SlidingOffAndBackBeforeTheReleaseDeliversNothing) {
    stage.pointerDown(over(2));
    // y = 150 is below the 96-high button, so the pointer rolls out and the press is dropped.
    // Coming back does not restore it.
    stage.pointerMove({100.0 * 2 + 48, 150});
    stage.pointerMove(over(2));
    stage.pointerUp(over(2));
    EXPECT_TRUE(delivered.empty());
}

// Both short codes 2 and 3 are on, so silence here is due to the release missing the pressed
// button, not to the mask.
TEST_F(ControlButtonsOnStage, AReleaseOverAnotherButtonDeliversNothing) {
    stage.pointerDown(over(2));
    stage.pointerMove(over(3));
    stage.pointerUp(over(3));
    EXPECT_TRUE(delivered.empty());
}

// The digit keys are the same buttons: what a key gives is what the pointer on its button gives.
TEST_F(ControlButtons, DigitKeysGiveTheCodesLampsAndBlocksOfTheirButtons) {
    input.setCtrlBtnsEnabled(maskOf({2, 7, 17}));
    struct Case {
        std::string key;
        std::int64_t holdMs;
        Codes expected;
    };
    const std::vector<Case> cases = {
        {"7", 0, {7}}, {"7", 2000, {7}}, {"7", 2001, {17}}, {"2", 2500, {}}, // 12 is off
        {"3", 0, {}},                                                        // button 3 is dark
        {"x", 0, {}},  {"70", 0, {}},    {"", 0, {}},                        // not a button key
    };
    for (const Case& c : cases) {
        delivered.clear();
        input.keyDown(c.key);
        loop.advance(c.holdMs);
        input.keyUp(c.key);
        EXPECT_EQ(delivered, c.expected) << "key \"" << c.key << "\" held " << c.holdMs << " ms";
    }

    input.keyDown("7");
    EXPECT_EQ(lamp(7), InputInterface::LAMP_PRESSED) << "a held key lights its button as pressed";
    input.keyUp("7");
    EXPECT_EQ(lamp(7), InputInterface::LAMP_LIT);

    delivered.clear();
    input.setCtrlBlocking("spin", true);
    input.keyDown("7");
    input.keyUp("7");
    EXPECT_TRUE(delivered.empty()) << "a named block stops keys as it stops the pointer";
}

TEST_F(ControlButtons, AKeyReleaseCountsOnlyForAKeyThatWentDownHere) {
    input.setCtrlBtnsEnabled(maskOf({7, 8}));
    input.keyUp("7");
    EXPECT_TRUE(delivered.empty()) << "a release alone";
    input.keyDown("7");
    input.keyDown("7"); // a repeat of the same key is the same press
    input.keyUp("7");
    // Only the first release counts; by the second, the key is no longer down.
    input.keyUp("7");
    EXPECT_EQ(delivered, (Codes{7}));

    delivered.clear();
    input.keyDown("7");
    input.keyDown("8");
    input.keyUp("8");
    input.keyUp("7");
    EXPECT_TRUE(delivered.empty()) << "two keys at once cancel each other, as two buttons do";
}

} // namespace
