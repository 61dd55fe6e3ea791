// Games 2 and 66, one design under two names: the paid trigger spin, the staged reveal of each free spin
// (its order, timing and scatter cues), the bonus music through the series, a retrigger, the series' end and
// the clip with the running series win.
#include "games/altered_reels/StagedRevealHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vx::test::RevealGame;
using vx::test::scattersAt;
using vx::test::StagedRevealHarness;

// Runs each test on both staged-reveal games, on a terminal whose clock moves only when the test
// advances it. A test builds its harness with make, calls holdSeries before open if a series is to
// be pending, scripts the numbers of a spin and then sends the key. The numbers must be in place
// before the key, because the outcome is decided at the press and the reveal merely uncovers it.
// Sound marks are taken before the action under test, so that earlier starts and stops are not
// counted.
class StagedRevealGames : public ::testing::TestWithParam<RevealGame> {
protected:
    // Builds a new terminal for the current game, so credits, record and sounds do not carry over
    // between tests.
    StagedRevealHarness make(std::int32_t credits, int percentage = 88) const {
        return StagedRevealHarness(GetParam(), credits, percentage);
    }
};

TEST_P(StagedRevealGames, APaidSpinAddsTheProductOfStakeAndPercentageOverAHundred) {
    StagedRevealHarness h = make(1000, 92);
    h.open();
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    // The stake is 90, as the fall in credits from 1000 to 910 shows. The product is taken first,
    // 90 × 92 = 8280, and its hundredth, 82.8, joins the 50000. The comparison is exact, so the
    // order of the two operations counts.
    EXPECT_EQ(h.terminal().maxWin(), 50000 + 90 * 92 / 100.0);
    EXPECT_EQ(h.terminal().credits(), 910);
}

TEST_P(StagedRevealGames, TheTriggerSpinPaysOnceAndItsAwardStands5500Ms) {
    StagedRevealHarness h = make(1000);
    h.open();
    // The clip must be hidden before the series, or its being visible during the award would prove
    // nothing.
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    h.scriptSpin(scattersAt({1, 4, 7}));
    const std::size_t mark = h.soundMark();
    const std::int64_t start = h->loop().now();
    h.send(7);
    EXPECT_TRUE(h.isPlaying("SoundReeling"));
    // The condition may never come true, so the result is asserted before the award's state is
    // read.
    ASSERT_GE(h.advanceUntil([&] { return h.blocked("Bonus"); }), 0);
    EXPECT_EQ(h.record().freeGames, 15);
    EXPECT_EQ(h.record().paid(), 45) << "three scatters pay 5 × 9 lines once";
    for (const auto& entry : h->runtime().sounds.entries()) {
        if (entry.libraryName == "SoundReeling" && entry.event == "stop") {
            // 43 × 40 = 1720 ms after the key.
            EXPECT_EQ(entry.timeMs - start, 43 * 40) << "the reel sound ends as the last reel lands";
        }
    }
    // The loop above checks nothing if the reel sound never stops. The count closes that gap and
    // also rules out a second stop.
    EXPECT_EQ(h.countSince(mark, "stop", "SoundReeling"), 1);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    // The whole list is compared, so any other sound still running would fail here.
    EXPECT_EQ(h.playing(), std::vector<std::string>{h.sound("BonusStart")});
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "0") << "the drawn text until a free spin's win";

    // Stopping one millisecond short and then adding it pins the wait to exactly 5500 ms.
    h->advance(5499);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

