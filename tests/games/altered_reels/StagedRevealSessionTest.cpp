// Both staged-reveal games from their lobby tiles through a paid spin, a taken win and a whole free-games
// series, and Vesmira kept apart from Bevanesse: its own record and sounds.
#include "games/altered_reels/StagedRevealHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::test::RevealGame;
using vx::test::scattersAt;
using vx::test::StagedRevealHarness;

// Runs the clock in reel steps until `done` holds; false after a virtual hour.
template <class Predicate> bool runUntil(StagedRevealHarness& h, Predicate done) {
    // 90000 steps of 40 ms make 3600 seconds. The condition is tested before each step, so one
    // that already holds costs no time.
    for (int step = 0; step < 90000; ++step) {
        if (done()) {
            return true;
        }
        h->advance(40);
    }
    return false;
}

TEST(StagedRevealSession, EachGameOpensFromItsTileAndPlaysAWinAndAFreeGamesSeries) {
    for (const RevealGame& g : vx::test::revealGames()) {
        SCOPED_TRACE(g.title);
        StagedRevealHarness h(g, 100000);
        auto* lobby = dynamic_cast<GameSelectorMc*>(h->page().get());
        ASSERT_NE(lobby, nullptr);
        // Button 6 moves the lobby's selection on. The bound of 22 presses ends the search when no
        // tile carries the id, which could otherwise go round forever.
        for (int presses = 0; lobby->currentGame() != g.id; ++presses) {
            ASSERT_LT(presses, 22) << "no tile for " << g.id;
            ASSERT_TRUE(h->press(6));
        }
        ASSERT_TRUE(h->press(0));
        ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
        EXPECT_EQ(h.game()->config().title, g.title);
        EXPECT_EQ(h.terminal().gameId, g.id);
        const int bet = h.record().betPerLine;

        // The spin has to be scripted before button 7 starts it. Three of symbol 0 in a row pay 5
        // bets per line, and the second press of 7 takes that win.
        h.scriptSpin(vx::test::inARow(0, 3));
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_WIN; }));
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_IDLE; }));
        EXPECT_EQ(h.text("win_txt"), "WINNER PAID " + std::to_string(5 * bet));

        h.scriptSpin(scattersAt({0, 4, 8}));
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
        ASSERT_TRUE(h->press(5));
        // The free spins draw freely now; a prompt after a retrigger takes any button.
        ASSERT_TRUE(runUntil(h, [&] {
            // The predicate answers the prompt itself, because the series would otherwise stand
            // still until the hour ran out. It uses EXPECT, since a failing ASSERT returns without
            // a value and can't stand in a lambda that returns bool.
            if (h.status() == SlotGame::GS_FREE_GAMES) {
                EXPECT_TRUE(h->press(3));
            }
            return h.status() == SlotGame::GS_WIN && h.record().freeGames == 0;
        }));
        // The free spins are random, so only a lower bound on the pay of the series is known.
        EXPECT_GE(h.record().paid(), 45 * bet);
        // Both figures are read before the win is taken. One credit paid is ten units on the
        // terminal, so a series of 45 must add 450.
        const std::int32_t before = h.terminal().credits();
        const int series = h.record().paid();
        ASSERT_TRUE(h->press(7));
        ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_IDLE; }));
        EXPECT_EQ(h.terminal().credits(), before + series * 10);
        ASSERT_TRUE(h->press(0));
        EXPECT_NE(dynamic_cast<GameSelectorMc*>(h->page().get()), nullptr);
    }
}

TEST(StagedRevealSession, VesmiraKeepsItsOwnRecordAndSounds) {
    const RevealGame vesmira = vx::test::revealGames()[1];
    StagedRevealHarness h(vesmira, 1000);
    // This is a reference, so the checks below see whatever the session writes to the record,
    // while `bevanesseField` is a copy taken beforehand to compare with.
    GameProperties& bevanesse = h.recordOf(2);
    bevanesse.setPaid(20);
    bevanesse.isTaken = false;
    bevanesse.gamble = 2;
    const std::vector<int> bevanesseField = bevanesse.slots;

    h.open();
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE) << "Bevanesse's waiting win is not Vesmira's";
    // The mark leaves out the sounds started while the game opened.
    const std::size_t mark = h.soundMark();
    h.scriptSpin(scattersAt({0, 4, 8}));
    h.send(7);
    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    h.scriptSpin(scattersAt({0, 4}));
    h.send(7);
    ASSERT_TRUE(runUntil(h, [&] { return h.record().freeGame == 2; }));
    for (const auto& entry : h->runtime().sounds.entries()) {
        EXPECT_EQ(entry.libraryName.find("BVN"), std::string::npos) << entry.libraryName;
    }
    EXPECT_EQ(h.countSince(mark, "start", "SoundVSMBonus"), 1);
    EXPECT_EQ(h.countSince(mark, "start", "SoundVSMBonusSlot2"), 2) << "the trigger's landing, then a cue";
    EXPECT_EQ(h.record().freeGames, 15);
    EXPECT_EQ(bevanesse.freeGames, 0);
    EXPECT_EQ(bevanesse.paid(), 20);
    EXPECT_EQ(bevanesse.gamble, 2);
    EXPECT_EQ(bevanesse.slots, bevanesseField);

    // Back in the lobby and into Bevanesse: its own waiting win, unchanged.
    h.record().freeGames = 0;
    h.record().freeGame = 0;
    // Bevanesse is opened by its id through the shell. The untaken 20 in its record must bring up
    // the waiting win, and a gamble of 2 must show as 3.
    h->shell().initGame(2);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(
        h->text(std::string(vx::test::AppHarness::PAGE_FRAME) + "/bevanesse_game_mc/message_mc/multi_txt"),
        "3");
}

} // namespace
