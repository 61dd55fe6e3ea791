// Rects filled and images copied straight into a 32-bit ARGB surface, with the very pixels of SDL's software
// renderer.
#pragma once

#include <SDL.h>

namespace vx::SurfaceFill {

// Whether the fills below can write into the surface: unlocked 32-bit ARGB pixels in memory.
bool writable(const SDL_Surface* surface);

// The rect must lie within the surface.
void fill(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b);
// Blends the colour over the pixels at alpha `a`, as the software renderer's blended fill does.
void blend(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
// Blends the image's pixels from (fromX, fromY) on over the rect, as the software renderer copies a blended
// texture of the image with alpha modulation `alphaMod`. The image is 32-bit ARGB too and holds the part
// read.
void copy(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Surface* image, int fromX, int fromY,
          Uint8 alphaMod);
// Whether copy() gives the software renderer's pixels with the SDL in use, which picks its blitter by the
// processor: tried once on a sample of every alpha, modulated and not.
bool copiesAsRenderer();

} // namespace vx::SurfaceFill
