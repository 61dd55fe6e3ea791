// A canvas that keeps its picture and draws again only what changed agrees pixel for pixel with a new
// canvas, frame by frame through a real game screen's spin and win; and fills written straight into the
// picture agree with those the software renderer makes itself.
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "frontend/Renderer.h"
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

using namespace vx::test;

TEST(RendererScreen, AKeptPictureFollowsASpinAndItsWinPixelForPixel) {
    SlotGameHarness h(30000);
    vx::FontCache fonts;
    vx::OffscreenCanvas kept{fonts};
    h.openFromLobby();
    h->advance(1000);
    kept.draw(h->stage());
    SDL_Surface* bySdl =
        SDL_CreateRGBSurfaceWithFormat(0, kept.width(), kept.height(), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = SDL_CreateSoftwareRenderer(bySdl);
    ASSERT_NE(software, nullptr) << SDL_GetError();
    auto sdlFills = std::make_unique<vx::Renderer>(software, fonts, true);
    // Three of a kind on the middle row, so that the win is shown after the reels land.
    SlotRules::Field field = quietField();
    field[1] = field[4] = field[7] = 3;
    scriptPool(h->runtime().random, spinOf(h.game()->slotRules(), field));
    h.send(7);
    std::size_t partial = 0;
    for (int step = 0; step < 60; ++step) {
        h->advance(step % 3 == 0 ? 40 : 90);
        kept.draw(h->stage());
        const auto whole =
            static_cast<std::uint64_t>(kept.width()) * static_cast<std::uint64_t>(kept.height());
        partial += kept.renderer()->lastFilledPixels() < whole ? 1 : 0;
        vx::OffscreenCanvas fresh{fonts};
        fresh.draw(h->stage());
        ASSERT_EQ(kept.width(), fresh.width());
        const auto* a = static_cast<const std::uint32_t*>(kept.surface()->pixels);
        const auto* b = static_cast<const std::uint32_t*>(fresh.surface()->pixels);
        const std::size_t n = static_cast<std::size_t>(fresh.surface()->pitch / 4) * fresh.height();
        const auto differ = std::mismatch(a, a + n, b);
        ASSERT_EQ(differ.first, a + n) << "step " << step << ", pixel " << (differ.first - a);
        sdlFills->draw(h->stage());
        SDL_RenderPresent(software);
        const auto* c = static_cast<const std::uint32_t*>(bySdl->pixels);
        const auto byRenderer = std::mismatch(c, c + n, b);
        ASSERT_EQ(byRenderer.first, c + n) << "step " << step << ", pixel " << (byRenderer.first - c);
    }
    sdlFills.reset();
    SDL_DestroyRenderer(software);
    SDL_FreeSurface(bySdl);
    EXPECT_GT(partial, 30u) << "most frames of a spin fill less than the whole picture";
}

} // namespace
