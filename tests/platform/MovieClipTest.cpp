// Clips: frames and labels, frame actions and code scripts, children per frame, playback and buttons.
#include "platform/MovieClip.h"

#include "platform/EventLoop.h"
#include "platform/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Five frames labelled start (1), f1 (2), "2" (4) and end (5).
Timeline labelled() {
    Timeline t;
    t.totalFrames = 5;
    // The label "2" sits on frame 4 on purpose: a goto that read the text as a number would land
    // on frame 2 and be caught.
    t.labels = {{"start", 1}, {"f1", 2}, {"2", 4}, {"end", 5}};
    return t;
}

// Builds a child present from frame from to frame to, both included. The clip calls the factory
// whenever the child comes into range, and made counts those calls; the counter must outlive the
// clip.
TimelineChild childOn(int from, int to, const std::string& name, int* made = nullptr) {
    return {from, to, [name, made] {
                auto o = std::make_shared<DisplayObject>();
                o->name = name;
                if (made) {
                    ++*made;
                }
                return o;
            }};
}

TEST(MovieClipFrames, GotoTakesNumbersAsFramesAndTextsAsLabels) {
    struct Row {
        std::string label; // empty: go by the number
        int number;
        bool accepted;
        int frame;
        std::string current;
    };
    // Numbers out of range are clamped: 0 goes to 1 and 9 to 5. Texts are looked up as labels
    // alone, so "2" goes to frame 4, and "3" is refused although a frame 3 exists.
    const std::vector<Row> rows = {
        {"", 3, true, 3, "f1"},         {"", 0, true, 1, "start"}, {"", 9, true, 5, "end"},
        {"2", 0, true, 4, "2"},         {"f1", 0, true, 2, "f1"},  {"end", 0, true, 5, "end"},
        {"missing", 0, false, 3, "f1"}, {"3", 0, false, 3, "f1"},
    };
    for (const auto& row : rows) {
        MovieClip clip(labelled());
        // Starting from frame 3 makes a refused goto visible: the clip must still be there, under
        // the label f1 that began on frame 2.
        clip.gotoAndStop(3);
        // The overload for numbers clamps and cannot refuse, so ok stays true for those rows.
        bool ok = true;
        if (row.label.empty()) {
            clip.gotoAndStop(row.number);
        } else {
            ok = clip.gotoAndStop(row.label);
        }
        std::string what = row.label.empty() ? std::to_string(row.number) : "\"" + row.label + "\"";
        EXPECT_EQ(ok, row.accepted) << what;
        EXPECT_EQ(clip.currentFrame(), row.frame) << what;
        EXPECT_EQ(clip.currentLabel(), row.current) << what;
        EXPECT_FALSE(clip.isPlaying()) << what;
    }
}

TEST(MovieClipFrames, LabelsAndFrameQueries) {
    MovieClip clip(labelled());
    EXPECT_EQ(clip.totalFrames(), 5);
    EXPECT_EQ(clip.frameOfLabel("2"), 4);
    EXPECT_EQ(clip.frameOfLabel("nope"), 0);
    clip.gotoAndStop(3);
    // currentLabel() is the last label at or before the frame, here f1 from frame 2.
    // currentFrameLabel() wants a label on the frame itself, and frame 3 has none.
    EXPECT_EQ(clip.currentLabel(), "f1");
    EXPECT_EQ(clip.currentFrameLabel(), "");
    clip.nextFrame();
    EXPECT_EQ(clip.currentFrameLabel(), "2");
    clip.nextFrame();
    // The first of these steps goes from 4 to 5 and the second stays there: nextFrame() does not
    // wrap, unlike playback.
    clip.nextFrame();
    EXPECT_EQ(clip.currentFrame(), 5);
    clip.prevFrame();
    EXPECT_EQ(clip.currentFrame(), 4);
    EXPECT_TRUE(clip.gotoAndPlay("f1"));
    EXPECT_TRUE(clip.isPlaying());
    EXPECT_FALSE(clip.gotoAndPlay("missing"));
    EXPECT_TRUE(clip.isPlaying()); // an unknown label changes nothing
    EXPECT_EQ(clip.currentFrame(), 2);
}

