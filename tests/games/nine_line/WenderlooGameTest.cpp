// Games 3 and 69, one game under two names: the fixed budget share, the reel sound of paid spins only, the
// bonus music through the free spins and its restart after a retrigger, the waits of the messages and the
// series-win clip.
#include "games/nine_line/WenderlooGame.h"
#include "games/nine_line/NineLineHarness.h"
#include "games/nine_line/ThalveryGame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

// What differs between the two games. The music is given by its full sound name, while the other
// sounds are built from the short form.
struct Names {
    std::string title;
    int id;
    std::string shortForm;
    std::string music;
};

// Lets the test framework print a parameter by its title in failure messages. It has to stay in
// the namespace of Names to be found.
std::ostream& operator<<(std::ostream& out, const Names& n) {
    return out << n.title;
}

class MusicSeriesGames : public ::testing::TestWithParam<Names> {
protected:
    NineLineHarness make(std::int32_t credits, int percentage = 88) const {
        return NineLineHarness(GetParam().title, GetParam().id, credits, percentage);
    }
    // Joins the short form and a role: "BonusStart" gives "SoundWDLBonusStart" for one game and
    // "SoundTHVBonusStart" for the other.
    std::string sound(const std::string& role) const { return "Sound" + GetParam().shortForm + role; }
};

// The budget grows by 90 x 95 / 100 = 85.5 from 50000, whatever the percentage. The figure holds
// for one credit per line, which is why the bet is asserted first.
TEST_P(MusicSeriesGames, APaidSpinAddsNinetyFivePerCentOfItsStakeAtEveryPercentage) {
    for (int percentage : {88, 90, 92, 94, 96}) {
        NineLineHarness h = make(1000, percentage);
        h.open();
        ASSERT_EQ(h.record().betPerLine, 1);
        h.scriptSpin(vx::test::quietField());
        h.send(7);
        EXPECT_EQ(h.terminal().maxWin(), 50085.5) << percentage;
        // The # on both sides makes the search match the whole field, not a part of a longer
        // number.
        EXPECT_NE(h->savedRecords().back().find("#50085.5#"), std::string::npos) << h->savedRecords().back();
    }
}

TEST_P(MusicSeriesGames, TheTriggerSpinEndsItsReelSoundAsItsReelsLand) {
    NineLineHarness h = make(1000);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    const std::size_t mark = h.soundMark();
    const std::int64_t start = h->loop().now();
    h.send(7);
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{"SoundReeling"});
    h.runReels(43);
    EXPECT_EQ(h.record().freeGames, 15);
    // This loop checks the time of a stop, 43 steps of 40 ms or 1720 ms after the key, but it
    // would also pass if no stop had happened. The count after it closes that gap.
    for (const auto& entry : h->runtime().sounds.entries()) {
        if (entry.libraryName == "SoundReeling" && entry.event == "stop") {
            EXPECT_EQ(entry.timeMs - start, 43 * 40);
        }
    }
    EXPECT_EQ(h.countSince(mark, "stop", "SoundReeling"), 1);
}

// The scatter on reel 2 lands at step 25. After 42 steps its sound still plays beside the music;
// the 43rd step starts the next free spin, which ends the landing sound and leaves the music
// running from its single start.
TEST_P(MusicSeriesGames, FreeSpinsLoopTheMusicWithoutAReelSoundAndEndOnlyTheOneShotSounds) {
    NineLineHarness h = make(0);
    h.holdSeries(15, 0, 45);
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    h.scriptSpin(vx::test::withScatters({2}));
    const std::size_t mark = h.soundMark();
    h.send(5);
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{GetParam().music});

    const NineLineHarness::Steps steps = h.runReels(42);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, sound("BonusSlot1")), std::vector<int>{25});
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundReeling"), std::vector<int>{});
    EXPECT_EQ(h.playing(), (std::vector<std::string>{GetParam().music, sound("BonusSlot1")}))
        << "the landing stops nothing";

    h->advance(40);
    ASSERT_EQ(h.record().freeGame, 2) << "the free spin won nothing, so the next one starts";
    EXPECT_EQ(h.playing(), std::vector<std::string>{GetParam().music})
        << "the next free spin ends the landing sound and keeps the music";
    EXPECT_EQ(h.countSince(mark, "start", GetParam().music), 1);
    EXPECT_EQ(h.countSince(mark, "start", "SoundReeling"), 0);
}

