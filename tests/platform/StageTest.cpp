// The stage: hit tests, pointer dispatch and bubbling, clicks, over and out, focus and typing, and the dump.
#include "platform/Stage.h"

#include "platform/EventLoop.h"
#include "platform/MovieClip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Feeds pointer, key, text and frame input straight into a stage, without a window, and records
// which objects hear it. Small helpers build the tree: a box gets a drawn rectangle as its hit
// area, a field a fixed text box. Pointer input goes from a stage position to the deepest object
// hit and then up through its parents, whereas a frame tick visits parents before their children.
// Objects are held by shared pointers, and two tests drop theirs inside a listener to see that the
// running delivery keeps the object alive.
std::shared_ptr<DisplayObject> boxNamed(const std::string& name, double x, double y, double w, double h) {
    auto o = std::make_shared<DisplayObject>();
    o->name = name;
    o->x = x;
    o->y = y;
    Shape s;
    s.rect = {0, 0, w, h};
    s.fill = 0xFF336699;
    o->graphics.push_back(s);
    return o;
}

// The fixed box of 100 by 20 gives a field an area to press even while it has no text: one placed
// at y 50 takes a press at y 55.
TextPtr fieldNamed(const std::string& name, double x, double y, bool input) {
    auto f = std::make_shared<TextField>();
    f->name = name;
    f->x = x;
    f->y = y;
    f->boxWidth = 100;
    f->boxHeight = 20;
    f->input = input;
    return f;
}

class StageTest : public ::testing::Test {
protected:
    // Must stay above the stage, which is built with it: members are created in this order and
    // destroyed in reverse.
    EventLoop loop;
    Stage stage{loop, 640, 480};
    std::vector<std::string> log;

    // An entry reads listener, event, target, so "page click button" means that the page heard a
    // click whose target was the button.
    void listen(const DisplayPtr& o) {
        // By name, not by pointer: a listener holding its own object would keep it alive for ever.
        std::string n = o->name;
        // The word is kept as a bare pointer, which holds up because string literals are passed
        // in.
        auto note = [this, n](const char* what) {
            return [this, n, what](const PointerEvent& e) {
                log.push_back(n + " " + what + " " + e.target->name);
            };
        };
        o->onMouseDown.connect(note("down"));
        o->onMouseUp.connect(note("up"));
        o->onClick.connect(note("click"));
        o->onMouseOver.connect(note("over"));
        o->onMouseOut.connect(note("out"));
    }
};

TEST_F(StageTest, HitsGoThroughMovedAndScaledParentsToTheDeepestObject) {
    auto page = boxNamed("page", 100, 50, 200, 100);
    // With these scales the page covers x 100 to 500 (200 * 2) and y 50 to 100 (100 * 0.5) on the
    // stage.
    page->scaleX = 2;
    page->scaleY = 0.5;
    auto inner = boxNamed("inner", 10, 20, 30, 40); // on the stage: x 120..180, y 60..80
    page->addChild(inner);
    stage.addChild(page);
    struct Row {
        Point p;
        std::string target;
    };
    // The points lie just inside or outside an edge: 181 is past the inner box and falls to the
    // page, 501 is past the page as well. An empty name stands for no hit.
    const std::vector<Row> rows = {
        {{130, 70}, "inner"}, {{179, 79}, "inner"}, {{181, 70}, "page"}, {{120, 59}, "page"},
        {{499, 99}, "page"},  {{501, 70}, ""},      {{99, 60}, ""},
    };
    for (const auto& row : rows) {
        DisplayPtr hit = stage.hitTarget(row.p);
        EXPECT_EQ(hit ? hit->name : "", row.target) << "at " << row.p.x << "," << row.p.y;
    }
}