TEST(MovieClipFrames, AnUnlabelledClipHasNoCurrentLabel) {
    // A default clip has one frame and no labels. It does not count as playing, since there is no
    // other frame to move to.
    MovieClip one;
    EXPECT_EQ(one.totalFrames(), 1);
    EXPECT_EQ(one.currentFrame(), 1);
    EXPECT_EQ(one.currentLabel(), "");
    EXPECT_FALSE(one.isPlaying());
}

TEST(MovieClipScripts, TimelineActionsRunOnEnteringAFrameByPlaybackOrGoto) {
    Timeline t = labelled();
    t.actions[1] = {FrameAction::Kind::Stop, ""};
    t.actions[3] = {FrameAction::Kind::GotoAndPlay, "end"};
    t.actions[5] = {FrameAction::Kind::GotoAndStop, "f1"};
    MovieClip clip(t);
    EXPECT_FALSE(clip.isPlaying()); // the stop on frame 1 ran at construction
    // play() does not enter frame 1 again, so the stop there does not run a second time and the
    // clip can leave the frame.
    clip.play();
    clip.advanceFrame();
    EXPECT_EQ(clip.currentFrame(), 2);
    clip.advanceFrame(); // frame 3 jumps to the end, whose action goes back to f1 and stops
    EXPECT_EQ(clip.currentFrame(), 2);
    EXPECT_FALSE(clip.isPlaying());
    clip.gotoAndStop(3); // a goto enters the frame as playback does
    EXPECT_EQ(clip.currentFrame(), 2);
}

// The script on frame 2 logs the play state, which shows the order: it reads "stopped" because the
// frame's Stop action has already run.
TEST(MovieClipScripts, CodeScriptsRunAfterTheActionEachTimeTheFrameIsEntered) {
    Timeline t = labelled();
    t.actions[2] = {FrameAction::Kind::Stop, ""};
    MovieClip clip(t);
    std::vector<std::string> log;
    clip.addFrameScript(
        2, [&] { log.push_back(std::string("f2 ") + (clip.isPlaying() ? "playing" : "stopped")); });
    clip.addFrameScript(5, [&] { log.push_back("f5"); });
    // The clip is already on frame 1, so this goto merely sets it playing for the step that
    // follows.
    clip.gotoAndPlay(1);
    clip.advanceFrame(); // playback into frame 2
    clip.gotoAndStop(2); // already there: not entered again
    clip.gotoAndPlay("end");
    clip.gotoAndStop("f1");
    // A null function takes the script off the frame, so the goto below adds no second "f5" to the
    // log.
    clip.addFrameScript(5, nullptr);
    clip.gotoAndStop(5);
    EXPECT_EQ(log, (std::vector<std::string>{"f2 stopped", "f5", "f2 stopped"}));
}

// Checks the guard for actions, which already run in the constructor, and for code scripts, which
// call back into the clip from within a frame change.
TEST(MovieClipScripts, FramesThatGoToEachOtherStopAtTheDepthGuard) {
    Timeline t;
    t.totalFrames = 2;
    t.actions[1] = {FrameAction::Kind::GotoAndStop, "2"};
    t.actions[2] = {FrameAction::Kind::GotoAndStop, "1"};
    MovieClip looping(t); // would never return without the guard
    EXPECT_FALSE(looping.isPlaying());

    Timeline plain;
    plain.totalFrames = 3;
    MovieClip clip(plain);
    int runs = 0;
    clip.addFrameScript(2, [&] {
        ++runs;
        clip.gotoAndStop(3);
    });
    clip.addFrameScript(3, [&] { clip.gotoAndStop(2); });
    clip.gotoAndStop(2);
    // The nested changes alternate between frames 2 and 3, so half of the allowed depth lands on
    // the counting script.
    EXPECT_EQ(runs, MovieClip::MAX_FRAME_DEPTH / 2);
    // Moves the clip off frames 2 and 3 first. The chain may have ended on 2, and a goto to the
    // current frame would not enter it. The second chain adds another half, so the total equals
    // the full depth, which must be even.
    clip.gotoAndStop(1);
    clip.gotoAndStop(2); // the guard holds for one outermost frame change only
    EXPECT_EQ(runs, MovieClip::MAX_FRAME_DEPTH);
}

