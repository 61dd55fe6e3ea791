// The reference game's win presentation and take on scripted results: the actions in order with their texts,
// line marks, sounds and times, the waiting win, and the take that credits at once and counts in 40 ms steps.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using vx::test::SlotGameHarness;
using Starts = std::vector<std::pair<std::int64_t, std::string>>;

// Line 1 pays three of symbol 0 (5 at bet 1), line 3 five of symbol 8 (400), and two scatters pay 2 × 9.
const SlotRules::Field LINES_AND_SCATTER{12, 0, 8, 1, 0, 8, 12, 0, 8, 2, 3, 8, 4, 5, 8};

// The line marks on show: line number and the frame of their boxes.
std::vector<std::pair<int, int>> marks(SlotGameHarness& h) {
    // A mark's own frame is its line number, and the boxes are a clip inside the mark's first
    // child. The frame of the boxes is one above the number of matching symbols: three of a kind
    // gives 4, five gives 6. The children are used without a null check, so the layer must hold
    // nothing but such marks.
    std::vector<std::pair<int, int>> shown;
    for (const vx::DisplayPtr& child : h.find("lines_win_mc")->children()) {
        auto mark = std::dynamic_pointer_cast<vx::MovieClip>(child);
        auto boxes = mark->childAt(0)->childAs<vx::MovieClip>("line_mc");
        shown.emplace_back(mark->currentFrame(), boxes->currentFrame());
    }
    return shown;
}

bool animating(SlotGameHarness& h, int reel, int row) {
    // Playing alone is not enough: the clip must also have reached the label f1, so one that runs
    // in the frames before it does not count as a win animation.
    vx::ClipPtr cell = h.game()->getSlotMc(reel, row);
    auto animation = std::dynamic_pointer_cast<vx::MovieClip>(cell->childAt(0));
    return animation->isPlaying() && animation->currentFrame() >= animation->frameOfLabel("f1");
}

TEST(MariviqueGameWin, EachPayingLineThenTheScatterWithItsSoundForItsTime) {
    ASSERT_EQ(MariviqueGame::getWin(LINES_AND_SCATTER, 9), 423);
    SlotGameHarness h(1000);
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 1);
    h.spin(LINES_AND_SCATTER);
    const std::int64_t landed = h->loop().now();
    // The record holds the whole win from the landing on, while the texts below grow with each
    // action: 5, then 405, then 423.
    EXPECT_EQ(h.record().paid(), 423);

    // Line 1 at once: three of symbol 0.
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.input().ctrlBlocking().count("MariviqueShowWin"));
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "5");
    EXPECT_EQ(h.frame("message_mc"), 1);
    EXPECT_EQ(h.messageText(), "5 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN 5");
    EXPECT_EQ(marks(h), (std::vector<std::pair<int, int>>{{1, 4}}));
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_EQ(animating(h, reel, 1), reel < 3) << "middle row, reel " << reel;
        EXPECT_TRUE(animating(h, reel, 2)) << "bottom row, reel " << reel;
    }
    EXPECT_TRUE(animating(h, 0, 0)) << "a scatter cell";
    EXPECT_TRUE(animating(h, 2, 0)) << "a scatter cell";
    EXPECT_FALSE(animating(h, 1, 0));

    // Line 3 after 743 ms: five of symbol 8, a ring first.
    h->advance(743);
    EXPECT_EQ(h.text("win_action_paid_txt"), "400");
    EXPECT_EQ(h.messageText(), "405 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN 405");
    EXPECT_EQ(marks(h), (std::vector<std::pair<int, int>>{{3, 6}}));

    // The scatter after the ring and the five's sound.
    h->advance(1136 + 4330);
    EXPECT_EQ(h.text("win_action_type_txt"), "SCATTER PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "18");
    EXPECT_EQ(h.messageText(), "423 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN 423");
    EXPECT_TRUE(marks(h).empty());
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);

    // Two advances pin the length of the last action: after 578 ms it is still on, and the 579th
    // millisecond ends it.
    h->advance(578);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    // Times count from the landing. Each action starts when the sounds before it have run out: the
    // ring at 743, its line's sound at 1879, the scatter at 6209 and the waiting sound at 6788.
    EXPECT_EQ(h.startsSince(landed), (Starts{{0, "SoundWin1"},
                                             {743, "SoundRing0"},
                                             {743 + 1136, "SoundWin3"},
                                             {743 + 1136 + 4330, "SoundWin0"},
                                             {743 + 1136 + 4330 + 579, "SoundWait"}}));
    EXPECT_TRUE(h.isPlaying("SoundWait"));
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    EXPECT_EQ(h.text("win_action_paid_txt"), "");
    EXPECT_EQ(h.text("win_txt"), "WIN 423");
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_TRUE(h.input().isCodeEnabled(7));
    EXPECT_TRUE(h.input().isCodeEnabled(8));
    // Code 0 stays off, so the game cannot be left while a win waits to be taken or gambled.
    EXPECT_FALSE(h.input().isCodeEnabled(0));
    EXPECT_EQ(h.record().paid(), 423) << "the win waits in the record";
    EXPECT_FALSE(h.record().isTaken);
}