// The terminal holds no credits, which shows that a free spin takes no stake. The test first
// checks the covers as laid, then records when each one opens and leaves, and finally compares the
// times with the plan and the cues.
TEST_P(StagedRevealGames, AFreeSpinRevealsItsCellsInAntiDiagonalOrderUnderTheMusic) {
    StagedRevealHarness h = make(0);
    h.holdSeries(15, 0, 45);
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    // Kept to show below that the cells really changed with this spin.
    const std::vector<int> before = h.visibleCells();
    // Scatters at cells 0 and 4, uncovered at steps 0 and 4; they pay 2 × 9 × 3.
    const SlotRules::Field field = scattersAt({0, 4});
    h.scriptSpin(field);
    const std::size_t mark = h.soundMark();
    const std::int64_t start = h->loop().now();
    h.send(5);
    EXPECT_EQ(h.messageText(), "1 OF 15 FREE GAMES");
    EXPECT_EQ(h.playing(), std::vector<std::string>{h.sound("Bonus")});
    ASSERT_EQ(h.coversOnLayer(), 15);
    for (int cell = 0; cell < 15; ++cell) {
        const vx::ClipPtr& cover = h.covers()[static_cast<std::size_t>(cell)];
        EXPECT_EQ(cover->currentFrame(), 1) << cell;
        // The cell number is reel × 3 + row, so cell 7 is reel 2, row 1 and its cover lies at x =
        // 228, y = 100.
        EXPECT_EQ(cover->x, (cell / 3) * 114) << cell;
        EXPECT_EQ(cover->y, (cell % 3) * 100) << cell;
        auto lights = cover->childAs<vx::MovieClip>("lights_mc");
        ASSERT_TRUE(lights) << cell;
        EXPECT_TRUE(lights->isPlaying()) << cell;
    }
    EXPECT_EQ(h.visibleCells(), field) << "the outcome stands under the covers at once";
    EXPECT_NE(before, field);

    // When each cover starts to uncover and when it goes, by cell.
    std::vector<std::int64_t> uncovered(15, -1);
    std::vector<std::int64_t> removed(15, -1);
    // A copy of the pointers, because the reveal's own array holds null where no cover lies. The
    // copy still reaches a cover after its removal and can see that it has no parent.
    std::array<vx::ClipPtr, 15> laid = h.covers();
    std::int64_t ended = -1;
    // Steps of one millisecond give exact times. The loop runs 10 ms past the expected end, so a
    // slightly late end is recorded with its real time.
    for (std::int64_t ms = 1; ms <= StagedRevealHarness::REVEAL_MS + 10; ++ms) {
        h->advance(1);
        for (int cell = 0; cell < 15; ++cell) {
            const vx::ClipPtr& cover = laid[static_cast<std::size_t>(cell)];
            // A cover waits on frame 1, so the first other frame marks the start of its
            // uncovering.
            if (uncovered[cell] < 0 && cover->currentFrame() != 1) {
                uncovered[cell] = ms;
            }
            if (removed[cell] < 0 && cover->parent() == nullptr) {
                removed[cell] = ms;
            }
        }
        if (ended < 0 && !h.blocked("Scrolling")) {
            ended = ms;
            EXPECT_EQ(h.coversOnLayer(), 0) << "no cover is left when the spin ends";
        }
    }
    // The last cover opens at 15 × 250 = 3750 ms and goes 450 ms later, at 4200. Another 250 ms
    // bring the end to 4450.
    EXPECT_EQ(ended, StagedRevealHarness::REVEAL_MS);
    for (int step = 0; step < 15; ++step) {
        // Times are stored by cell but planned by step, so the order table translates one into the
        // other.
        const int cell = StagedReveal::bonusSpinOrder[static_cast<std::size_t>(step)];
        EXPECT_EQ(uncovered[cell], (step + 1) * 250) << "step " << step;
        EXPECT_EQ(removed[cell] - uncovered[cell], StagedReveal::hideDelay(step)) << "step " << step;
    }
    // Cell 3 (step 2) goes at 750 + 650, cell 2 (step 3) 50 ms later at 1000 + 450.
    EXPECT_EQ(removed[3], 1400);
    EXPECT_EQ(removed[2], 1450);

    const auto starts = h.startsAfter(mark, start);
    // Each cue sounds 200 ms after its cover starts to open: step 0 opens at 250 and sounds at
    // 450, step 4 opens at 1250 and sounds at 1450.
    const std::vector<std::pair<std::int64_t, std::string>> cues = {
        {0, h.sound("Bonus")}, {450, h.sound("BonusSlot1")}, {1450, h.sound("BonusSlot2")}};
    // Keeps the range of three below from running past the end when fewer sounds have started.
    ASSERT_GE(starts.size(), cues.size());
    EXPECT_EQ(std::vector(starts.begin(), starts.begin() + 3), cues);
    EXPECT_EQ(h.countSince(mark, "start", "SoundReeling"), 0);
    EXPECT_EQ(h.countSince(mark, "stop", h.sound("Bonus")), 0);
    EXPECT_TRUE(h.isPlaying(h.sound("Bonus"))) << "the landing of a free spin stops nothing";
    // The two scatters add 2 × 9 × 3 = 54 to the 45 held from before.
    EXPECT_EQ(h.record().paid(), 45 + 54);
}