TEST(MovieClipChildren, ChildrenFollowTheirFrameRangesAndKeepIdentityWithin) {
    Timeline t;
    t.totalFrames = 4;
    int madeB = 0;
    // Each range adds a case: a stays throughout, b comes and goes, and c arrives on frame 3 when
    // code has already added a child.
    t.children = {childOn(1, 4, "a"), childOn(2, 3, "b", &madeB), childOn(3, 4, "c")};
    MovieClip clip(t);
    auto a = clip.childByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(clip.childByName("b"), nullptr);

    clip.gotoAndStop(2);
    auto b = clip.childByName("b"); // reachable right after the goto
    ASSERT_NE(b, nullptr);
    auto extra = std::make_shared<DisplayObject>();
    extra->name = "code";
    clip.addChild(extra);
    clip.gotoAndStop(3);
    EXPECT_EQ(clip.childByName("b"), b);
    EXPECT_EQ(clip.childByName("a"), a);
    // Three timeline children plus the one from code. c enters last, yet it is placed below "code"
    // to keep the timeline's own order.
    ASSERT_EQ(clip.numChildren(), 4u);
    // Timeline children in their own order, under what the code added.
    EXPECT_EQ(clip.childAt(0)->name, "a");
    EXPECT_EQ(clip.childAt(1)->name, "b");
    EXPECT_EQ(clip.childAt(2)->name, "c");
    EXPECT_EQ(clip.childAt(3)->name, "code");

    clip.gotoAndStop(4);
    EXPECT_EQ(clip.childByName("b"), nullptr);
    // The local b still holds the removed object, so its address cannot be reused and the
    // comparison with the new child below is reliable.
    EXPECT_EQ(b->parent(), nullptr);
    clip.gotoAndStop(2);
    EXPECT_NE(clip.childByName("b"), b); // coming back into range makes a new one
    EXPECT_EQ(madeB, 2);
    EXPECT_EQ(clip.childByName("a"), a);
}

TEST(MovieClipChildren, AChildTheCodeRemovedStaysAwayWhileInRange) {
    Timeline t;
    t.totalFrames = 3;
    t.children = {childOn(1, 2, "a")};
    MovieClip clip(t);
    // The clip must remember that this child was taken away. Frame 2 is still within 1 to 2, so it
    // is not made again there; leaving the range at frame 3 clears that, and frame 1 makes a new
    // one.
    clip.removeChild(clip.childByName("a"));
    clip.gotoAndStop(2);
    EXPECT_EQ(clip.childByName("a"), nullptr);
    clip.gotoAndStop(3);
    clip.gotoAndStop(1);
    EXPECT_NE(clip.childByName("a"), nullptr);
}

// A handler moves the clip while it is still swapping children. The outer change must notice that
// its frame is outdated and stop, or it would add children of the wrong frame.
TEST(MovieClipChildren, AHandlerThatMovesTheClipWhileItsChildrenChangeLeavesThoseOfTheFrameItChose) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 3;
    t.children = {childOn(1, 1, "a"), childOn(2, 2, "b"), childOn(2, 3, "c")};
    auto clip = std::make_shared<MovieClip>(t);
    clip->stop();
    stage.addChild(clip);
    // Going to frame 2 takes a off the stage, and its handler sends the clip on to frame 3. The
    // clip has to be on a stage for this signal to be raised.
    clip->childByName("a")->onRemovedFromStage.connect([&clip] { clip->gotoAndStop(3); });
    clip->gotoAndStop(2);
    EXPECT_EQ(clip->currentFrame(), 3);
    // Just c belongs to frame 3. Finding b would mean the outer change to frame 2 carried on, and
    // a second c that both changes had placed it.
    ASSERT_EQ(clip->numChildren(), 1u);
    EXPECT_EQ(clip->childAt(0)->name, "c");
    // This a is a new object from the factory without the handler, so the clip stays on frame 1.
    clip->gotoAndStop(1);
    ASSERT_EQ(clip->numChildren(), 1u);
    EXPECT_EQ(clip->childAt(0)->name, "a");
}