TEST(MariviqueGameWin, ARunningSumEndingInOneTakesTheSingular) {
    // On 3 lines: line 1 pays three of symbol 0 (5), the two scatters 2 × 3.
    const SlotRules::Field field{1, 0, 2, 3, 0, 5, 6, 0, 8, 12, 2, 7, 12, 5, 3};
    SlotGameHarness h(1000);
    // The lines are set before the opening because the starting bet is worked out from them: 100
    // credits cover twenty spins at 3 credits, but not at 6, so the bet is 1.
    h.record().lines = 3;
    h.openFromLobby();
    h.spin(field);
    EXPECT_EQ(h.messageText(), "5 CREDITS WON");
    h->advance(743);
    EXPECT_EQ(h.text("win_action_paid_txt"), "6");
    // The wording goes by the running sum of 5 + 6 = 11, not by the 6 of the current action.
    EXPECT_EQ(h.messageText(), "11 CREDIT WON");
    h->advance(579);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
}

// The line's 5 becomes 15 and is added to the 45 already won, which makes 60 in the record and the
// win text. The message counts this spin alone, so it says 15.
TEST(MariviqueGameWin, AFreeSpinTriplesEveryActionAndGoesOnToTheNextFreeSpin) {
    // Line 1 pays three of symbol 0.
    const SlotRules::Field field{1, 0, 2, 3, 0, 5, 6, 0, 8, 1, 2, 7, 4, 5, 3};
    SlotGameHarness h(0);
    h.record().freeGames = 15;
    h.record().setPaid(45);
    h.record().isTaken = false;
    h.openFromLobby();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    h.spin(field, {}, 15, 0);
    EXPECT_EQ(h.record().paid(), 60);
    EXPECT_EQ(h.text("win_action_paid_txt"), "15");
    EXPECT_EQ(h.messageText(), "15 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN 60") << "the series' win so far";
    EXPECT_EQ(h.record().freeGame, 1);
    // The one action lasts 743 ms. With games left in the series the game then skips the waiting
    // win and starts the next spin by itself.
    h->advance(743);
    EXPECT_EQ(h.record().freeGame, 2) << "the next free spin follows the presentation";
    EXPECT_EQ(h.messageText(), "2 OF 15 FREE GAMES");
}

// Five of symbol 0 on line 1 and nothing else: 100 at bet 1.
const SlotRules::Field HUNDRED{1, 0, 6, 2, 0, 7, 3, 0, 6, 4, 0, 7, 5, 0, 6};
// Two of symbol 0 on line 1: 2 at bet 1.
const SlotRules::Field TWO{1, 0, 6, 2, 0, 7, 3, 4, 5, 1, 2, 6, 4, 5, 3};
// Two scatters: 2 × 5 on 5 lines.
const SlotRules::Field TEN_ON_FIVE_LINES{0, 12, 2, 3, 4, 5, 6, 12, 8, 1, 2, 0, 4, 5, 3};