TEST_F(StageTest, PointerFlagsAndVisibilityDecideTheTarget) {
    auto page = boxNamed("page", 0, 0, 300, 300);
    auto inner = boxNamed("inner", 0, 0, 100, 100);
    auto cover = boxNamed("cover", 0, 0, 50, 50);
    page->addChild(inner);
    // Added after inner, so it lies on top and wins where the two overlap.
    page->addChild(cover);
    stage.addChild(page);
    EXPECT_EQ(stage.hitTarget({10, 10}), cover);
    cover->mouseEnabled = false; // the pointer passes through it
    EXPECT_EQ(stage.hitTarget({10, 10}), inner);
    inner->visible = false;
    EXPECT_EQ(stage.hitTarget({10, 10}), page);
    // Shown again so that mouseChildren alone explains the next result: the page answers in place
    // of its children.
    inner->visible = true;
    page->mouseChildren = false;
    EXPECT_EQ(stage.hitTarget({10, 10}), page);
    page->mouseChildren = true;
    page->clip = Rect{0, 0, 5, 5}; // a mask cuts the hit area too
    EXPECT_EQ(stage.hitTarget({10, 10}), nullptr);
    // The cover spans this point too, but its mouseEnabled is still false, so inner is found.
    EXPECT_EQ(stage.hitTarget({2, 2}), inner);
    page->clip.reset();
    // A scale of 0 cannot be inverted, so no stage point maps into the page; the page and its
    // children must count as missed.
    page->scaleX = 0;
    EXPECT_EQ(stage.hitTarget({10, 10}), nullptr);
}

TEST_F(StageTest, DownUpAndClickBubbleFromTheTargetToTheStage) {
    auto page = boxNamed("page", 0, 0, 300, 300);
    auto button = boxNamed("button", 10, 10, 50, 50);
    page->addChild(button);
    stage.addChild(page);
    stage.name = "stage";
    listen(button);
    listen(page);
    int stageClicks = 0;
    stage.onClick.connect([&](const PointerEvent& e) {
        ++stageClicks;
        EXPECT_EQ(e.target, button.get());
        // The local point is in the target's coordinates, 20 - 10 = 10, although this listener
        // sits on the stage.
        EXPECT_DOUBLE_EQ(e.local.x, 10);
        EXPECT_DOUBLE_EQ(e.stage.x, 20);
    });
    // No move came first, so the press itself has to bring the pointer over the button before it
    // reports the down.
    stage.pointerDown({20, 20});
    stage.pointerUp({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"button over button", "page over button", "button down button",
                                             "page down button", "button up button", "page up button",
                                             "button click button", "page click button"}));
    EXPECT_EQ(stageClicks, 1);
}

TEST_F(StageTest, AClickNeedsThePressAndTheReleaseOnTheSameObject) {
    auto page = boxNamed("page", 0, 0, 300, 300);
    auto a = boxNamed("a", 0, 0, 50, 50);
    auto b = boxNamed("b", 100, 0, 50, 50);
    page->addChild(a);
    page->addChild(b);
    stage.addChild(page);
    int clicks = 0;
    // Listens on the common parent, which would hear a click on either child by bubbling.
    page->onClick.connect([&](const PointerEvent&) { ++clicks; });
    stage.pointerDown({10, 10});
    stage.pointerUp({110, 10}); // pressed on a, released on b
    EXPECT_EQ(clicks, 0);
    // In button mode the page stands in for its children, so a press over a and a release over b
    // share one target.
    page->buttonMode = true; // as one button, both are within it
    stage.pointerDown({10, 10});
    stage.pointerUp({110, 10});
    EXPECT_EQ(clicks, 1);
    stage.pointerDown({10, 10});
    stage.pointerUp({600, 400}); // released outside
    EXPECT_EQ(clicks, 1);
}

TEST_F(StageTest, OverAndOutReachOnlyTheObjectsThePointerEntersOrLeaves) {
    auto button = boxNamed("button", 0, 0, 100, 50);
    auto label = boxNamed("label", 0, 0, 50, 50);
    auto lamp = boxNamed("lamp", 50, 0, 50, 50);
    button->addChild(label);
    button->addChild(lamp);
    stage.addChild(button);
    listen(button);
    listen(label);
    listen(lamp);
    stage.pointerMove({10, 10});
    stage.pointerMove({60, 10}); // from one child to the other: the button itself hears nothing
    // Leaves label, lamp and button behind: out goes to the lamp and then to the button, innermost
    // first as over does, with the lamp as target in both entries.
    stage.pointerMove({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"label over label", "button over label", "label out label",
                                             "lamp over lamp", "lamp out lamp", "button out lamp"}));
}