TEST(MovieClipChildren, FrameGraphicsAddToTheBaseOnTheirFrameOnly) {
    Timeline t;
    t.totalFrames = 2;
    Shape base, extra;
    base.rect = {0, 0, 10, 10};
    extra.rect = {0, 0, 50, 5};
    t.graphics = {base};
    t.frameGraphics[2] = {extra};
    MovieClip clip(t);
    EXPECT_EQ(clip.graphics.size(), 1u);
    clip.gotoAndStop(2);
    EXPECT_EQ(clip.graphics.size(), 2u);
    // The base reaches x = 10 and the extra shape x = 50, so the joint width is 50 while both are
    // shown.
    EXPECT_DOUBLE_EQ(clip.width(), 50);
    clip.gotoAndStop(1);
    EXPECT_EQ(clip.graphics.size(), 1u);
}

TEST(MovieClipPlayback, StageFramesAdvancePlayingClipsWrappingThenRaiseEnterFrame) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 3;
    auto clip = std::make_shared<MovieClip>(t);
    auto stopped = std::make_shared<MovieClip>(t);
    stopped->stop();
    stage.addChild(clip);
    clip->addChild(stopped);
    std::vector<int> seen;
    // The handler holds a plain pointer, because a shared one stored in the clip's own signal
    // would keep the clip alive for ever.
    clip->onEnterFrame.connect([&seen, c = clip.get()] { seen.push_back(c->currentFrame()); });
    stage.tickFrame();
    stage.tickFrame();
    stage.tickFrame();
    // The first entry is 2 and not 1: the clip moves before the signal is raised. The third tick
    // wraps from 3 to 1.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(stopped->currentFrame(), 1);

    loop.setFrameRate(10);
    loop.advance(1000); // the loop's frame ticks drive the stage
    EXPECT_GE(seen.size(), 12u);
    // Each tick adds one entry and moves one frame, so the count gives the frame: 13 entries would
    // mean 13 % 3 + 1 = 2. This holds without fixing the exact number of ticks.
    EXPECT_EQ(clip->currentFrame(), static_cast<int>(seen.size()) % 3 + 1);
}

TEST(MovieClipPlayback, AClipPlacedByThisStepStartsOnItsFirstFrame) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline inner;
    inner.totalFrames = 3;
    Timeline outer;
    outer.totalFrames = 2;
    outer.children = {{2, 2, [inner] {
                           auto c = std::make_shared<MovieClip>(inner);
                           c->name = "inner";
                           return c;
                       }}};
    auto clip = std::make_shared<MovieClip>(outer);
    stage.addChild(clip);
    stage.tickFrame();
    auto placed = clip->childAs<MovieClip>("inner");
    ASSERT_NE(placed, nullptr);
    // The inner clip was made while the outer one moved to frame 2. Had the same tick reached it
    // too, it would already be on frame 2.
    EXPECT_EQ(placed->currentFrame(), 1);
    stage.tickFrame(); // the outer clip wraps to frame 1 and the inner clip goes
    EXPECT_EQ(clip->childByName("inner"), nullptr);
}

