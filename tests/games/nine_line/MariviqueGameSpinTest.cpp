// A spin of the reference game on the virtual clock: the stake and the budget share, the reel sound, the stop
// and scatter landing sounds at their reel steps, the landing on the record's result, and the free spin.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

constexpr int SCATTER = 12;
// Key the running spin puts into ctrlBlocking. runReels gets it to report the step at which the
// key goes away.
constexpr const char* BLOCK = "MariviqueScrolling";

// Credits are kept in units, ten to a displayed credit. One credit on nine lines costs 90 units,
// so 1000 falls to 910 and the meter reads 91. The budget share is 79.2 units, which lifts the
// budget from 50000 to 50079.2.
TEST(MariviqueGameSpin, APaidLosingSpinFromStakeToIdle) {
    SlotGameHarness h(1000);
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 1);
    const std::size_t saves = h->savedRecords().size();
    // The draws are scripted before the press because the result is settled when the spin starts,
    // not when the reels stop.
    vx::test::scriptPool(h->runtime().random,
                         vx::test::spinOf(MariviqueRules::instance(), vx::test::quietField()));
    const std::int64_t start = h->loop().now();
    EXPECT_TRUE(h->press(7));

    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), 50079.2) << "88 per cent of 90 units";
    EXPECT_EQ(h.terminal().credits(), 910);
    EXPECT_EQ(h->savedRecords().size(), saves + 2) << "the budget and the credits each save";
    EXPECT_EQ(h.text("credits_txt"), "91");
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.input().ctrlBlocking().count(BLOCK));
    EXPECT_EQ(h->lamps(), std::vector<int>(10, InputInterface::LAMP_OFF));
    EXPECT_FALSE(h.record().isTaken);
    EXPECT_EQ(h.record().gamble, 0);
    EXPECT_EQ(h.record().paid(), 0);
    EXPECT_EQ(h.frame("message_mc"), 1);
    EXPECT_EQ(h.messageText(), "");
    EXPECT_EQ(h.text("win_txt"), "");
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundReeling"});

    const SlotGameHarness::Steps steps = h.runReels(50, BLOCK);
    // The reels stop six steps apart: reel n, counted from 0, sounds at step 11 + 6 × n, so the
    // last one at 35. The spin itself ends eight steps after that.
    EXPECT_EQ(SlotGameHarness::stepsOf(steps, "SoundStopSpin"), (std::vector<int>{11, 17, 23, 29, 35}));
    EXPECT_EQ(steps.blockLifted, 43) << "stopScrolling at step 43";
    EXPECT_EQ(h.record().slots, vx::test::quietField());
    EXPECT_EQ(h.visibleCells(), h.record().slots);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.frame("message_mc"), 2);
    EXPECT_EQ(h.text("win_txt"), "");
    EXPECT_TRUE(h->runtime().sounds.playing().empty());
    // An empty playing list does not tell when the sound ended, so the log is searched for its
    // stop entry. The expected time is 43 steps of 40 ms, 1720 ms after the press. The flag fails
    // the test if no such entry exists.
    bool reelSoundStopped = false;
    for (const auto& entry : h->runtime().sounds.entries()) {
        if (entry.libraryName == "SoundReeling" && entry.event == "stop") {
            EXPECT_EQ(entry.timeMs - start, 43 * 40);
            reelSoundStopped = true;
        }
    }
    EXPECT_TRUE(reelSoundStopped);
}

// After 200 ms, five steps, no reel has stopped yet. Code 0 would leave an idle game and code 7
// would stake again, so a live game and a single stake of 450 units show that neither got through.
TEST(MariviqueGameSpin, EveryCodeWaitsWhileTheReelsTurn) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, vx::test::forcedLoss());
    h.send(7);
    h->advance(200);
    h.send(0);
    h.send(7);
    EXPECT_NE(h.game(), nullptr);
    EXPECT_EQ(h.terminal().credits(), 10000 - 450);
}

// The stake of 90 units equals the credits, which is still enough for a spin.
TEST(MariviqueGameSpin, ASpinThatTakesTheLastCreditsEndsOnTheNoCreditsMessage) {
    SlotGameHarness h(90);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, vx::test::forcedLoss());
    h.send(7);
    EXPECT_EQ(h.terminal().credits(), 0);
    h.runReels(45, BLOCK);
    EXPECT_EQ(h.visibleCells(), h.record().slots) << "a forced loss lands on its losing field";
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.frame("message_mc"), 3);
}

// The credits are one unit short of the stake. Equal sound and save counts before and after the
// press show that the refusal leaves no trace.
TEST(MariviqueGameSpin, AStakeAboveTheCreditsIsIgnoredSilently) {
    SlotGameHarness h(89);
    h.openFromLobby();
    const std::size_t sounds = h->runtime().sounds.entries().size();
    const std::size_t saves = h->savedRecords().size();
    h.send(7);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.terminal().credits(), 89);
    EXPECT_EQ(h->runtime().sounds.entries().size(), sounds);
    EXPECT_EQ(h->savedRecords().size(), saves);
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
}