TEST_F(StageTest, APageRemovedInsideItsOwnHandlerStaysAliveUntilItReturns) {
    auto page = boxNamed("page", 0, 0, 300, 300);
    auto button = boxNamed("button", 10, 10, 50, 50);
    page->addChild(button);
    stage.addChild(page);
    // Watches the page without owning it; a shared pointer captured by a listener would keep it
    // alive and defeat the test.
    std::weak_ptr<DisplayObject> watch = page;
    std::vector<std::string> seen;
    // The button is captured as a raw pointer because a shared one inside its own listener would
    // form a cycle.
    button->onClick.connect([&, raw = button.get()](const PointerEvent&) {
        stage.removeChild(watch.lock().get());
        page.reset(); // the test's own reference goes too: only the dispatch holds the page now
        // Only the page has left the stage. The button is still its child, so the parent link must
        // still lead to a living page.
        seen.push_back(raw->parent() ? raw->parent()->name : "none");
    });
    // From here the page's child list is what keeps the button alive.
    button.reset();
    watch.lock()->onClick.connect(
        [&](const PointerEvent&) { seen.push_back(watch.expired() ? "gone" : "alive"); });
    stage.pointerDown({20, 20});
    stage.pointerUp({20, 20});
    EXPECT_EQ(seen, (std::vector<std::string>{"page", "alive"}));
    // This also requires that the stage keep no owning reference to the object last pressed or
    // hovered once the dispatch is over.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(stage.numChildren(), 0u);
}

TEST_F(StageTest, EnterFrameReachesOnlyListenersStillOnStageAndOneRemovingItsOwnObjectIsSafe) {
    auto first = boxNamed("first", 0, 0, 10, 10);
    auto second = boxNamed("second", 0, 0, 10, 10);
    auto quiet = boxNamed("quiet", 0, 0, 10, 10);
    stage.addChild(first);
    first->addChild(quiet);
    stage.addChild(second);
    std::weak_ptr<DisplayObject> watchFirst = first;
    std::weak_ptr<DisplayObject> watchSecond = second;
    std::vector<std::string> seen;
    int frame = 0;
    first->onEnterFrame.connect([&] {
        seen.push_back("first");
        if (++frame == 1) {
            // A listener connected now on an object that had none hears from the next frame.
            quiet->onEnterFrame.connect([&] { seen.push_back("quiet"); });
        } else if (frame == 3) {
            // Gives up the tree's reference and then the test's own while this object's listener
            // is running, so the delivery has to hold the object until the lambda returns. Its
            // child quiet leaves the stage with it and is not heard in this frame either.
            watchFirst.lock()->removeFromParent();
            first.reset();
            watchSecond.lock()->removeFromParent();
            second.reset();
        }
    });
    second->onEnterFrame.connect([&] { seen.push_back("second"); });

    stage.tickFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    seen.clear();
    stage.tickFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "quiet", "second"}));
    seen.clear();
    stage.tickFrame();
    // Both objects went inside the first one's listener, so the second hears nothing and the first
    // outlived its own delivery.
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(watchFirst.expired());
    EXPECT_TRUE(watchSecond.expired());
    EXPECT_EQ(stage.numChildren(), 0u);
}

