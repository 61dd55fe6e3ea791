// One headless run through both five-reel scatter classics as a player would go: from the lobby tile into
// the game, a losing spin, a line win taken, a scatter win doubled up and taken, the pay-table pages, and
// back to the lobby.
#include "games/classic/ScatterClassicFields.h"
#include "games/classic/ScatterClassicHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace scatter_classic;
using vx::test::ScatterClassicHarness;

TEST(ScatterClassicSession, EachGameOpensFromItsTileAndPlaysWinsADoubleUpAndItsPages) {
    for (const vx::test::ScatterClassic& g : vx::test::scatterClassics()) {
        SCOPED_TRACE(g.title);
        // The terminal counts in tenths of a credit, so 100000 is 10000 credits. This is why the
        // credit checks below multiply bets and wins by 10.
        ScatterClassicHarness h(g.id, 100000);
        ASSERT_TRUE(h.openFromLobby());
        EXPECT_EQ(h.game()->config().title, g.title);
        EXPECT_EQ(h.terminal().gameId, g.id);
        // The bet is chosen when the game opens, so it is read here and the expected amounts are
        // built from it.
        const int bet = h.record().betPerLine;
        const int lines = h.record().lines;
        EXPECT_EQ(lines, g.id == ScatterClassicHarness::BRAYLOFT ? 5 : 9);

        ASSERT_TRUE(h.spin(quiet()));
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
        EXPECT_EQ(h.terminal().credits(), 100000 - bet * lines * 10);

        const int linePay = g.id == ScatterClassicHarness::BRAYLOFT ? 20 : 10;
        ASSERT_TRUE(h.spin(threeZerosOnTheMiddleRow()));
        ASSERT_EQ(h.status(), SlotGame::GS_WIN);
        EXPECT_EQ(h.record().paid(), linePay * bet);
        // Read after the spin, when the stake is already gone, so the difference after the take is
        // the win alone.
        const std::int32_t beforeTake = h.terminal().credits();
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_IDLE; }));
        EXPECT_EQ(h.terminal().credits(), beforeTake + linePay * bet * 10);
        EXPECT_EQ(h.text("win_txt"), "WINNER PAID " + std::to_string(linePay * bet));

        ASSERT_TRUE(h.spin(threeScatters()));
        ASSERT_EQ(h.status(), SlotGame::GS_WIN);
        // Three scatters pay 2 for each line at one bet, which makes 10 bets on Brayloft's five
        // lines and 18 on Orbisca's nine. The double-up then turns the factor 2 into 4.
        EXPECT_EQ(h.record().paid(), 2 * lines * bet);
        ASSERT_TRUE(h->press(8));
        ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_GAMBLE; }));
        vx::test::scriptPool(h->runtime().random, {0.0}); // the double-up wins
        ASSERT_TRUE(h->press(2));
        // The result of the double-up is shown while controls are blocked. The take is pressed
        // once no block is left, as it could otherwise be ignored.
        ASSERT_TRUE(h.runUntil([&] { return h.input().ctrlBlocking().empty(); }));
        EXPECT_EQ(h.record().paid(), 4 * lines * bet);
        const std::int32_t beforeGambleTake = h.terminal().credits();
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_IDLE; }));
        EXPECT_EQ(h.terminal().credits(), beforeGambleTake + 4 * lines * bet * 10);
        EXPECT_EQ(h.frame("message_mc"), 5);

        // One press of the same key per page keeps the game in its info state, and one press more,
        // after the last page, returns it to idle.
        const std::size_t pages = h.game()->config().infoPagesClass.size();
        for (std::size_t page = 0; page < pages; ++page) {
            ASSERT_TRUE(h->press(1));
            ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_INFO; })) << page;
        }
        ASSERT_TRUE(h->press(1));
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE);

        ASSERT_TRUE(h->press(0));
        EXPECT_NE(dynamic_cast<GameSelectorMc*>(h->page().get()), nullptr);
        EXPECT_EQ(h.terminal().gameId, 0);
    }
}

} // namespace
