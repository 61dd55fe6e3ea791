// A canvas that keeps its picture and draws again only what changed agrees pixel for pixel with a new
// canvas, frame by frame through a real game screen's spin and win.
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace vx::test;

TEST(RendererScreen, AKeptPictureFollowsASpinAndItsWinPixelForPixel) {
    SlotGameHarness h(30000);
    vx::FontCache fonts;
    vx::OffscreenCanvas kept{fonts};
    h.openFromLobby();
    h->advance(1000);
    kept.draw(h->stage());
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
    }
    EXPECT_GT(partial, 30u) << "most frames of a spin fill less than the whole picture";
}

} // namespace