TEST_F(StageTest, EnterFrameFollowsTheTreeAsItStandsAtEachTick) {
    auto a = boxNamed("a", 0, 0, 10, 10);
    auto b = boxNamed("b", 0, 0, 10, 10);
    auto c = boxNamed("c", 0, 0, 10, 10);
    stage.addChild(a);
    stage.addChild(b);
    a->addChild(c);
    std::vector<std::string> seen;
    auto hear = [&seen](const DisplayPtr& o) {
        std::string n = o->name;
        o->onEnterFrame.connect([&seen, n] { seen.push_back(n); });
    };
    hear(a);
    hear(b);
    hear(c);
    // Clears the record before each tick and returns a copy, so every expectation sees one frame
    // alone.
    auto tick = [&] {
        seen.clear();
        stage.tickFrame();
        return seen;
    };
    using Heard = std::vector<std::string>;
    // Siblings follow their depth, and a child comes directly after its parent: a, its child c,
    // then b.
    EXPECT_EQ(tick(), (Heard{"a", "c", "b"}));
    // Nothing changed since the last tick, so the same order must come out again.
    EXPECT_EQ(tick(), (Heard{"a", "c", "b"}));
    // The object is already a child of the stage, so this moves it; were it added a second time,
    // it would be heard twice.
    stage.addChildAt(b, 0); // a new depth under the same parent
    EXPECT_EQ(tick(), (Heard{"b", "a", "c"}));
    // Adding c to b must also take it away from a, without a separate removal.
    b->addChild(c); // under another parent
    EXPECT_EQ(tick(), (Heard{"b", "c", "a"}));
    a->onEnterFrame.disconnectAll();
    EXPECT_EQ(tick(), (Heard{"b", "c"}));
    c->removeFromParent();
    EXPECT_EQ(tick(), (Heard{"b"}));
    hear(a);
    // While off the stage, c kept its listener, so putting it back in the tree is enough for it to
    // be heard, now after a.
    a->addChild(c);
    EXPECT_EQ(tick(), (Heard{"b", "a", "c"}));
}

TEST_F(StageTest, AClickFocusesAnInputFieldAndTypingGoesThere) {
    auto page = boxNamed("page", 0, 0, 640, 480);
    auto label = fieldNamed("label_txt", 0, 0, false);
    auto name = fieldNamed("name_txt", 0, 50, true);
    auto secret = fieldNamed("secret_txt", 0, 100, true);
    secret->password = true;
    page->addChild(label);
    page->addChild(name);
    page->addChild(secret);
    stage.addChild(page);

    stage.textInput("lost"); // no focus yet
    stage.pointerDown({10, 55});
    stage.pointerUp({10, 55});
    EXPECT_EQ(stage.focus(), name);
    int changes = 0;
    name->onChange.connect([&] { ++changes; });
    stage.textInput("Ив");
    // Moves the caret back by one character, not one byte, so the next letter lands between the
    // two Cyrillic ones. Left and Return do not count as changes, hence two in all.
    stage.keyDown("Left");
    stage.textInput("a");
    stage.keyDown("Return");
    EXPECT_EQ(name->text(), "Иaв");
    EXPECT_EQ(changes, 2);

    stage.keyDown("Tab");
    EXPECT_EQ(stage.focus(), secret);
    stage.textInput("пароль");
    // Removes one whole character, which takes two bytes in UTF-8. Five letters remain, and the
    // mask shows one star for each.
    stage.keyDown("BackSpace");
    EXPECT_EQ(secret->text(), "парол");
    EXPECT_EQ(secret->displayText(), "*****");
    stage.keyDown("Tab"); // wraps to the first input field; the static text is skipped
    EXPECT_EQ(stage.focus(), name);

    // The point is within the static label's box, which cannot take the focus, so the field loses
    // it and the text typed next goes nowhere.
    stage.pointerDown({10, 5}); // a press elsewhere takes the focus away
    EXPECT_EQ(stage.focus(), nullptr);
    stage.textInput("x");
    EXPECT_EQ(label->text(), "");

    stage.setFocus(name);
    page->removeChild(name);
    EXPECT_EQ(stage.focus(), nullptr); // a field off the stage has no focus
}

TEST_F(StageTest, KeysGoToTheFocusedFieldElseToTheKeyListenersAndReleasesAlways) {
    auto name = fieldNamed("name_txt", 0, 50, true);
    stage.addChild(name);
    std::vector<std::string> downs;
    std::vector<std::string> ups;
    int returns = 0;
    stage.onKeyDown.connect([&](const std::string& k) { downs.push_back(k); });
    stage.onKeyUp.connect([&](const std::string& k) { ups.push_back(k); });
    name->onReturn.connect([&] { ++returns; });

    stage.keyDown("7");
    stage.keyDown("Return");
    stage.keyUp("7");
    EXPECT_EQ(downs, (std::vector<std::string>{"7", "Return"})) << "no field has the focus";
    EXPECT_EQ(returns, 0);

    stage.setFocus(name);
    stage.keyDown("7");
    stage.keyDown("Return");
    // This key was never pressed here, yet its release is passed on: keyUp asks neither for a
    // focus nor for an earlier press.
    stage.keyUp("8");
    EXPECT_EQ(downs.size(), 2u) << "the focused field takes the keys";
    EXPECT_EQ(returns, 1) << "Return in the focused field";
    EXPECT_EQ(ups, (std::vector<std::string>{"7", "8"})) << "releases go out with or without a focus";
}