TEST(MovieClipPlayback, AClipWhoseScriptLetsItGoFinishesItsStepWithoutItsChildren) {
    Timeline t;
    t.totalFrames = 2;
    auto clip = std::make_shared<MovieClip>(t);
    auto child = std::make_shared<MovieClip>(t);
    clip->addChild(child);
    std::weak_ptr<MovieClip> watch = clip;
    // The script empties clip during the call, so the step is started through a plain pointer. The
    // clip has to keep itself alive until advanceFrame() returns.
    MovieClip* raw = clip.get();
    clip->addFrameScript(2, [&clip] { clip.reset(); });
    raw->advanceFrame();
    // The hold lasts for the step and no longer: once the call is back, the clip is gone and has
    // released its child, which the test still owns.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->currentFrame(), 1); // no longer the clip's child, so not advanced by it
}

TEST(MovieClipPlayback, AClipTakenOffAndLetGoByAnEarlierClipsScriptMissesItsStep) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 2;
    auto layer = std::make_shared<DisplayObject>();
    stage.addChild(layer);
    auto first = std::make_shared<MovieClip>(t);
    auto second = std::make_shared<MovieClip>(t);
    auto third = std::make_shared<MovieClip>(t);
    layer->addChild(first);
    layer->addChild(second);
    bool secondStepped = false;
    second->addFrameScript(2, [&secondStepped] { secondStepped = true; });
    std::weak_ptr<MovieClip> watch = second;
    // Removing second and dropping the test's pointer releases its last owners in the middle of
    // the stage's walk. The walk must neither touch the dead clip nor step third, which has just
    // taken a place in the same layer.
    first->addFrameScript(2, [&] {
        layer->removeChild(second);
        second.reset();
        layer->addChild(third);
    });
    stage.tickFrame();
    EXPECT_EQ(first->currentFrame(), 2);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(secondStepped);
    EXPECT_EQ(third->currentFrame(), 1); // placed during the step: it moves from the next one on
    stage.tickFrame();
    EXPECT_EQ(third->currentFrame(), 2);
}

// The stage connects to the loop's frames on demand. The test goes through what can change that
// demand: adding and removing a subtree, play and stop, and listeners coming and going.
TEST(MovieClipPlayback, TheStageTakesTheLoopsFramesOnlyWhileAClipPlaysOrAnObjectListens) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 4;
    auto holder = std::make_shared<DisplayObject>();
    auto clip = std::make_shared<MovieClip>(t);
    holder->addChild(clip);
    EXPECT_TRUE(loop.onFrame().empty()) << "an empty stage";
    stage.addChild(holder);
    EXPECT_FALSE(loop.onFrame().empty()) << "a playing clip came deep inside";
    clip->stop();
    EXPECT_TRUE(loop.onFrame().empty()) << "it stopped";
    ListenerToken token = holder->onEnterFrame.connect([] {});
    EXPECT_FALSE(loop.onFrame().empty()) << "an object listens";
    holder->onEnterFrame.disconnect(token);
    EXPECT_TRUE(loop.onFrame().empty());
    clip->play();
    // The clip itself still plays, but it left with its parent, so the stage has to take account
    // of the whole subtree it loses.
    holder->removeFromParent();
    EXPECT_TRUE(loop.onFrame().empty()) << "the playing clip left with its parent";
    auto still = std::make_shared<MovieClip>(Timeline{});
    still->play();
    stage.addChild(still);
    EXPECT_TRUE(loop.onFrame().empty()) << "a clip of one frame has nothing to play";
}

