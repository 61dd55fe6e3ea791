// The splash fills the display's height and is centred across its width, halves of the overhang rounded up;
// an error replaces its loading note.
#include "app/ClientPreloader.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ClientPreloaderPlacement, FillsTheHeightAndCentresTheWidth) {
    struct Row {
        double w, h, drawnW, drawnH;
        double x, width;
    };
    const std::vector<Row> table{
        {1280, 720, 1600, 900, 0, 1280},    // the splash's own proportions
        {1024, 768, 1600, 900, -171, 1365}, // narrower display: 170.5 px cut on each side rounds up
        {1279, 720, 1600, 900, -1, 1280},   // half a pixel rounds up
        {1281, 720, 1600, 900, 0, 1280},    // minus half a pixel rounds up to 0
        {2000, 720, 1600, 900, 360, 1280},  // wider display: centred with bands beside it
        {1280, 720, 1000, 700, 126, 1028},  // floor(720 * 1000 / 700) = 1028
    };
    for (const Row& r : table) {
        SCOPED_TRACE(::testing::Message() << r.w << "x" << r.h << " for " << r.drawnW << "x" << r.drawnH);
        ClientPreloader::Placement p = ClientPreloader::place(r.w, r.h, r.drawnW, r.drawnH);
        EXPECT_DOUBLE_EQ(p.x, r.x);
        EXPECT_DOUBLE_EQ(p.width, r.width);
        EXPECT_DOUBLE_EQ(p.height, r.h);
    }
}

TEST(ClientPreloader, TheDrawnSplashIsPlacedForTheDisplay) {
    vx::test::TestRuntime rt;
    ClientPreloader splash(1024, 768);
    EXPECT_DOUBLE_EQ(splash.height(), 768);
    EXPECT_DOUBLE_EQ(splash.width(), 1365);
    EXPECT_DOUBLE_EQ(splash.x, -171);
    EXPECT_DOUBLE_EQ(splash.y, 0);
}

TEST(ClientPreloader, AnErrorReplacesTheLoadingNote) {
    vx::test::TestRuntime rt;
    ClientPreloader splash(1280, 720);
    auto loading = splash.clip()->find("loading_txt");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(loading->visible);
    EXPECT_FALSE(splash.isErrorShown());

    splash.showError("The store is broken");

    EXPECT_TRUE(splash.isErrorShown());
    EXPECT_FALSE(loading->visible);
    EXPECT_EQ(splash.errorText(), "The store is broken");
    EXPECT_DOUBLE_EQ(splash.width(), 1280);
}

} // namespace