// The case gives the time from landing to waiting win in presentationMs and the length of the
// count in ticks of 40 ms. firstWinTexts may hold at most ticks - 1 entries, since the comparison
// reads that many collected texts.
struct TakeCase {
    std::string name;
    SlotRules::Field field;
    int lines;
    int win;
    int presentationMs;
    int ticks;    // the end tick included
    int fastTick; // the tick at which the fast sound starts
    std::vector<std::string> firstWinTexts;
};

std::ostream& operator<<(std::ostream& out, const TakeCase& c) {
    return out << c.name;
}

class MariviqueGameTake : public ::testing::TestWithParam<TakeCase> {};

TEST_P(MariviqueGameTake, TheWinIsCreditedAtOnceAndCountedIntoTheDisplay) {
    const TakeCase& c = GetParam();
    SlotGameHarness h(1000);
    h.record().lines = c.lines;
    h.openFromLobby();
    h.spin(c.field);
    h->advance(c.presentationMs);
    ASSERT_EQ(h.status(), SlotGame::GS_WIN);
    ASSERT_EQ(h.record().paid(), c.win);

    // These values are read after the spin and before the take, so the differences below come from
    // the take alone.
    const double budget = h.terminal().maxWin();
    const std::int32_t credits = h.terminal().credits();
    const std::string creditsBefore = h.text("credits_txt");
    const std::size_t saves = h->savedRecords().size();
    const std::int64_t start = h->loop().now();
    const std::size_t mark = h.soundMark();
    h.send(7);
    // Budget and credits are in units, ten to a credit: a win of 100 moves 1000 units from one to
    // the other, and each side makes a save. This happens before the first tick, so the count that
    // follows is display only.
    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), budget - c.win * 10);
    EXPECT_EQ(h.terminal().credits(), credits + c.win * 10);
    EXPECT_EQ(h->savedRecords().size(), saves + 2);
    EXPECT_TRUE(h.record().isTaken);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.input().ctrlBlocking().count("MariviqueTakeWin"));
    EXPECT_EQ(h.frame("message_mc"), 1);
    EXPECT_EQ(h.messageText(), "");
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundTakeSlow"});

    // The shell's hook stays silent while the display counts.
    h->shell().showCredits();
    // Had the hook answered here, the meter would jump to the final amount in the middle of the
    // count.
    EXPECT_EQ(h.text("credits_txt"), creditsBefore);

    std::vector<std::string> winTexts;
    h->advance(40);
    EXPECT_EQ(h.text("credits_txt"), creditsBefore) << "the first tick shows the credits before the take";
    winTexts.push_back(h.text("win_txt"));
    // The first tick was read above and the end tick is left for later, so the list ends up with
    // ticks - 1 texts: for a win of 2 these are WIN 2 and WIN 1, and the third tick ends the take.
    for (int tick = 2; tick < c.ticks; ++tick) {
        h->advance(40);
        winTexts.push_back(h.text("win_txt"));
    }
    EXPECT_EQ(winTexts.back(), "WIN 1");
    EXPECT_EQ(std::vector<std::string>(winTexts.begin(), winTexts.begin() + c.firstWinTexts.size()),
              c.firstWinTexts);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(40);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.text("win_txt"), "WINNER PAID " + std::to_string(c.win));
    EXPECT_EQ(h.text("credits_txt"), std::to_string((credits + c.win * 10) / 10));
    EXPECT_EQ(h.frame("message_mc"), 2);
    EXPECT_TRUE(h->runtime().sounds.playing().empty());
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_TRUE(h.input().isCodeEnabled(0));
    // The mark was set before the take, so the presentation's sounds are left out. The loop alone
    // would pass if the fast sound never started; the count of two sounds after it closes that
    // gap.
    for (const auto& [at, sound] : h.startsAfter(mark, start)) {
        if (sound == "SoundTakeFast") {
            EXPECT_EQ(at, c.fastTick * 40);
        }
    }
    EXPECT_EQ(h.startsAfter(mark, start).size(), 2u) << "the slow sound and once the fast one";

    // The shell's hook is the game's again.
    h->shell().showNotificationResult(300);
    EXPECT_EQ(h.text("credits_txt"), std::to_string((credits + c.win * 10) / 10 + 300));
}

