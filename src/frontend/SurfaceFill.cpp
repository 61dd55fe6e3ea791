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
    const std::uint32_t inva = 255u - a;
    const std::uint32_t pa = a;
    const std::uint32_t pr = mul(r, a);
    const std::uint32_t pg = mul(g, a);
    const std::uint32_t pb = mul(b, a);
    const int w = rect.w;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* p = row(surface, rect.x, y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t d = p[x];
            const std::uint32_t da = mul(inva, d >> 24) + pa;
            const std::uint32_t dr = mul(inva, (d >> 16) & 0xFF) + pr;
            const std::uint32_t dg = mul(inva, (d >> 8) & 0xFF) + pg;
            const std::uint32_t db = mul(inva, d & 0xFF) + pb;
            p[x] = da << 24 | dr << 16 | dg << 8 | db;
        }
    }
}

} // namespace vx::SurfaceFill