// With the frame rate at 10, frames fall due every 100 ms; the timers of an instant run before its frame.
TEST(MovieClipPlayback, AClipStartedBetweenFramesGetsTheFramesOfAStageThatTookEveryFrame) {
    struct Row {
        const char* what;
        std::int64_t startAt;
        // Puts an empty timer at the same instant ahead of the starting one, so that play() is not
        // the first thing to run there.
        bool timerBeforeAtThatInstant;
        std::int64_t runTo;
        int frame;
    };
    // Frames fall at 100, 200, 300 and so on. A start at 250 moves at 300; a start at 299 also
    // moves at 300, and by 399 the frame at 400 has not come, so the clip is on 2.
    const Row rows[] = {
        {"started between two frames, it moves at the next", 250, false, 300, 2},
        {"started just before a frame, by the next it has moved once", 299, false, 399, 2},
        {"started by a timer at a frame's instant, it moves in that frame", 300, false, 300, 2},
        {"also when another timer of that instant ran first", 300, true, 300, 2},
        {"started at the very start, it moves at 100", 0, false, 100, 2},
    };
    for (const Row& row : rows) {
        EventLoop loop;
        loop.setFrameRate(10);
        Stage stage(loop, 640, 480);
        Timeline t;
        t.totalFrames = 8;
        auto clip = std::make_shared<MovieClip>(t);
        // Stopped before it is added, the clip gives the stage no reason to follow the loop. The
        // connection is made by play(), in the middle of the run, which is the case under test.
        clip->stop();
        stage.addChild(clip);
        if (row.timerBeforeAtThatInstant) {
            loop.setTimeout(row.startAt, [] {});
        }
        loop.setTimeout(row.startAt, [&] { clip->play(); });
        loop.advance(row.runTo);
        EXPECT_EQ(clip->currentFrame(), row.frame) << row.what;
        // Any 200 ms span after these end times holds two frames: from 399 to 599 they are those
        // at 400 and 500.
        loop.advance(200);
        EXPECT_EQ(clip->currentFrame(), row.frame + 2) << row.what << ", two frames on";
    }
}

TEST(MovieClipPlayback, AClipStartedByAnEarlierClipsScriptMovesInTheSameTickAsBefore) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 3;
    auto first = std::make_shared<MovieClip>(t);
    auto later = std::make_shared<MovieClip>(t);
    auto earlier = std::make_shared<MovieClip>(t);
    // The box puts later one level deeper, so the walk must read the play state when it reaches a
    // clip, also inside nested objects, and not collect the playing clips beforehand.
    auto box = std::make_shared<DisplayObject>();
    box->addChild(later);
    later->stop();
    earlier->stop();
    stage.addChild(earlier);
    stage.addChild(first);
    stage.addChild(box);
    first->addFrameScript(2, [&] {
        later->play();
        earlier->play();
    });
    stage.tickFrame();
    EXPECT_EQ(later->currentFrame(), 2) << "later in the tree: reached in this tick";
    EXPECT_EQ(earlier->currentFrame(), 1) << "earlier in the tree: passed already";
    stage.tickFrame();
    EXPECT_EQ(earlier->currentFrame(), 2);
}

TEST(ButtonFrames, UpOverDownFollowThePointerWhileEnabled) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    Timeline t;
    t.totalFrames = 3;
    Shape s;
    // With the button at x = 10 this area covers 10 to 110 on the stage, so the pointer at 20, 20
    // is inside and at 300, 300 outside.
    s.rect = {0, 0, 100, 40};
    s.fill = 0xFF00FF00;
    t.graphics = {s};
    auto button = std::make_shared<Button>(t);
    button->x = 10;
    stage.addChild(button);
    EXPECT_FALSE(button->isPlaying());
    EXPECT_TRUE(button->useHandCursor);
    stage.pointerMove({20, 20});
    EXPECT_EQ(button->currentFrame(), 2);
    stage.pointerDown({20, 20});
    EXPECT_EQ(button->currentFrame(), 3);
    // Released over the button, it returns to the over frame 2; frame 1 comes back when the
    // pointer leaves.
    stage.pointerUp({20, 20});
    EXPECT_EQ(button->currentFrame(), 2);
    stage.pointerMove({300, 300});
    EXPECT_EQ(button->currentFrame(), 1);

    // A disabled button ignores the pointer and no longer asks for the hand cursor, although
    // useHandCursor is still set.
    button->enabled = false;
    stage.pointerMove({20, 20});
    EXPECT_EQ(button->currentFrame(), 1);
    EXPECT_FALSE(stage.handCursorAt({20, 20}));
}

} // namespace
} // namespace vx