TEST_P(StagedRevealGames, TheMusicPlaysUnbrokenThroughFreeSpinsAndTheirWins) {
    StagedRevealHarness h = make(0);
    h.holdSeries(15, 0, 0);
    h.open();
    const std::size_t mark = h.soundMark();
    // Three free spins in a row: none, a line of two wilds, none; each follows the last at once.
    std::vector<double> pool;
    for (const SlotRules::Field& field :
         {vx::test::quietField(), vx::test::twoWildsThenTheScatter(), vx::test::quietField()}) {
        const std::vector<double> spin = vx::test::spinOf(h.game()->slotRules(), field, 15);
        pool.insert(pool.end(), spin.begin(), spin.end());
    }
    vx::test::scriptPool(h->runtime().random, pool);
    h.send(3);
    // Waiting until the count reaches 4 carries the run past the winning second spin and the spin
    // after it, so an interruption of the music at either would be counted.
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGame == 4; }), 0);
    EXPECT_EQ(h.countSince(mark, "start", h.sound("Bonus")), 1);
    EXPECT_EQ(h.countSince(mark, "stop", h.sound("Bonus")), 0);
    EXPECT_EQ(h.countSince(mark, "start", "SoundReeling"), 0);
    EXPECT_EQ(h.countSince(mark, "start", "SoundWin0"), 1) << "the second free spin's line";
    // The two wilds pay 10, tripled in a free spin.
    EXPECT_EQ(h.record().paid(), 30);
}

TEST_P(StagedRevealGames, ARetriggerIsAwardedBeforeTheRevealAndStopsTheMusicForItsMessage) {
    StagedRevealHarness h = make(0);
    h.holdSeries(15, 5, 30);
    h.open();
    h.scriptSpin(scattersAt({0, 4, 8}));
    const std::size_t mark = h.soundMark();
    h.send(7);
    // The clock has not moved since the key, so the new total is already on the record while the
    // message still says 15 and does not give the award away.
    EXPECT_EQ(h.record().freeGames, 30) << "before the first cell is uncovered";
    EXPECT_EQ(h.reveal().bonusSpinIndex(), 0);
    EXPECT_EQ(h.messageText(), "6 OF 15 FREE GAMES");
    ASSERT_GE(h.advanceUntil([&] { return h.blocked("Bonus"); }), 0);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);
    EXPECT_EQ(h.countSince(mark, "stop", h.sound("Bonus")), 1);
    EXPECT_EQ(h.playing(), std::vector<std::string>{h.sound("BonusStart")});
    // A retrigger's scatters are tripled like other free-spin wins, so 30 + 135 = 165; the paid
    // trigger spin gets 45 once.
    EXPECT_EQ(h.record().paid(), 30 + 45 * 3);
    h->advance(5500);
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);

    const std::size_t prompt = h.soundMark();
    h.scriptSpin(vx::test::quietField());
    h.send(0);
    EXPECT_EQ(h.messageText(), "7 OF 30 FREE GAMES");
    // The single start is the music's; no reel sound or cue comes with the key. The origin of 0
    // does not matter, since just the number of starts is read.
    EXPECT_EQ(h.startsAfter(prompt, 0).size(), 1u);
    EXPECT_TRUE(h.isPlaying(h.sound("Bonus"))) << "the music starts again with the key";
}

