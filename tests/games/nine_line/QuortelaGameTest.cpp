// Game id 9: its strip and free-games cut, its forced-loss divisor, 45 free games paid at face value, its own
// combination sounds, the added reeling, the music of the free spins, the message segments "f1" and "f2"
// whose texts its per-frame listener writes, and the "WIN " of its series-win clip.
#include "games/nine_line/QuortelaGame.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

// Builds a harness on game id 9 with the given credits. The percentage matters just to tests of
// the draw or the win budget, so the others leave it at 88.
NineLineHarness quortela(std::int32_t credits, int percentage = 88) {
    return NineLineHarness("Quortela", 9, credits, percentage);
}

// Looks the message clip up afresh at each call. The cast gives null when the child is absent or
// is no MovieClip, and the callers dereference the result unchecked, so they need a screen that
// already holds it.
auto messageClip(const NineLineHarness& h) {
    return std::dynamic_pointer_cast<vx::MovieClip>(h.find("main_bonus_message_mc"));
}

// Index 328 is 341 - 13, so a run of thirteen scatters starting there fills the strip exactly to
// its last index, 340. The entry before it must be another symbol, or the cut below would remove
// the wrong share of scatters.
TEST(QuortelaGameDraw, ItsStripEndsOnThirteenScattersAndFreeGamesCutOneEveryTwoAwards) {
    const std::vector<int>& strip = QuortelaGame::slotsDistribution();
    ASSERT_EQ(strip.size(), 341u);
    EXPECT_EQ(std::count(strip.begin(), strip.end(), 12), 13);
    EXPECT_EQ(strip[328], 12);
    EXPECT_EQ(strip[327], 11);
    struct Case {
        int freeGames;
        int entries;
    };
    // With no free games the cut is 4, which leaves 337 entries. In a series it is half the number
    // of awards, rounded down: 135 free games are 3 awards and cut 1, 270 are 6 and cut 3. Thirty
    // awards would give 15, but the cut stops at 12, so 329 entries remain and index 328 still
    // holds a scatter.
    for (const Case c : {Case{0, 337}, Case{45, 341}, Case{90, 340}, Case{135, 340}, Case{180, 339},
                         Case{225, 339}, Case{270, 338}, Case{45 * 30, 329}}) {
        EXPECT_EQ(341 - QuortelaGame::rules().stripCut(c.freeGames), c.entries) << c.freeGames;
    }
}

// The first pooled number decides the forced loss: the threshold is about 0.338 at 88 per cent and
// about 0.278 at 96. Both runs of a pair get the same scatter field behind that number, so the 0
// or 45 free games can come from nothing but the first number.
TEST(QuortelaGameDraw, APaidSpinLosesOutrightBelowOneMinusThePercentageOver133) {
    for (int percentage : {88, 96}) {
        const double threshold = 1 - percentage / 133.0;
        for (const bool forced : {true, false}) {
            NineLineHarness h = quortela(1000, percentage);
            h.open();
            // nextafter gives the largest double below the threshold. This number loses while the
            // threshold itself goes on to the draw, which pins the comparison as strict; a "less
            // or equal" in the game would fail the second run.
            std::vector<double> pool{forced ? std::nextafter(threshold, 0.0) : threshold};
            const std::vector<double> field =
                numbersForField(QuortelaGame::rules(), vx::test::withScatters({0, 1, 2}));
            pool.insert(pool.end(), field.begin(), field.end());
            vx::test::scriptPool(h->runtime().random, pool);
            h.send(7);
            EXPECT_EQ(h.record().freeGames, forced ? 0 : 45) << percentage << (forced ? " forced" : " drawn");
        }
    }
}

// The two 45s are separate amounts: the win is 5 x 9 credits, the award is 45 free games. The
// following free spin then adds a bare 10 to the series win, 45 + 10 = 55, where a multiplier
// would show up as a larger sum.
TEST(QuortelaGameFreeGames, ThreeScattersAward45FreeGamesThatPayAtFaceValue) {
    NineLineHarness h = quortela(1000);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 2, 4}));
    h.send(7);
    EXPECT_EQ(h.record().paid(), 45) << "5 x the total bet of 9";
    EXPECT_EQ(h.record().freeGames, 45);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 0);

    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    h.send(7);
    EXPECT_EQ(h.messageText(), "1 OF 45 FREE GAMES");
    // The record holds the outcome as soon as the spin starts, while the reels still run. The
    // screen's texts follow later, so the test waits for the scrolling block to lift before it
    // reads them.
    EXPECT_EQ(h.record().paid(), 55) << "10 more, no multiplier";
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("QuortelaScrolling") == 0; }), 0);
    EXPECT_EQ(h.text("win_action_paid_txt"), "10");
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "WIN 55");
    EXPECT_EQ(h.text("win_txt"), "WIN 55");
}

