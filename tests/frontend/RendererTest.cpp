// The renderer draws the tree's shapes, clips, alpha, scale and text onto the software renderer.
#include "frontend/Renderer.h"
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "platform/EventLoop.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <sstream>

namespace {

using vx::Color;
using vx::Shape;

// Small trees of shapes and text fields are drawn into memory and judged by single pixels, by
// counts of inked pixels or by comparing two whole pictures. The fixture supplies a 200 x 100
// stage and a canvas; its helpers hang objects on the stage, and a test must draw before it reads
// pixels. Later tests wrap an SDL software renderer themselves to read the renderer's counters,
// which tell how much work a frame took. Those tests end the wrapper's life before they destroy
// the SDL renderer and its surface.
constexpr Color RED = 0xFFFF0000;
constexpr Color WHITE = 0xFFFFFFFF;
constexpr Color BLACK = 0xFF000000;

std::string hex(Color c) {
    std::ostringstream out;
    // Padding to eight digits keeps the alpha in view: 0x80FF is printed as 0x000080FF. The width
    // holds for the next value written and no longer, so it is set right before the colour.
    out << "0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << c;
    return out.str();
}

// The stroke's default of 0 has no alpha, so a shape has no outline unless one is asked for.
// Radius, text and alignment are not parameters; tests set them on the returned shape.
Shape shape(Shape::Kind kind, vx::Rect rect, Color fill, Color stroke = 0, double strokeWidth = 1) {
    Shape s;
    s.kind = kind;
    s.rect = rect;
    s.fill = fill;
    s.stroke = stroke;
    s.strokeWidth = strokeWidth;
    return s;
}

class RendererTest : public ::testing::Test {
protected:
    // Objects added later are drawn over earlier ones. The pointer is handed back so that a test
    // can move, hide or remove the object between two draws.
    vx::DisplayPtr add(vx::DisplayObject& parent, std::vector<Shape> graphics) {
        auto o = std::make_shared<vx::DisplayObject>();
        o->graphics = std::move(graphics);
        parent.addChild(o);
        return o;
    }

    std::shared_ptr<vx::TextField> addField(const std::string& text, vx::Rect box) {
        auto f = std::make_shared<vx::TextField>();
        f->x = box.x;
        f->y = box.y;
        f->boxWidth = box.width;
        f->boxHeight = box.height;
        vx::TextFormat format;
        format.size = 16;
        format.color = WHITE;
        f->setFormat(format);
        f->setText(text);
        stage.addChild(f);
        return f;
    }

    Color at(int x, int y) {
        canvas.draw(stage);
        return canvas.pixel(x, y);
    }

    // Pixels in the rectangle that differ from the background.
    int inked(int x0, int y0, int x1, int y1) {
        int n = 0;
        // The right and bottom bounds are exclusive, so adjoining rectangles share no pixel. This
        // reads the picture as last drawn and does not draw by itself.
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += canvas.pixel(x, y) != vx::Renderer::BACKGROUND ? 1 : 0;
            }
        }
        return n;
    }

    vx::EventLoop loop;
    // The stage is built on the loop and the canvas on the fonts, so each is declared after what
    // it uses and destroyed before it.
    vx::Stage stage{loop, 200, 100};
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas{fonts};
};

