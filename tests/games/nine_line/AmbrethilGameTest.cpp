// Game id 4: its budget share to the last bit, its retrigger sound and wait, its free-games waits, the common
// combination sounds, the series-win clip and a pay table of plain pays only.
#include "games/nine_line/AmbrethilGame.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

// Drives game 4 through its harness on a clock that moves only when a test advances it. A test
// builds the harness, opens the screen, scripts the next spin's field and then sends a code, so
// the script has to stand before the code that starts the spin. The waits are pinned from both
// sides: one millisecond short the game is still busy, and the last millisecond changes its
// status. The budget test calls the rules directly, without a harness.
NineLineHarness ambrethil(std::int32_t credits, int percentage = 88) {
    return NineLineHarness("Ambrethil", 4, credits, percentage);
}

TEST(AmbrethilGameBudget, TheShareTakesTheProductFirstAndDiffersFromTheReferenceIn17Of400Stakes) {
    int differing = 0;
    for (int bet : Common::halvaneBets) {
        for (int lines : {1, 3, 5, 7, 9}) {
            for (int percentage : {88, 90, 92, 94, 96}) {
                // The stake is in units, ten to a credit: bet 1 on 9 lines gives 90.
                const double stake = bet * lines * 10;
                const double share = AmbrethilRules::instance().budgetShare(stake, percentage);
                EXPECT_EQ(share, stake * percentage / 100) << bet << " x " << lines << " at " << percentage;
                // This comparison is exact on purpose, because the two orders of calculation
                // differ at most in the last bits of the double. The 17 is counted over 16 bets, 5
                // line counts and 5 percentages.
                differing += share != MariviqueRules::instance().budgetShare(stake, percentage) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(differing, 17);
}

TEST(AmbrethilGameBudget, APaidSpinStoresTheShareToTheLastDigit) {
    NineLineHarness h = ambrethil(1000, 96);
    h.open();
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    // Bet 1 on 9 lines stakes 90 units, and 90 × 96 / 100 = 86.4 comes on top of 50000.
    EXPECT_EQ(h.terminal().maxWin(), 50086.4) << "the reference game gives 50086.39999999999999";
    // The # on both sides makes the whole field match, so a longer run of digits in the saved
    // record fails.
    EXPECT_NE(h->savedRecords().back().find("#50086.4#"), std::string::npos) << h->savedRecords().back();
}

TEST(AmbrethilGameFreeGames, TheFirstAwardPlaysItsSoundAndWaits6100MsOnTheAwardPicture) {
    NineLineHarness h = ambrethil(1000);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    h.send(7);
    // The 6100 ms count from the moment this block appears, not from the code that started the
    // spin.
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("AmbrethilBonus") > 0; }), 0);
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundAMBRBonusStart"});
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    EXPECT_TRUE(h.visible("win_bonus_message_mc"));
    h->advance(6099);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

TEST(AmbrethilGameFreeGames, ARetriggerPlaysItsOwnSoundAndWaits2000MsOnTheRetriggerPicture) {
    NineLineHarness h = ambrethil(0);
    // The series stands at 15 free games with 4 reached and 60 won, so the spin runs although the
    // credits are 0.
    h.holdSeries(15, 4, 60);
    h.open();
    h.scriptSpin(vx::test::withScatters({0, 1, 2}));
    // Taken before the code, so that the reel sound started by the code itself falls inside the
    // count.
    const std::size_t mark = h.soundMark();
    h.send(7);
    EXPECT_EQ(h.countSince(mark, "start", "SoundReeling"), 1) << "free spins sound like paid spins";
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("AmbrethilBonus") > 0; }), 0);
    // The retrigger adds 15 to the 15 held.
    EXPECT_EQ(h.record().freeGames, 30);
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundAMBRBonusAdd"});
    EXPECT_EQ(h.countSince(mark, "start", "SoundAMBRBonusStart"), 0);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);
    h->advance(1999);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

TEST(AmbrethilGameFreeGames, TheEndMessageStands3500MsAndHidesTheSeriesWinClip) {
    NineLineHarness h = ambrethil(0);
    // With 14 of 15 reached, the next spin is the last one and brings the end message.
    h.holdSeries(15, 14, 60);
    h.open();
    ASSERT_TRUE(h.visible("win_bonus_message_mc"));
    h.scriptSpin(vx::test::quietField());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_EQ(h.playing(), std::vector<std::string>{"SoundAMBRBonusEnd"});
    EXPECT_FALSE(h.visible("win_bonus_message_mc"));
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "60");
    h->advance(3499);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
}

TEST(AmbrethilGameFreeGames, TheSeriesWinClipFollowsTheSeriesWinActionByAction) {
    NineLineHarness h = ambrethil(0);
    h.holdSeries(15, 2, 60);
    h.open();
    h.scriptSpin(vx::test::twoWildsThenTheScatter());
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.input().ctrlBlocking().count("AmbrethilScrolling") == 0; }), 0);
    // The held 60 has to stay in the sum: the spin's 30 is added to it, and both texts show 90.
    EXPECT_EQ(h.record().paid(), 60 + 3 * 10);
    EXPECT_EQ(h.text("win_bonus_message_mc/win_txt"), "90") << "the series' win without \"WIN \"";
    EXPECT_EQ(h.text("win_txt"), "WIN 90");
}

TEST(AmbrethilGamePayTable, ShowsThePlainPaysForTheBetAndNoDoubledOnes) {
    NineLineHarness h = ambrethil(1000);
    h.open();
    h.send(8);
    ASSERT_EQ(h.record().betPerLine, 2);
    h.send(1);
    h->advance(260);
    ASSERT_EQ(h.status(), SlotGame::GS_INFO);
    const vx::DisplayPtr layer = h.find("pay_table_layer_mc");
    ASSERT_TRUE(layer && layer->numChildren() == 1);
    const vx::DisplayPtr page = layer->childAt(0);
    auto shown = [&](const std::string& name) {
        auto field = page->childAs<vx::TextField>(name);
        return field ? field->text() : "<none>";
    };
    EXPECT_EQ(shown("slot_12_3_txt"), "90") << "5 x 2 x 9";
    EXPECT_EQ(shown("slot_12_5_txt"), "9000");
    EXPECT_EQ(shown("slot_11_2_txt"), "20") << "2 x 10, the wild's own row";
    // The wild's row is paid per line, 9000 × 2, while the row of symbol 12 above is multiplied by
    // the 9 lines as well.
    EXPECT_EQ(shown("slot_11_5_txt"), "18000");
    EXPECT_EQ(shown("slot_1_3_txt"), "10");
    EXPECT_EQ(shown("slot_8_5_txt"), "800");
    for (const char* doubled : {"slot_1_3_double_txt", "slot_8_5_double_txt", "slot_0_2_double_txt"}) {
        EXPECT_EQ(shown(doubled), "") << doubled;
    }
}

} // namespace