TEST_P(StagedRevealGames, TheSeriesEndsWithItsWinWaitingForTakeOrDoubleUp) {
    StagedRevealHarness h = make(0);
    // Fourteen of fifteen games are played, so the next spin is the last.
    h.holdSeries(15, 14, 45);
    h.open();
    ASSERT_TRUE(h.visible("win_bonus_message_mc"));
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    const std::size_t mark = h.soundMark();
    // The elapsed time must equal the length of the reveal, with no added wait for a win.
    ASSERT_EQ(h.advanceUntil([&] { return h.record().freeGames == 0; }), StagedRevealHarness::REVEAL_MS)
        << "a winless last free spin ends the series at once";
    EXPECT_EQ(h.countSince(mark, "stop", h.sound("Bonus")), 1);
    EXPECT_EQ(h.playing(), std::vector<std::string>{h.sound("BonusEnd")});
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_END);
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "45");
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    EXPECT_FALSE(h.visible("red_bonus_message_mc"));
    // The closing message stands for exactly 3700 ms, checked on both sides of the limit.
    h->advance(3699);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundWait"});
    // The series win stays on the record while the player has yet to choose.
    EXPECT_EQ(h.record().paid(), 45);
}

TEST_P(StagedRevealGames, TheSeriesWinClipKeepsItsLastTextUntilTheNextSeriesWinsAgain) {
    StagedRevealHarness h = make(1000);
    // One free spin is left and nothing is won yet, so the first series has a single win to write.
    h.holdSeries(15, 14, 0);
    h.open();
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "0") << "entering a pending series writes nothing";
    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return !h.blocked("Scrolling"); }), 0);
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "30") << "3 × 10 for the two wilds";
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_WIN; }), 0);
    // This key takes the win. The terminal must be idle again before a new paid spin can start.
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_IDLE; }), 0);

    // A new series on the same screen shows the old series' last win until its first free-spin win.
    h.scriptSpin(scattersAt({1, 4, 7}));
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 0);
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    // The new series already holds 45 from its trigger, yet the text still shows the old 30, so
    // the award does not write to the clip.
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "30");
    h.scriptSpin(vx::test::twoWildsAndTwoScatters());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return !h.blocked("Scrolling"); }), 0);
    // The line win is added when the reels stop and the scatter win later, so the text passes
    // through 45 + 30 = 75 before it reaches 75 + 54 = 129.
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "75") << "45 from the trigger, 3 × 10 for the line";
    h->advance(579);
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "129") << "and 3 × 18 for the two scatters";
}

// No key is sent after opening: the pending series shows its prompt and clips but does not start
// by itself.
TEST_P(StagedRevealGames, EnteringWithFreeGamesPendingWaitsForAKey) {
    StagedRevealHarness h = make(1000);
    h.holdSeries(15, 3, 30);
    h.open();
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(h.frame("message_mc"), 7);
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
}

TEST_P(StagedRevealGames, AutoplayResumesWithTheFirstFreeSpinAndItsEndLeavesTheRevealRunning) {
    StagedRevealHarness h = make(1000);
    h.open();
    h.scriptSpin(scattersAt({1, 4, 7}));
    // Code 17 starts the spin under autoplay, and the trigger then interrupts it.
    h.send(17);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 0);
    EXPECT_FALSE(h.game()->isAutoPlay()) << "the prompt pauses autoplay";
    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    // One key both starts the free spin and brings autoplay back.
    h.send(4);
    ASSERT_TRUE(h.game()->isAutoPlay());
    // While autoplay runs, code 7 is the one enabled entry of the twenty.
    std::vector<int> codeSeven(20, 0);
    codeSeven[7] = 1;
    EXPECT_EQ(h.input().ctrlBtnsEnabled(), codeSeven);
    h->advance(1000);
    const std::size_t mark = h.soundMark();
    h.send(7);
    EXPECT_FALSE(h.game()->isAutoPlay());
    EXPECT_EQ(h.countSince(mark, "start", "SoundAutoStop"), 1);
    // Covers open at 250, 500, 750 and 1000 ms, so four steps are done after the first second.
    EXPECT_EQ(h.reveal().bonusSpinIndex(), 4);
    // The remaining 3450 ms show that ending autoplay neither shortens nor restarts the reveal.
    EXPECT_EQ(h.advanceUntil([&] { return !h.blocked("Scrolling"); }), StagedRevealHarness::REVEAL_MS - 1000)
        << "the reveal goes on to its end";
    EXPECT_TRUE(h.isPlaying(h.sound("Bonus")));
}

// The title becomes part of the test name, so it must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(BevanesseAndVesmira, StagedRevealGames, ::testing::ValuesIn(vx::test::revealGames()),
                         [](const ::testing::TestParamInfo<RevealGame>& row) { return row.param.title; });

} // namespace
