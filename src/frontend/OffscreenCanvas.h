// A picture of the stage in memory: the software renderer drawing onto an SDL surface.
#pragma once

#include "frontend/Renderer.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace vx {

class FontCache;
class Stage;

class OffscreenCanvas {
public:
    // Needs no video driver. The fonts must outlive the canvas.
    explicit OffscreenCanvas(FontCache& fonts);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    // Draws one frame of the whole stage at its own size (the surface follows the stage's size).
    void draw(const Stage& stage);
    // Draws the stage and writes it as a PNG; throws PngError when the file cannot be written.
    void savePng(const Stage& stage, const std::filesystem::path& file);

    int width() const;
    int height() const;
    // The pixel of the last frame as 0xAARRGGBB; 0 outside the picture.
    Color pixel(int x, int y) const;
    SDL_Surface* surface() const { return _surface; }
    // Null until the first draw.
    const Renderer* renderer() const { return _renderer.get(); }

private:
    void resize(int width, int height);
    void release();

    FontCache& _fonts;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
};

} // namespace vx
