// Plain loops over the pixel rows, which the compiler turns into vector code; the blend keeps the software
// renderer's integer steps (the colour premultiplied by alpha, each channel times 255 - alpha divided by 255,
// rounded down), so that a picture is the same whoever fills it. Copies keep the steps of SDL's blitters: at
// full alpha modulation its pixel-alpha blit (each channel's share divided by 256), else its modulating one
// (the steps of the blended fill, with the pixel's alpha times the modulation).
#include "frontend/SurfaceFill.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vx::SurfaceFill {

namespace {

// Computes fills, blends and copies directly on rows of ARGB words. row and imageRow turn a
// position into a pointer, mul and scaleLanes do the byte arithmetic, and copy hands each row to
// copyRow or copyRowModulated depending on the modulation. With SSE2, vector loops take the bulk
// of a row and scalar loops finish it with the same arithmetic, so the two must be changed
// together. The drawing functions neither check the format nor clip, so callers need writable's
// consent and a rect within bounds first. copiesAsRenderer compares copy with a real software
// renderer and remembers the verdict.
std::uint32_t* row(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

// a * b / 255 rounded down, exact for bytes, without a division so that the loops vectorise.
constexpr std::uint32_t mul(std::uint32_t a, std::uint32_t b) {
    // For 200 * 128, x is 25600 and (25600 + 1 + 100) >> 8 gives 100, as 25600 / 255 = 100.39 does
    // rounded down.
    const std::uint32_t x = a * b;
    return (x + 1 + (x >> 8)) >> 8;
}

// The pitch is in bytes and may include padding, so the row step is taken on a byte pointer, while
// x is added in whole pixels after the cast.
const std::uint32_t* imageRow(const SDL_Surface* image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(image->pixels) +
                                                  y * image->pitch) +
           x;
}

// Picks two channels that have eight free bits above each, so one 32-bit multiplication by a byte
// scales both without one running into the other.
constexpr std::uint32_t LANES = 0x00FF00FFu;

// Each 16-bit lane times f, divided by 255 and rounded down.
constexpr std::uint32_t scaleLanes(std::uint32_t lanes, std::uint32_t f) {
    // A lane's product is at most 255 * 255 = 65025, and the rounding terms raise it to 65280 at
    // most, so nothing carries into the upper lane. Lanes of 100 and 50 times 128 become 50 and
    // 25.
    const std::uint32_t x = lanes * f;
    return ((x + 0x00010001u + ((x >> 8) & LANES)) >> 8) & LANES;
}

void copyRow(std::uint32_t* d, const std::uint32_t* s, int w) {
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time in 16-bit lanes; a text's pixels are mostly clear, which leaves them untouched.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // Forces the source factor of the alpha lane to 255, so alpha itself is scaled by 255 / 256
    // and not by its own value, as in the scalar loop below.
    const __m128i alphaLane = _mm_set_epi16(0xFF, 0, 0, 0, 0xFF, 0, 0, 0);
    const __m128i byteMax = _mm_set1_epi16(0xFF);
    auto four = [&](int at) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(p, alphaMask), zero);
        if (_mm_movemask_epi8(clear) == 0xFFFF) {
            return;
        }
        const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(p, alphaMask), alphaMask);
        __m128i* to = reinterpret_cast<__m128i*>(d + at);
        const __m128i q = _mm_loadu_si128(to);
        __m128i a = _mm_srli_epi32(p, 24);
        // Puts the alpha in both 16-bit halves of its pixel; unpacking the result with itself then
        // gives one copy for each of the four channels.
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        auto mix = [&](__m128i src, __m128i dst, __m128i alpha) {
            const __m128i srcPart = _mm_srli_epi16(_mm_mullo_epi16(src, _mm_or_si128(alpha, alphaLane)), 8);
            const __m128i dstPart = _mm_srli_epi16(_mm_mullo_epi16(dst, _mm_xor_si128(alpha, byteMax)), 8);
            return _mm_add_epi16(srcPart, dstPart);
        };
        const __m128i lo =
            mix(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi32(a, a));
        const __m128i hi =
            mix(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi32(a, a));
        __m128i out = _mm_packus_epi16(lo, hi);
        // Opaque and clear pixels must bypass the blend, since dividing by 256 would lower them:
        // an opaque 255 would become 254, and a 200 under a clear pixel would become 199.
        out = _mm_or_si128(_mm_and_si128(opaque, p), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(clear, q), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(to, out);
    };
    for (; x + 16 <= w; x += 16) {
        const auto* block = reinterpret_cast<const __m128i*>(s + x);
        // The OR of sixteen pixels has zero alpha only when each of them has, so one test skips
        // the whole block.
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                         _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, alphaMask), zero)) == 0xFFFF) {
            continue;
        }
        for (int i = 0; i < 16; i += 4) {
            four(x + i);
        }
    }
    for (; x + 4 <= w; x += 4) {
        four(x);
    }
