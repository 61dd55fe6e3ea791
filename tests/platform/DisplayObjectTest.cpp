// The display tree: parenting and depth order, paths, bounds and sizes, transforms and stage notifications.
#include "platform/DisplayObject.h"

#include "platform/EventLoop.h"
#include "platform/Stage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vx {
namespace {

DisplayPtr named(const std::string& name) {
    auto o = std::make_shared<DisplayObject>();
    o->name = name;
    return o;
}

// The offset goes into the shape's rectangle, while the object's own x and y stay untouched for
// the tests to set. The fill matters as well: a shape with neither fill nor outline cannot be hit.
DisplayPtr box(double x, double y, double w, double h) {
    auto o = std::make_shared<DisplayObject>();
    Shape s;
    s.rect = {x, y, w, h};
    s.fill = 0xFF808080;
    o->graphics.push_back(s);
    return o;
}

// Lists the children from the bottom to the top, the order in which childAt counts them.
std::vector<std::string> namesOf(const DisplayObject& o) {
    std::vector<std::string> out;
    for (const auto& c : o.children()) {
        out.push_back(c->name);
    }
    return out;
}

TEST(DisplayTree, AddingMovesFromTheOldParentAndKeepsDepthOrder) {
    auto a = named("a"), b = named("b");
    auto x = named("x"), y = named("y"), z = named("z");
    a->addChild(x);
    a->addChild(y);
    a->addChildAt(z, 0);
    EXPECT_EQ(namesOf(*a), (std::vector<std::string>{"z", "x", "y"}));
    a->addChild(z); // re-adding moves it to the top
    EXPECT_EQ(namesOf(*a), (std::vector<std::string>{"x", "y", "z"}));
    b->addChild(x);
    EXPECT_EQ(namesOf(*a), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(x->parent(), b.get());
    b->addChildAt(y, 99); // past the end goes on top
    EXPECT_EQ(namesOf(*b), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(a->childIndex(z.get()), 0);
    EXPECT_EQ(a->childIndex(x.get()), -1);
    EXPECT_EQ(b->childAt(1), y);
    // An index past the end gives null here, while addChildAt takes such an index as the top.
    EXPECT_EQ(b->childAt(2), nullptr);
}

TEST(DisplayTree, RemovingAnAbsentChildIsHarmless) {
    auto a = named("a"), b = named("b"), x = named("x");
    b->addChild(x);
    // x belongs to b, so a must not detach it: the removal has to go by the actual parent, not
    // just by the object handed in.
    a->removeChild(x);
    a->removeChild(nullptr);
    a->removeChildAt(5);
    EXPECT_EQ(x->parent(), b.get());
    EXPECT_EQ(b->numChildren(), 1u);
    x->removeFromParent();
    x->removeFromParent();
    EXPECT_EQ(x->parent(), nullptr);
    EXPECT_EQ(b->numChildren(), 0u);
}

TEST(DisplayTree, PlacingAnObjectInsideItselfThrows) {
    auto a = named("a"), b = named("b");
    a->addChild(b);
    // A circle would leave every walk up the parents without an end. The last check makes sure
    // that a refused call changes nothing.
    EXPECT_THROW(b->addChild(a), std::invalid_argument);
    EXPECT_THROW(a->addChild(a), std::invalid_argument);
    EXPECT_THROW(a->addChild(nullptr), std::invalid_argument);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(DisplayTree, FindFollowsNamesAlongAPath) {
    auto root = named("root"), screen = named("screen_mc"), frame = named("page_frame_mc");
    root->addChild(screen);
    screen->addChild(frame);
    screen->addChild(named("page_frame_mc")); // a later namesake is not found
    // Each part of the path is looked up among the direct children of the object found before it,
    // and the lowest namesake wins.
    EXPECT_EQ(root->find("screen_mc/page_frame_mc"), frame);
    EXPECT_EQ(root->childByName("screen_mc"), screen);
    EXPECT_EQ(root->find("screen_mc/missing"), nullptr);
    EXPECT_EQ(root->find("missing/page_frame_mc"), nullptr);
    // An empty path finds nothing; it does not stand for the object itself.
    EXPECT_EQ(root->find(""), nullptr);
    EXPECT_TRUE(root->contains(frame.get()));
    EXPECT_FALSE(frame->contains(root.get()));
}

TEST(DisplayTree, SizeComesFromTheTransformedBoundsOfVisibleChildren) {
    auto parent = named("p");
    auto left = box(0, 0, 10, 20);
    auto right = box(0, 0, 10, 10);
    right->x = 40;
    right->y = 5;
    right->scaleX = 2;
    parent->addChild(left);
    parent->addChild(right);
    // left covers 0 to 10; right starts at 40 and is 10 * 2 wide, so it ends at 60. In height
    // right covers 5 to 15, inside left's 0 to 20.
    EXPECT_DOUBLE_EQ(parent->width(), 60);
    EXPECT_DOUBLE_EQ(parent->height(), 20);
    right->visible = false;
    EXPECT_DOUBLE_EQ(parent->width(), 10);
    right->visible = true;

    // The scale is worked out from the unscaled size: 120 / 60 gives 2, and below 10 / 20 gives
    // 0.5.
    parent->setWidth(120);
    EXPECT_DOUBLE_EQ(parent->scaleX, 2);
    EXPECT_DOUBLE_EQ(parent->width(), 120);
    parent->setHeight(10);
    EXPECT_DOUBLE_EQ(parent->scaleY, 0.5);

    // The content of 60 by 20 is cut to the clip. Local bounds leave out the object's own scale,
    // so the factors 2 and 0.5 set above do not show.
    parent->clip = Rect{0, 0, 30, 8};
    EXPECT_DOUBLE_EQ(parent->localBounds().width, 30);
    EXPECT_DOUBLE_EQ(parent->localBounds().height, 8);

    auto empty = named("e");
    empty->setWidth(50); // nothing drawn: nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX, 1);
    EXPECT_DOUBLE_EQ(empty->width(), 0);
}

TEST(DisplayTree, PositionsStayExactlyAsSet) {
    auto o = named("o");
    o->x = 0.1;
    o->y = -12.345;
    // EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ would let a tiny rounding error pass, and positions
    // must come back bit for bit.
    EXPECT_EQ(o->x, 0.1);
    EXPECT_EQ(o->y, -12.345);
}

TEST(DisplayTree, TransformsGoThroughMovedAndScaledParents) {
    auto outer = named("outer"), inner = named("inner");
    outer->x = 100;
    outer->y = 50;
    outer->scaleX = 2;
    outer->scaleY = 3;
    inner->x = 10;
    inner->y = 10;
    outer->addChild(inner);
    // The inner offset is added first, 5 + 10 = 15, then the outer scale and offset apply: x is
    // 100 + 2 * 15 = 130 and y is 50 + 3 * 15 = 95. Scaling before adding the inner offset would
    // give other numbers.
    Point g = inner->localToGlobal({5, 5});
    EXPECT_DOUBLE_EQ(g.x, 100 + 2 * 15);
    EXPECT_DOUBLE_EQ(g.y, 50 + 3 * 15);
    Point back = inner->globalToLocal(g);
    EXPECT_DOUBLE_EQ(back.x, 5);
    EXPECT_DOUBLE_EQ(back.y, 5);
}

TEST(DisplayTree, HitTestCoversShapesByKindAndVisibleChildren) {
    struct Row {
        Shape::Kind kind;
        Rect rect;
        Point p;
        bool hit;
    };
    // The right edge is outside: x of 10 misses a rectangle from 0 to 10. The ellipse's point lies
    // in its rectangle but not in its curve: (0.5 - 5) / 5 is -0.9, and 0.81 + 0.81 is more than
    // 1. A line has no area, so it is hit within some distance: 0.4 is near enough, 3 is not.
    const std::vector<Row> rows = {
        {Shape::Kind::Rect, {0, 0, 10, 10}, {9, 9}, true},
        {Shape::Kind::Rect, {0, 0, 10, 10}, {10, 5}, false},
        {Shape::Kind::Ellipse, {0, 0, 10, 10}, {5, 5}, true},
        {Shape::Kind::Ellipse, {0, 0, 10, 10}, {0.5, 0.5}, false},
        {Shape::Kind::Line, {0, 0, 10, 0}, {5, 0.4}, true},
        {Shape::Kind::Line, {0, 0, 10, 0}, {5, 3}, false},
    };
    for (const auto& row : rows) {
        DisplayObject o;
        Shape s;
        s.kind = row.kind;
        s.rect = row.rect;
        // Both colours are set so that every kind counts as drawn, whichever of the two it uses.
        s.fill = s.stroke = 0xFF000000;
        o.graphics.push_back(s);
        EXPECT_EQ(o.hitTest(row.p), row.hit)
            << "kind " << static_cast<int>(row.kind) << " at " << row.p.x << "," << row.p.y;
    }
    DisplayObject undrawn;
    undrawn.graphics.push_back(Shape{}); // neither filled nor outlined: bounds only
    EXPECT_FALSE(undrawn.hitTest({1, 1}));

    auto parent = named("p");
    auto child = box(0, 0, 10, 10);
    parent->addChild(child);
    EXPECT_TRUE(parent->hitTest({5, 5}));
    child->visible = false;
    EXPECT_FALSE(parent->hitTest({5, 5}));
    child->visible = true;
    // A scale of 0 cannot be inverted, so no point can be carried back into the child. Even a
    // point on the flattened line misses.
    parent->scaleY = 0; // flattened: nothing inside can be hit
    EXPECT_FALSE(child->hitTest({5, 0}));
}

TEST(DisplayTree, StageNotificationsReachTheWholeSubtreeOnce) {
    EventLoop loop;
    Stage stage(loop, 640, 480);
    auto page = named("page"), inner = named("inner");
    page->addChild(inner);
    std::vector<std::string> log;
    for (const auto& o : {page, inner}) {
        // The name is copied into the listener because o is gone after its round of the loop,
        // while the listener fires much later.
        o->onAddedToStage.connect([&log, n = o->name] { log.push_back("+" + n); });
        o->onRemovedFromStage.connect([&log, n = o->name] { log.push_back("-" + n); });
    }
    stage.addChild(page);
    stage.addChildAt(page, 0); // a new depth only
    EXPECT_TRUE(inner->onStage());
    EXPECT_EQ(inner->stage(), &stage);
    auto other = named("other");
    stage.addChild(other);
    // other is on the stage already, so page leaves and enters again: "-page", "-inner", "+page",
    // "+inner". other itself has no listeners and never shows in the log.
    other->addChild(page); // a move within the stage is a removal and an addition
    stage.removeChild(other);
    EXPECT_FALSE(inner->onStage());
    page->removeFromParent(); // off the stage already: nothing more
    // In each group the parent is told before its child, on the way in and on the way out.
    EXPECT_EQ(log, (std::vector<std::string>{"+page", "+inner", "-page", "-inner", "+page", "+inner", "-page",
                                             "-inner"}));
}

TEST(DisplayTree, ChildrenOutlivingTheirParentForgetIt) {
    auto child = named("c");
    {
        // The inner block ends the parent's life while the test still holds the child. parent()
        // hands out a plain pointer, so it has to be cleared or it would point to a destroyed
        // object.
        auto parent = named("p");
        parent->addChild(child);
    }
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_FALSE(child->onStage());
}

} // namespace
} // namespace vx
