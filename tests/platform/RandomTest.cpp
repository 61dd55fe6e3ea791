// The generator, its unbiased ranges and the scripted source's whole numbers.
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(Xoshiro256, FollowsTheReferenceSequence) {
    vx::Xoshiro256 engine(1, 2, 3, 4);
    const std::array<std::uint64_t, 4> expected{11520u, 0u, 1509978240u, 1215971899390074240u};
    for (const std::uint64_t word : expected) {
        EXPECT_EQ(engine(), word);
    }
    // The all-zero state would stay zero for ever; it is replaced by a seeded one.
    vx::Xoshiro256 zero(0, 0, 0, 0);
    EXPECT_NE(zero() | zero(), 0u);
}

TEST(RandomRanges, RejectTheFewDrawsThatWouldBiasTheRange) {
    // n = 3: 2^32 mod 3 = 1, so only the word 0 is rejected and the next one decides.
    std::vector<std::uint32_t> words{0u, 0x80000000u};
    std::size_t used = 0;
    EXPECT_EQ(vx::lemireBelow([&] { return words[used++]; }, 3), 1u);
    EXPECT_EQ(used, 2u);
    words = {0x55555556u};
    used = 0;
    EXPECT_EQ(vx::lemireBelow([&] { return words[used++]; }, 3), 1u);
    EXPECT_EQ(used, 1u);

    // On the 2^-53 grid, 2^53 mod 3 = 2: the two numbers whose low part is below 2 (0 among them) are
    // rejected.
    std::vector<double> units{0.0, 0.5};
    used = 0;
    EXPECT_EQ(vx::belowOnGrid([&] { return units[used++]; }, 3), 1u);
    EXPECT_EQ(used, 2u);
    units = {1.0 - 0x1.0p-53};
    used = 0;
    EXPECT_EQ(vx::belowOnGrid([&] { return units[used++]; }, 7), 6u);

    // The one-word fast form agrees with the exact one on both sides of its 2^11 bound, at the grid's ends.
    const std::uint64_t top = vx::GRID_MASK;
    for (const std::uint32_t n : {1u, 2u, 3u, 355u, 2047u, 2048u, 2049u, 100000u, 0xFFFFFFFFu}) {
        for (const std::uint64_t k :
             {std::uint64_t{0}, std::uint64_t{1}, top / 2, top / 3 + 1, top - 1, top}) {
            std::uint32_t fast = 0;
            if (vx::clearBelowOnGrid(k, n, fast)) {
                EXPECT_EQ(fast, vx::belowOnGridWords([&] { return k; }, n)) << n << " " << k;
            }
        }
    }

    EXPECT_EQ(vx::scaleBelow(0.999999999, 100), 99u);
    EXPECT_EQ(vx::scaleBelow(0.25, 8), 2u);
}

TEST(SystemRandom, SameSeedSameNumbersAndEveryWholeNumberEquallyOften) {
    vx::SystemRandom a(42);
    vx::SystemRandom b(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.next(), b.next());
        ASSERT_EQ(a.below(1000), b.below(1000));
    }
    EXPECT_NE(vx::SystemRandom().next(), vx::SystemRandom().next()); // two entropy seeds

    // A chi-square over 7 outcomes (6 degrees of freedom): 22.5 is the 0.1 % point.
    constexpr int DRAWS = 70000;
    std::array<int, 7> counts{};
    std::array<double, 64> pool{};
    for (int i = 0; i < DRAWS; ++i) {
        const std::uint32_t k = a.below(7);
        ASSERT_LT(k, 7u);
        ++counts[k];
    }
    double chi = 0;
    for (const int c : counts) {
        chi += (c - DRAWS / 7.0) * (c - DRAWS / 7.0) / (DRAWS / 7.0);
    }
    EXPECT_LT(chi, 22.5);
    a.fill(pool);
    for (const double u : pool) {
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_EQ(u * 0x1.0p53, static_cast<double>(static_cast<std::uint64_t>(u * 0x1.0p53))); // on the grid
    }
}

TEST(ScriptedRandom, WholeNumbersScaleQueuedNumbersAndCountFallbackDraws) {
    vx::ScriptedRandom random;
    random.push({0.3, 0.999});
    EXPECT_EQ(random.below(10), 3u); // the double product 0.3 × 10 is 3, as the scaled formula gives
    EXPECT_EQ(random.below(2), 1u);
    EXPECT_LT(random.below(5), 5u);
    EXPECT_EQ(random.draws(), 3u);
    EXPECT_FALSE(random.onGrid());
}

} // namespace