// The count slows down as it goes: 100 falls by 12 to 88 and then by 10 to 78, while 10 falls by 2
// and then by 1. A win ten times as large therefore takes 27 ticks and not ten times as many.
INSTANTIATE_TEST_SUITE_P(
    Wins, MariviqueGameTake,
    ::testing::Values(TakeCase{"Two", TWO, 9, 2, 579, 3, 2, {"WIN 2", "WIN 1"}},
                      TakeCase{"Ten", TEN_ON_FIVE_LINES, 5, 10, 579, 10, 8, {"WIN 10", "WIN 8", "WIN 7"}},
                      TakeCase{
                          "AHundred", HUNDRED, 9, 100, 1136 + 4330, 27, 17, {"WIN 100", "WIN 88", "WIN 78"}}),
    [](const ::testing::TestParamInfo<TakeCase>& tested) { return tested.param.name; });

// The budget is put above the limit by hand once the win waits. The take of 2 credits, 20 units,
// must start from the limit, so the excess is gone afterwards.
TEST(MariviqueGameTakeBudget, ABudgetAboveTheLimitIsTakenFromTheLimit) {
    SlotGameHarness h(1000);
    h.openFromLobby();
    h.spin(TWO);
    h->advance(579);
    ASSERT_EQ(h.status(), SlotGame::GS_WIN);
    h.terminal().setMaxWin(300000);
    h.send(7);
    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), h.terminal().winLimit - 20);
}

// At the top the stake of 500 credits makes room for 5000 units, but two of symbol 0 at bet 500
// pay 1000 credits, 10000 units. Adding them in full would overflow the 32-bit meter, so the take
// has to be split.
TEST(MariviqueGameTakeCredits, ATakeAtTheTopOfTheCreditMeterCreditsWhatFitsAndLeavesTheRestWaiting) {
    constexpr std::int32_t TOP = std::numeric_limits<std::int32_t>::max();
    SlotGameHarness h(TOP);
    h.record().lines = 1;
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 500);
    h.spin(TWO);
    h->advance(2591 + 579);
    ASSERT_EQ(h.status(), SlotGame::GS_WIN);
    ASSERT_EQ(h.record().paid(), 1000);
    ASSERT_EQ(h.terminal().credits(), TOP - 5000);
    const double budget = h.terminal().maxWin();

    // 500 of the 1000 credits fit below the top; the budget pays exactly those.
    h.send(7);
    EXPECT_EQ(h.terminal().credits(), TOP);
    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), budget - 5000);
    // Sixty ticks leave time for the count to finish. The game then returns to the waiting win
    // instead of idle, because 500 credits are still unpaid and the record stays untaken.
    h->advance(40 * 60);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.record().paid(), 500);
    EXPECT_FALSE(h.record().isTaken);
    EXPECT_EQ(h.text("win_txt"), "WINNER PAID 500");
    EXPECT_EQ(h.text("credits_txt"), std::to_string(TOP / 10));

    // A full meter takes nothing more: the rest keeps waiting and the budget keeps it.
    h.send(7);
    // With no room left the second take must change nothing: a budget charged here would pay for
    // credits that never reach the meter.
    h->advance(40 * 60);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.terminal().credits(), TOP);
    EXPECT_DOUBLE_EQ(h.terminal().maxWin(), budget - 5000);
    EXPECT_EQ(h.record().paid(), 500);
}

} // namespace