// The series is written into the record before the game opens, because the status is restored from
// the record at that moment. The budget is compared exactly: without a stake there is no share to
// add.
TEST(MariviqueGameSpin, AFreeSpinCostsNothingAndCountsItself) {
    SlotGameHarness h(0);
    h.record().freeGames = 15;
    h.record().setPaid(45);
    h.record().isTaken = false;
    h.openFromLobby();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    const double budget = h.terminal().maxWin();
    vx::test::scriptPool(h->runtime().random,
                         vx::test::spinOf(MariviqueRules::instance(), vx::test::quietField(), 15));
    h.send(4);
    EXPECT_EQ(h.terminal().credits(), 0);
    EXPECT_EQ(h.terminal().maxWin(), budget);
    EXPECT_EQ(h.record().freeGame, 1);
    EXPECT_EQ(h.messageText(), "1 OF 15 FREE GAMES");
    EXPECT_EQ(h.text("win_txt"), "WIN 45") << "the series' win stays on show";
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundReeling"});
    EXPECT_EQ(h.record().paid(), 45) << "the free spin won nothing";
    // Step 42 is the last one before the landing: the field already stands on the reels, but the
    // count is still 1.
    h->advance(42 * 40);
    EXPECT_EQ(h.visibleCells(), vx::test::quietField());
    EXPECT_EQ(h.record().freeGame, 1);
    h->advance(40);
    EXPECT_EQ(h.record().freeGame, 2) << "the next free spin follows at once";
    EXPECT_EQ(h.messageText(), "2 OF 15 FREE GAMES");
}

// Reels are counted from 0. stopSteps holds the plain stop sounds, landings the scatter sounds
// that replace them on their reels.
struct LandingCase {
    std::string name;
    std::vector<int> scatterReels;
    std::vector<int> stopSteps;
    std::vector<std::pair<std::string, int>> landings; // sound and its step
};

std::ostream& operator<<(std::ostream& out, const LandingCase& c) {
    return out << c.name;
}

class MariviqueGameLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(MariviqueGameLanding, AScatterThatCanStillMakeThreeLandsWithItsOwnSound) {
    const LandingCase& c = GetParam();
    SlotGameHarness h(10000);
    h.openFromLobby();
    SlotRules::Field field = vx::test::quietField();
    for (int reel : c.scatterReels) {
        // A field is stored reel by reel with three rows each, so + 1 picks the middle row: reel 4
        // gives index 13.
        field[static_cast<std::size_t>(reel * 3 + 1)] = SCATTER;
    }
    vx::test::scriptPool(h->runtime().random, vx::test::spinOf(MariviqueRules::instance(), field));
    h.send(7);
    ASSERT_EQ(h.record().slots, field);
    const SlotGameHarness::Steps steps = h.runReels(45, BLOCK);
    EXPECT_EQ(SlotGameHarness::stepsOf(steps, "SoundStopSpin"), c.stopSteps);
    for (const auto& [sound, step] : c.landings) {
        EXPECT_EQ(SlotGameHarness::stepsOf(steps, sound), std::vector<int>{step}) << sound;
    }
    // The loop above checks the expected sounds alone. Adding up the starts of all five landing
    // sounds also catches one that should have stayed silent.
    int landingSounds = 0;
    for (int n = 1; n <= 5; ++n) {
        landingSounds +=
            static_cast<int>(SlotGameHarness::stepsOf(steps, "SoundMVQBonusSlot" + std::to_string(n)).size());
    }
    EXPECT_EQ(landingSounds, static_cast<int>(c.landings.size()));
    EXPECT_EQ(steps.blockLifted, 43);
    EXPECT_EQ(h.visibleCells(), field);
}

// A scatter sound comes two steps after the plain stop would, at 13 + 6 × reel, and its number
// counts the scatters so far, not the reel: reels 1 and 3 give sound 1 at step 19 and sound 2 at
// step 31. A scatter that can no longer lead to three keeps the plain stop, as on reel 4 with one
// scatter before it.
INSTANTIATE_TEST_SUITE_P(
    Scatters, MariviqueGameLanding,
    ::testing::Values(
        LandingCase{"NoScatter", {}, {11, 17, 23, 29, 35}, {}},
        LandingCase{"OnReelsOneTwoThree",
                    {0, 1, 2},
                    {29, 35},
                    {{"SoundMVQBonusSlot1", 13}, {"SoundMVQBonusSlot2", 19}, {"SoundMVQBonusSlot3", 25}}},
        LandingCase{"OnReelFourAlone", {3}, {11, 17, 23, 29, 35}, {}},
        LandingCase{"OnReelFiveAfterOne", {0, 4}, {17, 23, 29, 35}, {{"SoundMVQBonusSlot1", 13}}},
        LandingCase{"OnReelFiveAfterTwo",
                    {0, 1, 4},
                    {23, 29},
                    {{"SoundMVQBonusSlot1", 13}, {"SoundMVQBonusSlot2", 19}, {"SoundMVQBonusSlot3", 37}}},
        LandingCase{"OnReelsTwoAndFour",
                    {1, 3},
                    {11, 23, 35},
                    {{"SoundMVQBonusSlot1", 19}, {"SoundMVQBonusSlot2", 31}}}),
    [](const ::testing::TestParamInfo<LandingCase>& tested) { return tested.param.name; });

} // namespace