TEST_F(RendererTest, RectsLandOnTheirPixelsThroughTranslateAndScale) {
    auto parent = add(stage, {});
    parent->x = 10;
    parent->y = 20;
    parent->scaleX = 2;
    parent->scaleY = 3;
    auto child = add(*parent, {shape(Shape::Kind::Rect, {1, 1, 10, 5}, RED)});
    child->x = 5;
    canvas.draw(stage);
    // Child rect spans stage x 10 + 2 * (5 + 1) = 22 .. 42 and y 20 + 3 * 1 = 23 .. 38.
    struct Row {
        // The first two points are the opposite corners just inside the rectangle; the other four
        // each lie one pixel beyond one of its edges. A shift or a rounding error of a single
        // pixel therefore fails.
        int x, y;
        Color expected;
    } rows[] = {{22, 23, RED},   {41, 37, RED},   {21, 23, BLACK},
                {42, 30, BLACK}, {30, 22, BLACK}, {30, 38, BLACK}};
    for (const Row& r : rows) {
        EXPECT_EQ(hex(canvas.pixel(r.x, r.y)), hex(r.expected)) << "at " << r.x << "," << r.y;
    }
    EXPECT_EQ(canvas.width(), 200);
    EXPECT_EQ(canvas.height(), 100);
}

TEST_F(RendererTest, ClipsIntersectDownTheTree) {
    auto outer = add(stage, {});
    outer->clip = vx::Rect{0, 0, 50, 50};
    auto inner = add(*outer, {shape(Shape::Kind::Rect, {0, 0, 200, 100}, RED)});
    inner->x = 10;
    // Cut by the outer clip, which ends at 50, what stays visible is 25 .. 50 on both axes, though
    // the red shape itself is far larger.
    inner->clip = vx::Rect{15, 25, 100, 100}; // stage 25.. from the child's own origin at x 10
    auto sibling = add(stage, {shape(Shape::Kind::Rect, {150, 0, 10, 10}, WHITE)});
    canvas.draw(stage);
    EXPECT_EQ(hex(canvas.pixel(25, 25)), hex(RED));
    EXPECT_EQ(hex(canvas.pixel(49, 49)), hex(RED));
    EXPECT_EQ(hex(canvas.pixel(24, 30)), hex(BLACK));
    EXPECT_EQ(hex(canvas.pixel(30, 24)), hex(BLACK));
    EXPECT_EQ(hex(canvas.pixel(50, 30)), hex(BLACK));
    EXPECT_EQ(hex(canvas.pixel(30, 50)), hex(BLACK));
    // A clip ends with its subtree.
    EXPECT_EQ(hex(canvas.pixel(155, 5)), hex(WHITE));
}

TEST_F(RendererTest, AlphaMultipliesDownTheTreeAndHiddenObjectsAreSkipped) {
    auto parent = add(stage, {});
    parent->alpha = 0.5;
    auto child = add(*parent, {shape(Shape::Kind::Rect, {0, 0, 20, 20}, WHITE)});
    child->alpha = 0.5;
    auto hidden = add(stage, {shape(Shape::Kind::Rect, {50, 0, 20, 20}, WHITE)});
    hidden->visible = false;
    auto hiddenParent = add(stage, {});
    hiddenParent->visible = false;
    // The child is visible in its own right; its parent's flag alone must keep it off the picture.
    add(*hiddenParent, {shape(Shape::Kind::Rect, {100, 0, 20, 20}, WHITE)});
    canvas.draw(stage);
    Color grey = canvas.pixel(10, 10);
    // 0.5 * 0.5 leaves a quarter of white over black: 255 * 0.25 is about 64. The tolerance of 2
    // allows for rounding to 8 bits at each blend.
    EXPECT_NEAR(static_cast<int>((grey >> 16) & 0xFF), 64, 2) << hex(grey);
    EXPECT_EQ(hex(canvas.pixel(60, 10)), hex(BLACK));
    EXPECT_EQ(hex(canvas.pixel(110, 10)), hex(BLACK));
}