// The 2000 ms count from the moment the bonus block appears, which is where advanceUntil stops.
// Checking at 1999 and again one millisecond later fixes the wait from both sides.
TEST(QuortelaGameFreeGames, TheAwardIsSilentOnItsSegmentF1AndWaits2000Ms) {
    NineLineHarness h = quortela(1000);
    h.open();
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("QuortelaBonus") > 0; }), 0);
    EXPECT_TRUE(h.playing().empty()) << "no award sound, and every other sound stopped";
    EXPECT_TRUE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(messageClip(h)->currentLabel(), "f1");
    EXPECT_TRUE(messageClip(h)->isPlaying());
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    h->advance(1999);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

// Follows four free spins: the first is started by hand, the second starts by itself, the third
// retriggers, and the fourth waits for a key again. Zero credits show that none of them needs a
// stake.
TEST(QuortelaGameFreeGames, FreeSpinsRunUnderTheMusicWhichOnlyARetriggerOrTheEndStops) {
    NineLineHarness h = quortela(0);
    h.holdSeries(45, 0, 45);
    h.open();
    h.scriptSpin(vx::test::withScatters({0}));
    const std::size_t mark = h.soundMark();
    h.send(2);
    EXPECT_EQ(h.startedSince(mark), std::vector<std::string>{QuortelaGame::BONUS_MUSIC});
    h.runReels(43);
    EXPECT_EQ(h.record().freeGame, 2);
    EXPECT_EQ(h.countSince(mark, "start", "SoundReeling"), 0);
    EXPECT_EQ(h.countSince(mark, "stop", QuortelaGame::BONUS_MUSIC), 0);

    // The second free spin is already running here, so this field goes to the third. Its award
    // raises the count from 45 to 90, and the prompt after the message therefore reads 4 of 90.
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("QuortelaBonus") > 0; }), 0);
    EXPECT_EQ(h.record().freeGames, 90);
    EXPECT_EQ(h.countSince(mark, "stop", QuortelaGame::BONUS_MUSIC), 1);
    EXPECT_TRUE(h.playing().empty()) << "the retrigger message has no sound";
    h->advance(2000);
    // A fresh mark is needed because the music's first start lies after the earlier one. Counting
    // from here proves that the spin after a retrigger starts the music anew.
    const std::size_t prompt = h.soundMark();
    h.scriptSpin(vx::test::quietField());
    h.send(9);
    EXPECT_EQ(h.messageText(), "4 OF 90 FREE GAMES");
    EXPECT_EQ(h.startedSince(prompt), std::vector<std::string>{QuortelaGame::BONUS_MUSIC});
}

// The series stands one spin before its end with 120 won, and the two wilds add 10, hence 130.
// Both texts are empty until then.
TEST(QuortelaGameFreeGames, TheEndSegmentF2ShowsTheSeriesWinAndFreeGamesThroughThePerFrameListener) {
    NineLineHarness h = quortela(0);
    h.holdSeries(90, 89, 120);
    h.open();
    auto* game = dynamic_cast<QuortelaGame*>(h.game());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->bonusWinText(), "");
    EXPECT_EQ(game->bonusFreeGamesText(), "");
    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    h.send(7);
    // The count of free games in the record drops to zero as the end message begins. The "90" must
    // therefore come from a copy the game took earlier, not from the record at this point.
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_EQ(game->bonusWinText(), "130") << "the whole series' win";
    EXPECT_EQ(game->bonusFreeGamesText(), "90");
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundQTLBonusEnd"});
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    const auto clip = messageClip(h);
    EXPECT_EQ(clip->currentLabel(), "f2");

    // The label is reached before the text fields exist, so looking them up at once would find
    // nothing. Once win_txt is there, another 40 ms give the listener time to write into it.
    ASSERT_GE(h.advanceUntil([&] { return clip->find("win_txt") != nullptr; }, 1000), 0)
        << "a later frame of the segment holds the texts";
    h->advance(40);
    EXPECT_EQ(h.text("main_bonus_message_mc/win_txt"), "130");
    EXPECT_EQ(h.text("main_bonus_message_mc/free_games_txt"), "90");

    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_WIN; }, 4100), 0);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h.record().paid(), 130);
}

