// Fills and copies written straight into the pixels agree with the software renderer's own, for every colour,
// alpha and pixel underneath.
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

// Texts are 32-bit ARGB images copied blended onto the 32-bit ARGB picture, with an alpha modulation. Row y
// of the image has alpha y, column x colour x; the picture underneath takes every value at every pixel over
// the passes at full modulation, and one spread of values at each other modulation.
TEST(SurfaceFill, CopiesEveryPixelOverEveryPixelAsTheSoftwareRenderer) {
    ASSERT_TRUE(vx::SurfaceFill::copiesAsRenderer());
    Picture image;
    Picture sdl;
    Picture own;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const auto c = static_cast<std::uint32_t>(x);
            image.pixels()[y * image.surface->pitch / 4 + x] =
                static_cast<std::uint32_t>(y) << 24 | c << 16 | (c ^ 0x5A) << 8 | (255 - c);
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl.sdl, image.surface);
    ASSERT_NE(texture, nullptr) << SDL_GetError();
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto under = [](const Picture& p, int pass) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                p.pixels()[y * p.surface->pitch / 4 + x] =
                    static_cast<std::uint32_t>((x + y * 11 + pass * 37) & 0xFF) * 0x01010101u;
            }
        }
    };
    for (int m = 0; m < 256; ++m) {
        for (int pass = 0; pass < (m == 255 ? 256 : 2); ++pass) {
            under(sdl, pass + m);
            under(own, pass + m);
            SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(m));
            SDL_RenderCopy(sdl.sdl, texture, nullptr, nullptr);
            SDL_RenderFlush(sdl.sdl);
            vx::SurfaceFill::copy(own.surface, {0, 0, 256, 256}, image.surface, 0, 0, static_cast<Uint8>(m));
            ASSERT_EQ(std::memcmp(sdl.pixels(), own.pixels(), 256u * 256u * 4u), 0)
                << "modulation " << m << ", pass " << pass;
        }
    }
    // A part of the image, from an offset, to a place inside the picture.
    under(sdl, 3);
    under(own, 3);
    const SDL_Rect from{5, 60, 120, 90};
    const SDL_Rect to{30, 17, 120, 90};
    SDL_SetTextureAlphaMod(texture, 200);
    SDL_RenderCopy(sdl.sdl, texture, &from, &to);
    SDL_RenderFlush(sdl.sdl);
    vx::SurfaceFill::copy(own.surface, to, image.surface, from.x, from.y, 200);
    EXPECT_EQ(std::memcmp(sdl.pixels(), own.pixels(), 256u * 256u * 4u), 0);
    SDL_DestroyTexture(texture);
}

} // namespace