#endif
    for (; x < w; ++x) {
        const std::uint32_t p = s[x];
        const std::uint32_t a = p >> 24;
        if (a == 0) {
            continue;
        }
        if (a == 255) {
            d[x] = p;
            continue;
        }
        const std::uint32_t q = d[x];
        const std::uint32_t inva = 255 - a;
        // Each product is shifted and masked before the sum, because source and destination shares
        // are rounded down separately.
        const std::uint32_t rb = (((p & LANES) * a >> 8) & LANES) + (((q & LANES) * inva >> 8) & LANES);
        const std::uint32_t g = (((p >> 8) & 0xFF) * a >> 8) + (((q >> 8) & 0xFF) * inva >> 8);
        // Alpha follows the same division by 256: a = 128 over an opaque pixel gives 127 + 126 =
        // 253, not 255. Rounding it differently would part from SDL's result and from the vector
        // loop.
        const std::uint32_t alpha = (a * 255 >> 8) + ((q >> 24) * inva >> 8);
        d[x] = rb | g << 8 | alpha << 24;
    }
}

void copyRowModulated(std::uint32_t* d, const std::uint32_t* s, int w, std::uint32_t m) {
    for (int x = 0; x < w; ++x) {
        const std::uint32_t p = s[x];
        // A pixel alpha of 200 at modulation 128 becomes 100. Zero needs no special case here,
        // because scaling the destination by 255 / 255 returns it unchanged.
        const std::uint32_t a = mul(p >> 24, m);
        const std::uint32_t inva = 255 - a;
        const std::uint32_t q = d[x];
        const std::uint32_t rb = scaleLanes(p & LANES, a) + scaleLanes(q & LANES, inva);
        const std::uint32_t g = mul((p >> 8) & 0xFF, a) + mul((q >> 8) & 0xFF, inva);
        // The two rounded shares of a channel add up to at most a + inva = 255, so no sum spills
        // into its neighbour and no mask is needed.
        d[x] = rb | g << 8 | (a + mul(q >> 24, inva)) << 24;
    }
}

} // namespace

bool writable(const SDL_Surface* surface) {
    // The null tests come first because the format is read next. A surface that must be locked,
    // such as an RLE one, is refused since its pixels may not be touched directly.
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
    const std::uint32_t inva = 255u - a;
    // The colour's share is the same for every pixel and is computed once; only the destination's
    // share is left for the loops. Alpha goes in unscaled, so blending at 128 over an opaque pixel
    // gives 128 + 127 = 255.
    const std::uint32_t addRb = mul(r, a) << 16 | mul(b, a);
    const std::uint32_t addAg = static_cast<std::uint32_t>(a) << 16 | mul(g, a);
    auto scale = [inva](std::uint32_t lanes) {
        const std::uint32_t x = lanes * inva;
        return ((x + 0x00010001u + ((x >> 8) & LANES)) >> 8) & LANES;
    };
    const int w = rect.w;
#ifdef __SSE2__
    // Four pixels at a time, a channel in each 16-bit lane.
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i one = _mm_set1_epi16(1);
    // The arguments run from the highest lane to the lowest, which puts blue first, matching the
    // byte order of ARGB words in memory on x86.
    const __m128i add =
        _mm_set_epi16(static_cast<short>(a), static_cast<short>(mul(r, a)), static_cast<short>(mul(g, a)),
                      static_cast<short>(mul(b, a)), static_cast<short>(a), static_cast<short>(mul(r, a)),
                      static_cast<short>(mul(g, a)), static_cast<short>(mul(b, a)));
    auto scaled = [&](__m128i lanes) {
        const __m128i x = _mm_mullo_epi16(lanes, factor);
        // The same division by 255 as in mul. The largest intermediate, 65280, fits an unsigned
        // 16-bit lane, and the shift has to be the logical one because such values have the sign
        // bit set.
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8),
                             add);
    };
