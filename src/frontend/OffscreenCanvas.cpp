// The offscreen picture of the stage, for scripts, tests and benchmarks.
#include "frontend/OffscreenCanvas.h"

#include "frontend/PngWriter.h"
#include "platform/Stage.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vx {

// Renders a stage into a surface in memory and reads pixels or a PNG back from it. The surface,
// the SDL software renderer and the Renderer are built together by resize, when a draw finds no
// surface or one of another size. A change of size thus also drops the Renderer's cached texts and
// its last frame.
OffscreenCanvas::OffscreenCanvas(FontCache& fonts) : _fonts(fonts) {}

OffscreenCanvas::~OffscreenCanvas() {
    release();
}

// The order matters: the Renderer destroys textures that belong to _sdl, and _sdl draws on
// _surface, so each goes before what it uses. Nulling the pointers lets this run again, as in the
// destructor after a failed resize.
void OffscreenCanvas::release() {
    _renderer.reset();
    if (_sdl != nullptr) {
        SDL_DestroyRenderer(_sdl);
        _sdl = nullptr;
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
        _surface = nullptr;
    }
}

void OffscreenCanvas::resize(int width, int height) {
    release();
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface == nullptr) {
        throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                                 " picture: " + SDL_GetError());
    }
    _sdl = SDL_CreateSoftwareRenderer(_surface);
    if (_sdl == nullptr) {
        // Copied before release, whose SDL calls could replace the message.
        std::string why = SDL_GetError();
        release();
        throw std::runtime_error("cannot start the software renderer: " + why);
    }
    _renderer = std::make_unique<Renderer>(_sdl, _fonts, true, _surface);
}

void OffscreenCanvas::draw(const Stage& stage) {
    int w = std::max(1, stage.stageWidth());
    int h = std::max(1, stage.stageHeight());
    if (_surface == nullptr || _surface->w != w || _surface->h != h) {
        resize(w, h);
    }
    _renderer->draw(stage, 1);
    SDL_RenderPresent(_sdl);
}

void OffscreenCanvas::savePng(const Stage& stage, const std::filesystem::path& file) {
    draw(stage);
    PngWriter::write(_surface, file);
}

int OffscreenCanvas::width() const {
    return _surface != nullptr ? _surface->w : 0;
}

int OffscreenCanvas::height() const {
    return _surface != nullptr ? _surface->h : 0;
}

Color OffscreenCanvas::pixel(int x, int y) const {
    if (_surface == nullptr || x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) {
        return 0;
    }
    // Rows are pitch bytes apart, which may exceed width times four, so the row is found in bytes
    // before indexing pixels.
    const auto* row = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch;
    Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    Uint8 a = 0;
    SDL_GetRGBA(value, _surface->format, &r, &g, &b, &a);
    return (static_cast<Color>(a) << 24) | (static_cast<Color>(r) << 16) | (static_cast<Color>(g) << 8) | b;
}

} // namespace vx