TEST_F(RendererTest, OpaqueFillsCoverAndTranslucentOnesBlendInAnyOrder) {
    constexpr Color HALF_WHITE = 0x80FFFFFF;
    // Opaque, translucent, opaque, translucent again: each fill takes its own path whatever came before.
    add(stage,
        {shape(Shape::Kind::Rect, {0, 0, 100, 20}, RED), shape(Shape::Kind::Rect, {0, 0, 50, 20}, HALF_WHITE),
         shape(Shape::Kind::Rect, {25, 0, 50, 20}, WHITE),
         shape(Shape::Kind::Rect, {60, 0, 40, 20}, HALF_WHITE)});
    // An opaque colour under a translucent object blends too.
    auto faded = add(stage, {shape(Shape::Kind::Rect, {0, 40, 20, 20}, WHITE)});
    faded->alpha = 0.5;
    canvas.draw(stage);
    const Color pinkish = canvas.pixel(10, 10);
    EXPECT_EQ((pinkish >> 16) & 0xFF, 0xFFu) << hex(pinkish);
    // Half white over red leaves red at 255 and lifts green from 0 to about 128.
    EXPECT_NEAR(static_cast<int>((pinkish >> 8) & 0xFF), 128, 2) << hex(pinkish);
    // At x 40 the opaque white has covered the pink; at 70 half white over white stays white; at
    // 90 half white lies on bare red and must match the pink at 10.
    EXPECT_EQ(hex(canvas.pixel(40, 10)), hex(WHITE));
    EXPECT_EQ(hex(canvas.pixel(70, 10)), hex(WHITE));
    EXPECT_EQ(hex(canvas.pixel(90, 10)), hex(pinkish));
    const Color grey = canvas.pixel(10, 50);
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 2) << hex(grey);
}

TEST_F(RendererTest, RoundShapesAndLinesCoverTheirOutlines) {
    add(stage, {shape(Shape::Kind::Ellipse, {0, 0, 40, 40}, RED),
                shape(Shape::Kind::Ellipse, {50, 0, 40, 40}, 0, WHITE, 3)});
    Shape round = shape(Shape::Kind::RoundRect, {100, 0, 40, 40}, RED);
    round.radius = 12;
    // A line's rect holds its start and its extent: this one runs from 0, 60 to 190, 60, and the
    // diagonal from 150, 0 to 190, 40. A height of 0 is therefore a valid line, not an empty
    // shape.
    Shape hline = shape(Shape::Kind::Line, {0, 60, 190, 0}, 0, WHITE, 2);
    Shape diagonal = shape(Shape::Kind::Line, {150, 0, 40, 40}, 0, WHITE, 3);
    add(stage, {round, hline, diagonal});
    canvas.draw(stage);
    // The corner points lie inside the bounding box but outside the curve. For the rounded
    // rectangle the arc's centre is 112, 12; the middle of pixel 101, 1 is 10.5 away on each axis,
    // about 14.8 in all, beyond the radius of 12.
    struct Row {
        const char* what;
        int x, y;
        Color expected;
    } rows[] = {
        {"ellipse centre", 20, 20, RED},      {"ellipse corner", 2, 2, BLACK},
        {"ellipse edge", 1, 20, RED},         {"ring centre", 70, 20, BLACK},
        {"ring edge", 51, 20, WHITE},         {"ring top", 70, 1, WHITE},
        {"round rect corner", 101, 1, BLACK}, {"round rect side", 100, 20, RED},
        {"round rect top", 120, 0, RED},      {"line", 100, 60, WHITE},
        {"beside the line", 100, 63, BLACK},  {"diagonal", 170, 20, WHITE},
        {"off the diagonal", 185, 5, BLACK},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(hex(canvas.pixel(r.x, r.y)), hex(r.expected)) << r.what << " at " << r.x << "," << r.y;
    }
}