#endif
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        std::uint32_t* p = row(surface, rect.x, y);
        int x = 0;
#ifdef __SSE2__
        for (; x + 4 <= w; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(p + x);
            const __m128i q = _mm_loadu_si128(at);
            _mm_storeu_si128(
                at, _mm_packus_epi16(scaled(_mm_unpacklo_epi8(q, zero)), scaled(_mm_unpackhi_epi8(q, zero))));
        }
#endif
        for (; x < w; ++x) {
            const std::uint32_t d = p[x];
            // Alpha and green are shifted down to be scaled as lanes and then shifted back between
            // red and blue.
            p[x] = (scale(d & LANES) + addRb) | (scale((d >> 8) & LANES) + addAg) << 8;
        }
    }
}

void copy(SDL_Surface* surface, const SDL_Rect& rect, const SDL_Surface* image, int fromX, int fromY,
          Uint8 alphaMod) {
    for (int y = 0; y < rect.h; ++y) {
        std::uint32_t* d = row(surface, rect.x, rect.y + y);
        const std::uint32_t* s = imageRow(image, fromX, fromY + y);
        // Full modulation cannot go through the modulated path: that one divides by 255 and would
        // give slightly different pixels.
        if (alphaMod == SDL_ALPHA_OPAQUE) {
            copyRow(d, s, rect.w);
        } else {
            copyRowModulated(d, s, rect.w, alphaMod);
        }
    }
}

bool copiesAsRenderer() {
    // The static's initialiser runs on the first call only; later calls return the stored answer.
    // A surface, renderer or texture that cannot be made also yields false.
    static const bool same = [] {
        // Row y of the sample holds alpha y in every pixel, column x the colour x: every alpha over a spread
        // of colours, at a handful of modulations.
        constexpr int SIZE = 256;
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* own = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* software = bySdl != nullptr ? SDL_CreateSoftwareRenderer(bySdl) : nullptr;
        SDL_Texture* texture = nullptr;
        bool result = image != nullptr && own != nullptr && software != nullptr && writable(own) &&
                      writable(bySdl) && writable(image);
        if (result) {
            for (int y = 0; y < SIZE; ++y) {
                for (int x = 0; x < SIZE; ++x) {
                    const auto c = static_cast<std::uint32_t>(x);
                    row(image, x, y)[0] =
                        static_cast<std::uint32_t>(y) << 24 | c << 16 | (c ^ 0x5A) << 8 | (255 - c);
                }
            }
            texture = SDL_CreateTextureFromSurface(software, image);
            result = texture != nullptr && SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) == 0;
        }
        // 255 exercises copyRow, the other values copyRowModulated, including 0, which has to
        // leave the destination as it was.
        for (int m : {255, 254, 200, 128, 77, 1, 0}) {
            if (!result) {
                break;
            }
            for (int y = 0; y < SIZE; ++y) {
                for (int x = 0; x < SIZE; ++x) {
                    // The background varies with position and modulation, and the XOR sets its
                    // channels apart so that mixed-up channels show. At x = 1, y = 0, m = 1 the
                    // byte is 8 and the pixel 0x08884828.
                    const std::uint32_t under =
                        static_cast<std::uint32_t>((x * 7 + y * 13 + m) & 0xFF) * 0x01010101u ^ 0x00804020u;
                    row(bySdl, x, y)[0] = under;
                    row(own, x, y)[0] = under;
                }
            }
            SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(m));
            SDL_RenderCopy(software, texture, nullptr, nullptr);
            // SDL may queue render commands; without the flush the surface could be compared
            // before the copy has been drawn.
            SDL_RenderFlush(software);
            copy(own, {0, 0, SIZE, SIZE}, image, 0, 0, static_cast<Uint8>(m));
            for (int y = 0; y < SIZE && result; ++y) {
                // Rows are compared one by one, over their pixels only, so padding at the end of a
                // row has no influence.
                result = std::memcmp(row(bySdl, 0, y), row(own, 0, y), SIZE * 4) == 0;
            }
        }
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
        }
        // The renderer draws into bySdl, so it has to go before that surface is freed.
        if (software != nullptr) {
            SDL_DestroyRenderer(software);
        }
        SDL_FreeSurface(own);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(image);
        return result;
    }();
    return same;
}

} // namespace vx::SurfaceFill
