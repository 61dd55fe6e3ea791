// One headless run through every nine-line game of the catalog as a player would go: from the lobby into each
// game, a losing spin, a win taken, a win doubled up and taken, and a whole free-games series, then back to
// the lobby.
#include "games/GameCatalog.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::test::NineLineHarness;

class Session {
public:
    explicit Session(NineLineHarness& h) : _h(h) {}

    // Runs the clock in reel steps until `done` holds; false after a virtual hour.
    template <class Predicate> bool runUntil(Predicate done) {
        for (int step = 0; step < 90000; ++step) {
            if (done()) {
                return true;
            }
            _h->advance(40);
        }
        return false;
    }

    ::testing::AssertionResult openFromLobby(int id) {
        auto* lobby = dynamic_cast<GameSelectorMc*>(_h->page().get());
        if (lobby == nullptr) {
            return ::testing::AssertionFailure() << "not in the lobby";
        }
        for (int presses = 0; lobby->currentGame() != id; ++presses) {
            if (presses > 22 || !_h->press(6)) {
                return ::testing::AssertionFailure() << "no tile for " << id;
            }
        }
        if (!_h->press(0) || _h.status() != SlotGame::GS_IDLE) {
            return ::testing::AssertionFailure() << "game " << id << " did not open";
        }
        return ::testing::AssertionSuccess();
    }

    // A paid spin on `field`, run until the screen waits for a code.
    bool spin(const SlotRules::Field& field) {
        _h.scriptSpin(field);
        if (!_h->press(7)) {
            return false;
        }
        return runUntil([&] { return _h.status() != SlotGame::GS_BUSY; });
    }

    bool take() {
        return _h->press(7) && runUntil([&] { return _h.status() == SlotGame::GS_IDLE; });
    }

private:
    NineLineHarness& _h;
};

TEST(NineLineSession, EveryGameOpensFromTheLobbyAndPlaysASpinAWinADoubleUpAndAFreeGamesSeries) {
    for (const GameEntry& g : GameCatalog::all()) {
        if (g.family != GameFamily::NineLine) {
            continue;
        }
        SCOPED_TRACE(g.title);
        NineLineHarness h(g.title, g.id, 100000);
        Session session(h);
        ASSERT_TRUE(session.openFromLobby(g.id));
        EXPECT_EQ(h.game()->config().title, g.title);
        EXPECT_EQ(h.terminal().gameId, g.id);
        const int bet = h.record().betPerLine;

        ASSERT_TRUE(session.spin(vx::test::quietField()));
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
        EXPECT_EQ(h.terminal().credits(), 100000 - bet * 9 * 10);

        ASSERT_TRUE(session.spin(vx::test::inARow(0, 3)));
        ASSERT_EQ(h.status(), SlotGame::GS_WIN);
        EXPECT_EQ(h.record().paid(), 5 * bet);
        const std::int32_t beforeTake = h.terminal().credits();
        ASSERT_TRUE(session.take());
        EXPECT_EQ(h.terminal().credits(), beforeTake + 5 * bet * 10);
        EXPECT_EQ(h.text("win_txt"), "WINNER PAID " + std::to_string(5 * bet));

        ASSERT_TRUE(session.spin(vx::test::inARow(0, 3)));
        ASSERT_EQ(h.status(), SlotGame::GS_WIN);
        ASSERT_TRUE(h->press(8));
        ASSERT_TRUE(session.runUntil([&] { return h.status() == SlotGame::GS_GAMBLE; }));
        vx::test::scriptPool(h->runtime().random, {0.0}); // the double-up wins
        ASSERT_TRUE(h->press(2));
        ASSERT_TRUE(session.runUntil([&] { return h.input().ctrlBlocking().empty(); }));
        EXPECT_EQ(h.record().paid(), 10 * bet);
        EXPECT_EQ(h.record().gamble, 1);
        const std::int32_t beforeGambleTake = h.terminal().credits();
        ASSERT_TRUE(session.take());
        EXPECT_EQ(h.terminal().credits(), beforeGambleTake + 10 * bet * 10);

        ASSERT_TRUE(session.spin(vx::test::withScatters({0, 2, 4})));
        const int awarded = h.game()->slotRules().tables().freeGames;
        EXPECT_EQ(h.record().freeGames, awarded);
        ASSERT_TRUE(session.runUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
        ASSERT_TRUE(h->press(5));
        // The free spins draw freely now; a prompt after a retrigger takes any button.
        ASSERT_TRUE(session.runUntil([&] {
            if (h.status() == SlotGame::GS_FREE_GAMES) {
                EXPECT_TRUE(h->press(3));
            }
            return h.status() == SlotGame::GS_WIN && h.record().freeGames == 0;
        }));
        EXPECT_GE(h.record().paid(), 45 * bet) << "the trigger spin's scatters at least";
        const std::int32_t beforeSeriesTake = h.terminal().credits();
        const int series = h.record().paid();
        ASSERT_TRUE(session.take());
        EXPECT_EQ(h.terminal().credits(), beforeSeriesTake + series * 10);

        ASSERT_TRUE(h->press(0));
        EXPECT_NE(dynamic_cast<GameSelectorMc*>(h->page().get()), nullptr);
        EXPECT_EQ(h.terminal().gameId, 0);
    }
}

} // namespace