TEST_F(RendererTest, TextIsDrawnInsideItsBoxOnly) {
    addField("Съешь же ещё этих мягких булок WWWWWWWWWWWWW", {10, 10, 60, 24});
    Shape label = shape(Shape::Kind::Text, {0, 60, 200, 40}, RED);
    label.text = "Привет\nmir";
    label.align = 1;
    add(stage, {label});
    canvas.draw(stage);
    // Counts have loose lower bounds because glyph shapes depend on the font, while the areas that
    // must stay empty are held to exactly 0.
    EXPECT_GT(inked(10, 10, 70, 34), 20);
    EXPECT_EQ(inked(70, 0, 200, 40), 0) << "the long line is cut at the box";
    EXPECT_EQ(inked(0, 34, 200, 60), 0);
    // Two centred lines of the label, in red.
    EXPECT_GT(inked(70, 60, 130, 75), 10);
    EXPECT_GT(inked(80, 75, 120, 90), 10);
    EXPECT_EQ(inked(0, 60, 60, 100), 0);
    bool red = false;
    // Edge pixels of letters are blends with the background, so one pixel of the full colour is
    // enough to prove that the label's own colour was used.
    for (int x = 70; x < 130 && !red; ++x) {
        for (int y = 60; y < 90 && !red; ++y) {
            red = canvas.pixel(x, y) == RED;
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(RendererTest, PasswordFieldsDrawTheirMaskAndTheFocusedInputShowsACaret) {
    auto secret = addField("abc", {0, 0, 80, 24});
    secret->password = true;
    // Plain text of three stars, 100 pixels to the right of the three-letter password: both must
    // look alike pixel for pixel.
    auto stars = addField("***", {100, 0, 80, 24});
    auto input = addField("", {0, 50, 80, 24});
    input->input = true;
    input->background = WHITE;
    vx::TextFormat dark = input->format();
    // The format is changed in a copy, which has no effect on the field until it is set again.
    dark.color = BLACK;
    input->setFormat(dark);
    canvas.draw(stage);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(hex(canvas.pixel(x, y)), hex(canvas.pixel(x + 100, y))) << "at " << x << "," << y;
        }
    }
    // The same pixel is read before and after the focus is given, so the difference can only come
    // from the focus.
    EXPECT_EQ(hex(canvas.pixel(2, 60)), hex(WHITE));
    stage.setFocus(input);
    canvas.draw(stage);
    EXPECT_NE(hex(canvas.pixel(2, 60)), hex(WHITE)) << "caret at the start of the empty field";
}

TEST_F(RendererTest, TextTexturesAreRebuiltOnlyWhenTheTextOrScaleChanges) {
    // Twice the stage's size on each axis, to hold the frames drawn at scale 2 further down.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // The inner block destroys this renderer, and the textures it keeps, while the SDL
        // renderer they belong to still exists.
        vx::Renderer renderer(sdl, fonts);
        auto first = addField("one", {0, 0, 80, 24});
        auto second = addField("two", {0, 30, 80, 24});
        Shape label = shape(Shape::Kind::Text, {0, 60, 80, 20}, WHITE);
        label.text = "label";
        add(stage, {label});

        renderer.draw(stage);
        EXPECT_EQ(renderer.textureBuilds(), 3u);
        renderer.draw(stage);
        EXPECT_EQ(renderer.textureBuilds(), 3u) << "an unchanged frame builds nothing";
        first->setText("uno");
        renderer.draw(stage);
        // The counter is a running total: 3 for the first frame, 1 more for the changed field,
        // then 3 more at the new scale, 7 in all.
        EXPECT_EQ(renderer.textureBuilds(), 4u);
        renderer.draw(stage, 2);
        EXPECT_EQ(renderer.textureBuilds(), 7u) << "a new scale rebuilds every text";
        // The textures of the old scale are gone; otherwise six would be held.
        EXPECT_EQ(renderer.cachedTextures(), 3u);
        second->removeFromParent();
        renderer.draw(stage, 2);
        EXPECT_EQ(renderer.cachedTextures(), 2u) << "a field no longer drawn drops its texture";
        // Hiding a field drops its texture as removing one does, which leaves just the label's.
        first->visible = false;
        renderer.draw(stage, 2);
        EXPECT_EQ(renderer.cachedTextures(), 1u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// The same stage drawn by a canvas that keeps its picture and by a new canvas: every pixel must agree.
::testing::AssertionResult samePictures(const vx::OffscreenCanvas& kept, const vx::OffscreenCanvas& fresh) {
    // The new picture's size sets the range, so the kept one must be at least as large. The walk
    // stops at the first pixel that differs and names it with both colours.
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            if (kept.pixel(x, y) != fresh.pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": " << hex(kept.pixel(x, y)) << " drawn again, "
                       << hex(fresh.pixel(x, y)) << " drawn anew";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(RendererTest, DrawingOnlyWhatChangedGivesThePixelsOfAWholeNewPicture) {
    // The test's own pointer keeps the object alive while it is off the stage, so later changes
    // can put it back.
    auto back = add(stage, {shape(Shape::Kind::Rect, {0, 0, 200, 100}, 0xFF203040)});
    auto box = add(stage, {shape(Shape::Kind::Rect, {10, 10, 60, 40}, RED, WHITE, 2)});
    auto glass = add(stage, {shape(Shape::Kind::Ellipse, {40, 20, 60, 50}, 0x8000FF00)});
    auto window = add(stage, {});
    // The clip spans x 110 .. 190 and y 10 .. 70. The strip inside is 90 tall, so it is cut at
    // both ends and scrolling it brings other parts of its rounded outline into view.
    window->clip = vx::Rect{110, 10, 80, 60};
    auto strip = add(*window, {shape(Shape::Kind::RoundRect, {110, 0, 30, 90}, WHITE, RED, 3),
                               shape(Shape::Kind::Line, {100, 80, 90, -70}, 0, 0xFFFFFF00, 3)});
    strip->graphics[0].radius = 8;
    auto field = addField("12.50", {20, 60, 80, 24});
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up: each one works on the tree the one before it left, so their order
    // matters. The glass can show again, for example, only because an earlier step hid it. The
    // functions hold references to the local objects above and run while those are alive.
    const std::vector<Change> changes = {
        {"nothing", [] {}},
        {"a fill moves", [&] { box->x = 25; }},
        {"a translucent shape over it moves", [&] { glass->y = -5; }},
        {"a clipped strip scrolls", [&] { strip->y = 17; }},
        {"the text changes", [&] { field->setText("7.00"); }},
        {"a shape is recoloured", [&] { box->graphics[0].fill = 0xFF0000FF; }},
        {"two overlapping objects swap depths", [&] { stage.addChildAt(glass, 1); }},
        {"an object fades", [&] { box->alpha = 0.4; }},
        {"an object hides", [&] { glass->visible = false; }},
        {"the background goes", [&] { back->removeFromParent(); }},
        {"a hidden object shows again", [&] { glass->visible = true; }},
        {"the background comes back on top of all", [&] { stage.addChild(back); }},
        {"the background goes again", [&] { back->removeFromParent(); }},
        {"a round shape moves by part of a pixel", [&] { glass->x = 0.4; }},
        {"a rounded rectangle's corners change", [&] { strip->graphics[0].radius = 3; }},
        {"its outline thickens", [&] { strip->graphics[0].strokeWidth = 5; }},
        {"a clip cuts a round shape further",
         [&] {
             // The lower edge comes to 10 + 41.5 = 51.5, in the middle of a pixel row, where a
             // kept picture could easily round differently from a new one.
             window->clip = vx::Rect{110, 10, 80, 41.5};
         }},
        {"an ellipse turns into a rounded rectangle",
         [&] { glass->graphics[0].kind = Shape::Kind::RoundRect; }},
    };
    vx::OffscreenCanvas kept{fonts};
    // The first draw gives the canvas a picture to keep; without it the first change would be
    // tested against a whole drawing.
    kept.draw(stage);
    for (const Change& change : changes) {
        change.apply();
        kept.draw(stage);
        // Made anew for every change, so it has no earlier picture to reuse and serves as the
        // reference.
        vx::OffscreenCanvas fresh{fonts};
        fresh.draw(stage);
        EXPECT_TRUE(samePictures(kept, fresh)) << change.what;
    }
}

TEST_F(RendererTest, AnUnchangedPictureDrawsNothingAndHiddenFillsAreLeftOut) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // With the third argument true the renderer keeps its picture between draws, and draw()
        // returns whether there was anything to do.
        vx::Renderer renderer(sdl, fonts, true);
        add(stage, {shape(Shape::Kind::Rect, {0, 0, 200, 100}, WHITE)});
        add(stage, {shape(Shape::Kind::Rect, {0, 0, 200, 100}, RED)});
        auto spot = add(stage, {shape(Shape::Kind::Rect, {10, 10, 20, 20}, 0x80FFFFFF)});
        EXPECT_TRUE(renderer.draw(stage));
        // What remains is the red fill and the translucent spot, which hides nothing beneath it.
        EXPECT_EQ(renderer.lastSteps(), 2u) << "the background and the white fill lie under the red one";
        EXPECT_FALSE(renderer.draw(stage));
        EXPECT_EQ(renderer.lastSteps(), 0u);
        spot->x = 50;
        EXPECT_TRUE(renderer.draw(stage));
        // The spot moves from x 10 to x 50, so its two places do not overlap: 400 pixels of red
        // repair the old one, and 400 of red plus 400 of the spot make the new one, 1200 in all.
        EXPECT_EQ(renderer.lastFilledPixels(), 3u * 20 * 20)
            << "red at the spot's old place, red and spot at its new";
        // Nothing in the tree has changed; this makes the next draw repaint everything, 20000 red
        // pixels and the spot's 400. The hidden white fill is still not counted.
        renderer.invalidate();
        EXPECT_TRUE(renderer.draw(stage));
        EXPECT_EQ(renderer.lastFilledPixels(), 200u * 100 + 20 * 20);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST_F(RendererTest, WhatSeveralLaterOpaqueShapesHideTogetherIsLeftOut) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        vx::Renderer renderer(sdl, fonts, true, surface);
        auto under = add(stage, {shape(Shape::Kind::Rect, {0, 0, 200, 100}, WHITE)});
        auto halves = add(stage, {shape(Shape::Kind::Rect, {0, 0, 100, 100}, RED),
                                  shape(Shape::Kind::Rect, {100, 0, 100, 100}, 0xFF0000FF)});
        renderer.draw(stage);
        // The halves meet at x 100 without a gap or an overlap, so together they fill exactly the
        // 200 x 100 pixels of the stage. A check against one covering shape at a time would have
        // kept the white fill.
        EXPECT_EQ(renderer.lastSteps(), 2u) << "neither half hides the white fill alone";
        EXPECT_EQ(renderer.lastFilledPixels(), 200u * 100);

        // A rounded rectangle hides what lies under its straight middle, and only there.
        halves->removeFromParent();
        // The white fill now spans x 20 .. 180 and y 40 .. 60, well clear of the corners, which
        // with a radius of 10 reach just 10 pixels in from each side.
        under->graphics[0].rect = {20, 40, 160, 20};
        Shape round = shape(Shape::Kind::RoundRect, {0, 0, 200, 100}, RED);
        round.radius = 10;
        add(stage, {round});
        // Forces a whole repaint, so the counter describes the full scene and not merely the areas
        // that changed.
        renderer.invalidate();
        renderer.draw(stage);
        EXPECT_EQ(renderer.lastSteps(), 1u) << "the white fill lies under the straight middle";
        // A separate canvas supplies the pixels: red at the middle shows that the white fill is
        // truly covered, and black at 0, 0 that the rounded corner still lets the background
        // through.
        vx::OffscreenCanvas check{fonts};
        check.draw(stage);
        EXPECT_EQ(hex(check.pixel(100, 50)), hex(RED));
        EXPECT_EQ(hex(check.pixel(0, 0)), hex(BLACK));
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

} // namespace