// The retrigger falls on the last free spin, so the series must go on instead of ending: 15 + 15 =
// 30 free games, and the next prompt reads 16 of 30.
TEST_P(MusicSeriesGames, ARetriggerStopsTheMusicForItsMessageAndTheNextFreeSpinStartsItAgain) {
    NineLineHarness h = make(0);
    h.holdSeries(15, 14, 45);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    const std::size_t mark = h.soundMark();
    h.send(7);
    ASSERT_EQ(h.messageText(), "15 OF 15 FREE GAMES");
    const std::string bonusBlock = h.key("Bonus");
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count(bonusBlock) > 0; }), 0);
    EXPECT_EQ(h.record().freeGames, 30);
    EXPECT_EQ(h.countSince(mark, "stop", GetParam().music), 1);
    EXPECT_EQ(h.playing(), std::vector<std::string>{sound("BonusStart")});
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);

    h->advance(5699);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY) << "the retrigger message stands 5700 ms";
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);

    const std::size_t prompt = h.soundMark();
    h.scriptSpin(vx::test::quietField());
    h.send(0);
    EXPECT_EQ(h.messageText(), "16 OF 30 FREE GAMES");
    EXPECT_EQ(h.startedSince(prompt), std::vector<std::string>{GetParam().music})
        << "from its beginning again";
}

// The closing spin wins nothing, so the 45 held from before is the whole series win and must
// survive the end message. The 3800 ms start when the record's free games become zero.
TEST_P(MusicSeriesGames, TheEndMessageStopsTheMusicAndStands3800Ms) {
    NineLineHarness h = make(0);
    h.holdSeries(15, 14, 45);
    h.open();
    h.scriptSpin(vx::test::quietField());
    const std::size_t mark = h.soundMark();
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_EQ(h.countSince(mark, "stop", GetParam().music), 1);
    EXPECT_EQ(h.playing(), std::vector<std::string>{sound("BonusEnd")});
    h->advance(3799);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.record().paid(), 45);
}

// The count starts when the bonus block appears, after the reels and any win actions, so the 5700
// ms belong to the message alone.
TEST_P(MusicSeriesGames, TheAwardMessageStands5700MsBeforeThePrompt) {
    NineLineHarness h = make(1000);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 2, 4}));
    h.send(7);
    const std::string bonusBlock = h.key("Bonus");
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count(bonusBlock) > 0; }), 0);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    EXPECT_EQ(h.playing(), std::vector<std::string>{sound("BonusStart")});
    h->advance(5699);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

TEST_P(MusicSeriesGames, TheSeriesWinClipShowsFromTheAwardToTheEnd) {
    NineLineHarness h = make(1000);
    h.open();
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    h.send(7);
    const std::string bonusBlock = h.key("Bonus");
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count(bonusBlock) > 0; }), 0);
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));

    // Changing the record during the award message skips fourteen spins; the next one is the 15th
    // of 15 and ends the series.
    h.record().freeGame = 14; // straight to the last free spin
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 0);
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
}

TEST_P(MusicSeriesGames, TheScreenShowsTheSeriesWinClipExactlyWhileFreeSpinsArePending) {
    struct Case {
        int freeGames;
        int freeGame;
        bool shown;
    };
    // Pending means that fewer free spins were played than awarded. The middle case, 15 of 15,
    // shows that a count of awarded games alone is not enough to show the clip.
    for (const Case c : {Case{15, 3, true}, Case{15, 15, false}, Case{0, 0, false}}) {
        NineLineHarness h = make(1000);
        h.holdSeries(c.freeGames, c.freeGame, 30);
        h.open();
        EXPECT_EQ(h.visible("win_bonus_message_mc"), c.shown) << c.freeGames << " / " << c.freeGame;
        EXPECT_EQ(h.visible("win_bonus_message_mc"), h.visible("red_bonus_message_mc"));
    }
}

// One spin wins twice, so the clip must pass through an intermediate sum: 60 + 30 = 90, then 90 +
// 54 = 144. Writing the final win at once would fail the first check.
TEST_P(MusicSeriesGames, TheSeriesWinClipFollowsTheSeriesWinActionByAction) {
    NineLineHarness h = make(0);
    h.holdSeries(15, 2, 60);
    h.open();
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "") << "nothing writes it before a win action";
    h.scriptSpin(vx::test::twoWildsAndTwoScatters());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count(h.key("Scrolling")) == 0; }), 0);
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "90") << "60 before, 3 x 10 for the two wilds";
    EXPECT_EQ(h.text("win_txt"), "WIN 90");
    // The first win action, the two wilds, lasts 579 ms; the second one then adds its part to both
    // the screen and the sum.
    h->advance(579);
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "144") << "and 3 x 18 for the two scatters";
    EXPECT_EQ(h.record().paid(), 144);
}

// Runs each test above once per game. The titles become part of the test names, so they must be
// unique and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(WenderlooAndThalvery, MusicSeriesGames,
                         ::testing::Values(Names{"Wenderloo", 3, "WDL", WenderlooGame::BONUS_MUSIC},
                                           Names{"Thalvery", 69, "THV", ThalveryGame::BONUS_MUSIC}),
                         [](const ::testing::TestParamInfo<Names>& tested) { return tested.param.title; });

} // namespace
