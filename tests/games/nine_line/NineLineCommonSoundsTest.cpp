// The four nine-line games that share the common sound table: each combination of a count takes the common
// sound of that count, behind its ring where the win reaches one, for as long as the table gives.
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

struct Game {
    std::string title;
    int id;
};

std::ostream& operator<<(std::ostream& out, const Game& g) {
    return out << g.title;
}

class CommonSoundGames : public ::testing::TestWithParam<Game> {};

TEST_P(CommonSoundGames, EveryCombinationTakesTheCommonSoundOfItsCount) {
    struct Case {
        std::string name;
        SlotRules::Field field;
        std::vector<std::string> sounds;
        std::int64_t durationMs;
    };
    const std::vector<Case> cases = {
        {"two wilds then the scatter", vx::test::twoWildsThenTheScatter(), {"SoundWin0"}, 579},
        {"three of ten", vx::test::inARow(10, 3), {"SoundWin1"}, 743},
        {"four of ten", vx::test::inARow(10, 4), {"SoundRing0", "SoundWin2"}, 1136 + 1718},
        {"five of ten", vx::test::inARow(10, 5), {"SoundRing0", "SoundWin3"}, 1136 + 4330},
        {"five wilds", vx::test::fiveWilds(), {"SoundRing1", "SoundWin3"}, 2591 + 4330},
    };
    for (const Case& c : cases) {
        NineLineHarness h(GetParam().title, GetParam().id, 1000, 88);
        h.terminal().setMaxWin(100000);
        h.open();
        const NineLineHarness::Presentation shown = h.presentSpin(c.field);
        EXPECT_EQ(shown.sounds, c.sounds) << c.name;
        EXPECT_EQ(shown.durationMs, c.durationMs) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(NineLine, CommonSoundGames,
                         ::testing::Values(Game{"Wenderloo", 3}, Game{"Thalvery", 69}, Game{"Ambrethil", 4},
                                           Game{"Felgarde", 5}),
                         [](const ::testing::TestParamInfo<Game>& tested) { return tested.param.title; });

} // namespace