// The texts are written only while the end segment plays: an idle screen, and the segment once it rests,
// keep the stage from taking frames, and the rested segment keeps its texts.
TEST(QuortelaGameFreeGames, TheMessageListensToFramesOnlyWhileTheEndSegmentPlays) {
    // Takes the listener count at three moments: zero on an idle screen, above zero while the end
    // segment plays, and zero again after it stops. A listener left behind would fail the last
    // check, and one removed before it wrote would leave the two texts wrong.
    NineLineHarness h = quortela(0);
    h.holdSeries(90, 89, 120);
    h.open();
    const vx::Stage& stage = h->stage();
    h->advance(1000);
    EXPECT_EQ(stage.frameListeners(), 0) << "an idle screen";
    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_GT(stage.frameListeners(), 0) << "the end segment plays";
    const auto clip = messageClip(h);
    ASSERT_GE(h.advanceUntil([&] { return !clip->isPlaying(); }, 2000), 0);
    h->advance(40);
    EXPECT_EQ(stage.frameListeners(), 0) << "the segment rests";
    EXPECT_EQ(h.text("main_bonus_message_mc/win_txt"), "130");
    EXPECT_EQ(h.text("main_bonus_message_mc/free_games_txt"), "90");
}

// The last free spin wins nothing, yet the series still ends in GS_WIN with the 45 won before it.
// The wait counts from the moment the record's free games become zero.
TEST(QuortelaGameFreeGames, TheEndMessageStands4100Ms) {
    NineLineHarness h = quortela(0);
    h.holdSeries(45, 44, 45);
    h.open();
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    h->advance(4099);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
}

TEST(QuortelaGameSounds, HighSymbolsTheWildAndTheScatterHaveSoundsOfTheirOwn) {
    struct Case {
        std::string name;
        SlotRules::Field field;
        std::vector<std::string> sounds;
        std::int64_t durationMs;
    };
    // The sound depends on both symbol and count: three of six play SoundWin1 for 743 ms, four
    // play SoundQTLSlot06 for 2200. Where a ring comes first, its time is added, so five of eight
    // last 1136 + 2200 = 3336 ms. More symbols need not last longer: three wilds take 9636 ms,
    // four take 4791.
    const std::vector<Case> cases = {
        {"two wilds", vx::test::twoWildsThenTheScatter(), {"SoundWin0"}, 579},
        {"three of six", vx::test::inARow(6, 3), {"SoundWin1"}, 743},
        {"four of six", vx::test::inARow(6, 4), {"SoundQTLSlot06"}, 2200},
        {"four of seven", vx::test::inARow(7, 4), {"SoundQTLSlot07"}, 4600},
        {"five of eight", vx::test::inARow(8, 5), {"SoundRing0", "SoundQTLSlot08"}, 1136 + 2200},
        {"four of nine", vx::test::inARow(9, 4), {"SoundRing0", "SoundQTLSlot09"}, 1136 + 2300},
        {"five of ten", vx::test::inARow(10, 5), {"SoundRing0", "SoundWin3"}, 1136 + 4330},
        {"three wilds", vx::test::inARow(11, 3), {"SoundRing0", "SoundQTLSlot11Low"}, 1136 + 8500},
        {"four wilds", vx::test::inARow(11, 4), {"SoundRing1", "SoundQTLSlot11High"}, 2591 + 2200},
        {"two scatters", vx::test::withScatters({1, 3}), {"SoundQTLSlot12Low"}, 2000},
    };
    for (const Case& c : cases) {
        NineLineHarness h = quortela(1000);
        // Raised above the usual start so that the win budget leaves room for the dearest fields
        // in the table.
        h.terminal().setMaxWin(100000);
        h.open();
        const NineLineHarness::Presentation shown = h.presentSpin(c.field);
        EXPECT_EQ(shown.sounds, c.sounds) << c.name;
        EXPECT_EQ(shown.durationMs, c.durationMs) << c.name;
    }
}

// The scatters land at steps 13 and 19, and the added reeling begins one step after the second.
// Each remaining reel lands 17 steps after its own added sound: 20 to 37, 40 to 57, 60 to 77. The
// block lifts at step 85, so 90 steps cover the whole run.
TEST(QuortelaGameSpin, TheReelsAfterTheSecondScatterRunLongerWithTheAddedReelingSound) {
    NineLineHarness h = quortela(1000, 96);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1}));
    h.send(7);
    // The budget grows from 50000 by 90 x 96 / 100 = 86.4. The comparison is exact, so another
    // order of the arithmetic could differ in the last bit and fail.
    EXPECT_EQ(h.terminal().maxWin(), 50086.4) << "the product is taken before the division";
    const NineLineHarness::Steps steps = h.runReels(90);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundQTLBonusSlot"), (std::vector<int>{13, 19}));
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundQTLAddReeling"), (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundStopSpin"), (std::vector<int>{37, 57, 77}));
    EXPECT_EQ(steps.blockLifted, 85);
}

} // namespace
