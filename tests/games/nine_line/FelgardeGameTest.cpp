// Game id 5 on the virtual clock: the added reeling after a second scatter with its one landing sound, the
// budget share, the reel sound of paid spins only, the music of the free spins and the waits of the series.
#include "games/nine_line/FelgardeGame.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

// Runs game 5 step by step and compares the steps at which its sounds start with fixed timelines.
// A scripted field decides where the scatters land, the code starts the spin, and runReels then
// records the sounds and the step that lifts the block. The later tests follow the free-games
// music from the first free spin to the end message, using sound marks set just before a code to
// cut off what came earlier.
NineLineHarness felgarde(std::int32_t credits, int percentage = 88) {
    return NineLineHarness("Felgarde", 5, credits, percentage);
}

// One field and its expected timeline. Reels are counted from 0, so {0, 1} means the first and
// second reel, while the steps count from the start of the spin and end is the step at which the
// block lifts.
struct ReelingCase {
    std::string name;
    std::vector<int> scatterReels;
    std::vector<int> landingSteps;
    std::vector<int> addedReelingSteps;
    std::vector<int> stopSteps;
    int end;
};

// Lets the test library print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const ReelingCase& c) {
    return out << c.name;
}

class FelgardeGameReels : public ::testing::TestWithParam<ReelingCase> {};

TEST_P(FelgardeGameReels, LandWithTheAddedReelingTimeline) {
    const ReelingCase& c = GetParam();
    NineLineHarness h = felgarde(10000);
    h.open();
    const SlotRules::Field field = vx::test::withScatters(c.scatterReels);
    h.scriptSpin(field);
    h.send(7);
    // The timelines mean nothing unless the scripted field was really drawn, so the test stops
    // here if it was not.
    ASSERT_EQ(h.record().slots, field);

    // The longest case ends at step 85, so 90 steps cover all of them.
    const NineLineHarness::Steps steps = h.runReels(90);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundFLGBonusSlot"), c.landingSteps);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundFLGAddReeling"), c.addedReelingSteps);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundStopSpin"), c.stopSteps);
    // The numbered variants of the landing sound have to stay silent; this game uses the one
    // without a number.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(NineLineHarness::stepsOf(steps, "SoundFLGBonusSlot" + std::to_string(n)).empty());
    }
    EXPECT_EQ(steps.blockLifted, c.end);
    const std::vector<std::string> playing = h.playing();
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "SoundReeling"), 0)
        << "a paid spin ends its reel sound";
}

// Without added reeling the reels stop at 11, 17, 23, 29 and 35 and the block lifts 8 steps after
// the last stop. A sounding scatter replaces the stop sound and comes 2 steps later, 11 becoming
// 13. After the second one, each remaining reel gets an added reeling of 17 steps: started at 20,
// it stops at 37, and the next starts at 40. OnReelFive and OnReelsFourAndFiveOnly add nothing,
// since three scatters are out of reach there.
INSTANTIATE_TEST_SUITE_P(
    SecondScatter, FelgardeGameReels,
    ::testing::Values(ReelingCase{"OnReelTwo", {0, 1}, {13, 19}, {20, 40, 60}, {37, 57, 77}, 85},
                      ReelingCase{"OnReelsTwoAndThree", {0, 1, 2}, {13, 19, 39}, {20, 40, 60}, {57, 77}, 85},
                      ReelingCase{"OnReelThree", {0, 2}, {13, 25}, {26, 46}, {17, 43, 63}, 71},
                      ReelingCase{"OnReelFour", {0, 3}, {13, 31}, {32}, {17, 23, 49}, 57},
                      ReelingCase{"OnReelFive", {0, 4}, {13}, {}, {17, 23, 29, 35}, 43},
                      ReelingCase{"OnReelsFourAndFiveOnly", {3, 4}, {}, {}, {11, 17, 23, 29, 35}, 43},
                      ReelingCase{"NoScatter", {}, {}, {}, {11, 17, 23, 29, 35}, 43}),
    [](const ::testing::TestParamInfo<ReelingCase>& tested) { return tested.param.name; });

TEST(FelgardeGameSpin, APaidSpinFeedsTheBudgetWithTheProductFirstAndPlaysTheReelSound) {
    NineLineHarness h = felgarde(1000, 96);
    h.open();
    // The budget figure below rests on a stake of 90 units, which needs bet 1.
    ASSERT_EQ(h.record().betPerLine, 1);
    h.scriptSpin(vx::test::quietField());
    const std::size_t mark = h.soundMark();
    h.send(7);
    EXPECT_EQ(h.terminal().maxWin(), 50086.4) << "90 units × 96, then / 100";
    EXPECT_NE(h->savedRecords().back().find("#50086.4#"), std::string::npos) << h->savedRecords().back();
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{"SoundReeling"});
    h.runReels(43);
    EXPECT_TRUE(h.playing().empty());
}

TEST(FelgardeGameSpin, FreeSpinsRunUnderTheMusicWithoutTheReelSound) {
    NineLineHarness h = felgarde(0);
    // The record is filled before the screen opens, because opening reads it and resumes the
    // series in the free-games status.
    h.record().freeGames = 15;
    h.record().setPaid(45);
    h.record().isTaken = false;
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);

    h.scriptSpin(vx::test::withScatters({0}));
    const std::size_t mark = h.soundMark();
    h.send(3);
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{FelgardeGame::BONUS_MUSIC});
    EXPECT_EQ(h.record().freeGame, 1);

    // The spin ends at step 43. Stopping one step short shows that the free game's number has not
    // moved yet; the 40 ms below are the missing step.
    const NineLineHarness::Steps steps = h.runReels(42);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundReeling"), std::vector<int>{});
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundFLGBonusSlot"), std::vector<int>{13});
    EXPECT_EQ(h.record().freeGame, 1);
    h->advance(40);
    EXPECT_EQ(h.record().freeGame, 2) << "a free spin without a win goes on at once";
    // Counts over the whole sound log, so a stop followed by an immediate restart of the music
    // would show as well.
    std::size_t musicStops = 0;
    for (const auto& entry : h->runtime().sounds.entries()) {
        musicStops += entry.libraryName == FelgardeGame::BONUS_MUSIC && entry.event == "stop" ? 1 : 0;
    }
    EXPECT_EQ(musicStops, 0u) << "neither the landing nor the next free spin stops the music";
    EXPECT_EQ(h.playing().front(), FelgardeGame::BONUS_MUSIC);
}

TEST(FelgardeGameFreeGames, TheSeriesRunsUnderItsMusicBetweenItsTwoWaits) {
    NineLineHarness h = felgarde(1000);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("FelgardeBonus") > 0; }), 0);
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundFLGBonusStart"});
    h->advance(6899);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);

    // Skips ahead so that one quiet spin ends the series of 15.
    h.record().freeGame = 14; // on to the last free spin
    h.scriptSpin(vx::test::quietField());
    // Set after the award's wait, so the award sound stays out of the list of started sounds.
    const std::size_t mark = h.soundMark();
    h.send(8);
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{FelgardeGame::BONUS_MUSIC});
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_EQ(h.countSince(mark, "stop", FelgardeGame::BONUS_MUSIC), 1) << "the end message stops the music";
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundFLGBonusEnd"});
    h->advance(3499);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    // Three scatters pay 5 × 1 × 9 lines = 45, and the quiet last spin adds nothing.
    EXPECT_EQ(h.record().paid(), 45) << "the trigger spin's three scatters, paid once";
}

} // namespace
