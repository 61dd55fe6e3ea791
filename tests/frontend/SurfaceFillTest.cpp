// Fills written straight into the pixels agree with the software renderer's own, for every colour, alpha and
// pixel underneath.
#include "frontend/SurfaceFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct Picture {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Picture() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(surface->pixels); }
};

// Column x holds the value x in every channel: with a row per source value, one picture per alpha meets every
// triple of channel, source and destination.
void underlay(const Picture& p) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            p.pixels()[y * p.surface->pitch / 4 + x] = static_cast<std::uint32_t>(x) * 0x01010101u;
        }
    }
}

TEST(SurfaceFill, BlendsEveryColourOverEveryPixelAsTheSoftwareRenderer) {
    Picture sdl;
    Picture own;
    ASSERT_NE(sdl.sdl, nullptr) << SDL_GetError();
    ASSERT_TRUE(vx::SurfaceFill::writable(own.surface));
    SDL_SetRenderDrawBlendMode(sdl.sdl, SDL_BLENDMODE_BLEND);
    for (int a = 0; a < 256; ++a) {
        underlay(sdl);
        underlay(own);
        for (int y = 0; y < 256; ++y) {
            const auto r = static_cast<Uint8>(y);
            const auto g = static_cast<Uint8>(255 - y);
            const auto b = static_cast<Uint8>(y ^ 0x5A);
            const SDL_Rect line{0, y, 256, 1};
            SDL_SetRenderDrawColor(sdl.sdl, r, g, b, static_cast<Uint8>(a));
            SDL_RenderFillRect(sdl.sdl, &line);
            vx::SurfaceFill::blend(own.surface, line, r, g, b, static_cast<Uint8>(a));
        }
        SDL_RenderFlush(sdl.sdl);
        ASSERT_EQ(std::memcmp(sdl.pixels(), own.pixels(), 256u * 256u * 4u), 0) << "alpha " << a;
    }
}

} // namespace
