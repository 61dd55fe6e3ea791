// Plain loops over the pixel rows, which the compiler turns into vector code; the blend keeps the software
// renderer's integer steps (the colour premultiplied by alpha, each channel times 255 - alpha divided by 255,
// rounded down), so that a picture is the same whoever fills it.
#include "frontend/SurfaceFill.h"

#include <algorithm>
#include <cstdint>

namespace vx::SurfaceFill {

namespace {

std::uint32_t* row(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

// a * b / 255 rounded down, exact for bytes, without a division so that the loops vectorise.
constexpr std::uint32_t mul(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t x = a * b;
    return (x + 1 + (x >> 8)) >> 8;
}

} // namespace

bool writable(const SDL_Surface* surface) {
    return surface != nullptr && surface->pixels != nullptr && surface->format != nullptr &&
           surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface);
}

void fill(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b) {
    const std::uint32_t pixel =
        0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
    const int w = rect.w;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::fill_n(row(surface, rect.x, y), w, pixel);
    }
}

void blend(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    // Two channels at a time, each in 16 bits of a word: red and blue, then alpha and green.
    constexpr std::uint32_t LANES = 0x00FF00FFu;
    const std::uint32_t inva = 255u - a;
    const std::uint32_t addRb = mul(r, a) << 16 | mul(b, a);
    const std::uint32_t addAg = static_cast<std::uint32_t>(a) << 16 | mul(g, a);
    auto scale = [inva](std::uint32_t lanes) {
        const std::uint32_t x = lanes * inva;
        return ((x + 0x00010001u + ((x >> 8) & LANES)) >> 8) & LANES;
    };
    const int w = rect.w;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* p = row(surface, rect.x, y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t d = p[x];
            p[x] = (scale(d & LANES) + addRb) | (scale((d >> 8) & LANES) + addAg) << 8;
        }
    }
}

} // namespace vx::SurfaceFill
