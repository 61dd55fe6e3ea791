// The test runtime installs its pieces for its lifetime, restores the runtime it replaced and cleans up.
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

// Nests one runtime in another and checks, from the inside out, that the inner one is current with
// its own pieces and directory, that its end brings the outer one back, and that the starting
// state returns last.
TEST(TestRuntime, InstallsItsPiecesAndRestoresTheRuntimeItReplaced) {
    const bool before = Runtime::installed();
    std::filesystem::path innerDir;
    {
        TestRuntime outer;
        {
            TestRuntime inner;
            // Copied because the path is checked after the inner runtime is gone.
            innerDir = inner.storageDir;
            Runtime& rt = Runtime::current();
            EXPECT_EQ(rt.loop, &inner.loop);
            EXPECT_EQ(rt.random, &inner.random);
            EXPECT_EQ(rt.audio, &inner.sounds);
            EXPECT_EQ(rt.notifications, &inner.notifications);
            EXPECT_EQ(rt.billing, &inner.billing);
            EXPECT_EQ(rt.stage, &inner.stage);
            EXPECT_EQ(rt.assets, &inner.assets);
            EXPECT_EQ(rt.storageDir, inner.storageDir);
            EXPECT_TRUE(std::filesystem::is_directory(inner.storageDir));
            EXPECT_NE(inner.storageDir, outer.storageDir);
            // The wall clock is the loop's virtual time plus a fixed offset, so it moves only with
            // the loop.
            EXPECT_EQ(inner.clock.nowMs() - inner.loop.now(), 1'800'000'000'000);
        }
        EXPECT_EQ(Runtime::current().loop, &outer.loop);
        EXPECT_FALSE(std::filesystem::exists(innerDir));
    }
    EXPECT_EQ(Runtime::installed(), before);
}

} // namespace
} // namespace vx::test
