// Time per frame of drawing a stage of 1000 clips with text offscreen on the software renderer.
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "platform/EventLoop.h"
#include "platform/MovieClip.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Two benchmarks build the same scene outside the timed loop, then draw its stage repeatedly
// through one canvas and one font cache. The first leaves the scene untouched between frames; the
// second rewrites the text fields before each draw, and that rewriting counts in the measured
// time.
constexpr int CLIPS = 1000;

struct Scene {
    // Declared before the stage, which is constructed from it: members are built in this order and
    // destroyed in reverse.
    vx::EventLoop loop;
    vx::Stage stage{loop, 1280, 720};
    std::vector<std::shared_ptr<vx::TextField>> fields;

    Scene() {
        // 40 columns of 25 rows of 32 x 28 px cells, each a framed clip with a label and a text field.
        for (int i = 0; i < CLIPS; ++i) {
            auto clip = std::make_shared<vx::MovieClip>();
            clip->name = "clip" + std::to_string(i);
            // For i = 999 this gives column 39 and row 24, so x = 1248 and y = 672, and the last
            // cell ends at 1280 x 700, inside the stage.
            clip->x = (i % 40) * 32;
            clip->y = (i / 40) * 28;
            vx::Shape frame;
            frame.kind = vx::Shape::Kind::RoundRect;
            frame.rect = {0, 0, 30, 26};
            frame.radius = 4;
            frame.fill = 0xFF203040;
            frame.stroke = 0xFFC0A040;
            vx::Shape label;
            label.kind = vx::Shape::Kind::Text;
            label.rect = {0, 0, 30, 12};
            label.text = i % 2 == 0 ? "WIN" : "ставка";
            label.fontSize = 8;
            label.fill = 0xFFFFFFFF;
            label.align = 1;
            clip->graphics = {frame, label};
            auto field = std::make_shared<vx::TextField>();
            field->y = 12;
            field->boxWidth = 30;
            field->boxHeight = 14;
            vx::TextFormat format;
            format.size = 9;
            format.color = 0xFFFFFF00;
            format.align = 1;
            field->setFormat(format);
            field->setText(std::to_string(i));
            clip->addChild(field);
            stage.addChild(clip);
            fields.push_back(field);
        }
    }
};

void frameDraw(benchmark::State& state) {
    vx::FontCache fonts;
    Scene scene;
    vx::OffscreenCanvas canvas(fonts);
    // An untimed first draw keeps the cost of the scene's first frame out of the steady figure.
    canvas.draw(scene.stage);
    for (auto _ : state) {
        canvas.draw(scene.stage);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(frameDraw)->Name("FrameDraw/1000ClipsSteadyText")->Unit(benchmark::kMillisecond);

// Every field's text changes each frame, so every field texture is rebuilt: the worst frame.
void frameDrawChangingText(benchmark::State& state) {
    vx::FontCache fonts;
    Scene scene;
    vx::OffscreenCanvas canvas(fonts);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (auto& field : scene.fields) {
            // The counter wraps from 999 to 0, so the text differs from the previous iteration's
            // and stays within three digits, like the starting texts.
            field->setText(std::to_string(frame % 1000));
        }
        canvas.draw(scene.stage);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(frameDrawChangingText)->Name("FrameDraw/1000ClipsEveryTextChanged")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
