// Rects filled straight into a 32-bit ARGB surface, with the very pixels of SDL's software renderer.
#pragma once

#include <SDL.h>

namespace vx::SurfaceFill {

// Whether the fills below can write into the surface: unlocked 32-bit ARGB pixels in memory.
bool writable(const SDL_Surface* surface);

// The rect must lie within the surface.
void fill(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b);
// Blends the colour over the pixels at alpha `a`, as the software renderer's blended fill does.
void blend(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

} // namespace vx::SurfaceFill