TEST_F(StageTest, HandCursorFollowsTheObjectOrItsParents) {
    auto button = boxNamed("button", 0, 0, 100, 50);
    auto label = boxNamed("label", 0, 0, 50, 50);
    button->addChild(label);
    stage.addChild(button);
    EXPECT_FALSE(stage.handCursorAt({10, 10}));
    // The flag is set on the button while the point hits the label, so the answer has to be looked
    // up through the parents of the object hit.
    button->useHandCursor = true;
    EXPECT_TRUE(stage.handCursorAt({10, 10}));
    EXPECT_FALSE(stage.handCursorAt({300, 300}));
}

TEST_F(StageTest, ADisabledButtonSwallowsThePointer) {
    auto page = boxNamed("page", 0, 0, 300, 300);
    Timeline t;
    Shape s;
    s.rect = {0, 0, 50, 50};
    s.fill = 0xFFFFFFFF;
    // The timeline's drawing is what gives the button its hit area.
    t.graphics = {s};
    auto button = std::make_shared<Button>(t);
    button->name = "button";
    page->addChild(button);
    stage.addChild(page);
    listen(page);
    // A disabled button remains the target and hides the page from the pointer. Press, release and
    // click do not bubble from it, while the over event still reaches the page.
    button->enabled = false;
    stage.pointerDown({10, 10});
    stage.pointerUp({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"page over button"}));
    EXPECT_EQ(stage.hitTarget({10, 10}), button);
}

TEST_F(StageTest, DumpShowsEveryObjectOnOneLine) {
    Timeline t;
    t.totalFrames = 3;
    // The label stands on frame 2, but it also names the frames after it until another label
    // begins, so the dump at frame 3 still shows f1.
    t.labels = {{"f1", 2}};
    auto screen = std::make_shared<MovieClip>(t);
    screen->name = "screen_mc";
    screen->gotoAndStop(3);
    screen->x = 12.5;
    // Without a name it appears in the dump as #0, the first child of its parent.
    auto unnamed = std::make_shared<DisplayObject>();
    unnamed->visible = false;
    auto text = fieldNamed("message_txt", 0, 300, false);
    // The line break and the quotes must come out escaped, or one object would spread over two
    // lines.
    text->setText("LINE 1\nLINE \"2\"");
    auto secret = fieldNamed("secret_txt", 0, 0, true);
    secret->password = true;
    secret->setText("abc");
    screen->addChild(unnamed);
    screen->addChild(text);
    stage.addChild(screen);
    stage.addChild(secret);
    // Each path starts below the stage, and a parent's line comes before those of its children.
    // Passwords are printed masked, so "abc" becomes three stars.
    EXPECT_EQ(stage.dump(), "screen_mc clip frame=3 label=\"f1\" visible x=12.5 y=0\n"
                            "screen_mc/#0 sprite hidden x=0 y=0\n"
                            "screen_mc/message_txt text visible x=0 y=300 text=\"LINE 1\\nLINE \\\"2\\\"\"\n"
                            "secret_txt text visible x=0 y=0 text=\"***\"\n");
}

TEST_F(StageTest, DestroyingTheStageTakesItsChildrenOff) {
    auto page = boxNamed("page", 0, 0, 10, 10);
    int removed = 0;
    page->onRemovedFromStage.connect([&] { ++removed; });
    {
        // Declared before the stage so that the loop outlives it.
        EventLoop local;
        Stage temporary(local, 100, 100);
        temporary.addChild(page);
        local.setFrameRate(10);
    }
    // The test still owns the page, so it outlives the stage. It must hear of its removal once and
    // be left with no pointer to the destroyed parent.
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(page->parent(), nullptr);
}

} // namespace
} // namespace vx
