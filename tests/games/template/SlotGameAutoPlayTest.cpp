// Autoplay of the reference game on the virtual clock: the long press of button 7 and the second before the
// first spin, paid spins chained with every win taken, the stop when the stake no longer fits, the pause at
// each free-games prompt, and code 7 ending it in every phase without an input block left behind.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;
using Field = SlotRules::Field;

constexpr std::int32_t CREDITS = 2000; // 200 credits: bet 1 on nine lines, a stake of 90 units

const SlotRules& rules() {
    return MariviqueRules::instance();
}

// Fields are listed reel by reel, rows 0 to 2 each, so 12 stands in row 0 of the first three
// reels. The three symbols of a column must differ, because numbersForField scripts the reels on
// that assumption.
Field triggerField() {
    return {12, 1, 2, 12, 4, 5, 12, 7, 8, 1, 2, 0, 4, 5, 3};
}

// Three 0s on line 1: 5 credits at bet 1.
Field fiveField() {
    return {1, 0, 2, 3, 0, 5, 6, 0, 8, 1, 2, 4, 4, 5, 3};
}

// Three 4s on line 1: 10 credits at bet 1, more than a stake of 9 credits.
Field tenField() {
    return {1, 4, 2, 3, 4, 5, 6, 4, 8, 1, 2, 0, 0, 5, 3};
}

std::vector<double> paidWin(const Field& field) {
    return vx::test::spinOf(rules(), field);
}

// The leading number is taken before the cells are drawn. `freeGamesTotal` must be the total in
// force when the spin starts, before any retrigger it causes itself, since the cell numbers are
// scaled to a strip whose length depends on that total.
std::vector<double> freeSpin(const Field& field, int freeGamesTotal) {
    std::vector<double> numbers{0.5};
    const std::vector<double> cells = numbersForField(rules(), field, freeGamesTotal);
    numbers.insert(numbers.end(), cells.begin(), cells.end());
    return numbers;
}

// Scripted numbers are served strictly in sequence, so the spins must be joined in playing order;
// one number too many or too few would shift the draws of the spins after it.
std::vector<double> joined(const std::vector<std::vector<double>>& spins) {
    std::vector<double> all;
    for (const auto& spin : spins) {
        all.insert(all.end(), spin.begin(), spin.end());
    }
    return all;
}

// A trigger spin, a first series of quiet free spins and then paid spins that lose outright.
std::vector<double> quietSeries() {
    std::vector<std::vector<double>> spins{paidWin(triggerField())};
    for (int i = 0; i < 15; ++i) {
        spins.push_back(freeSpin(vx::test::quietField(), 15));
    }
    // These paid spins feed an autoplay that goes on after the series, so a test would see quiet
    // losses and not unscripted fields.
    for (int i = 0; i < 5; ++i) {
        spins.push_back(vx::test::forcedLoss());
    }
    return joined(spins);
}

// Steps the virtual clock by 10 ms until `done` holds, and gives up after `limitMs` of virtual
// time. `done` is checked before the first step, so a condition that already holds costs no time,
// while a change may be noticed up to 10 ms late. The predicate runs once per step, which lets
// callers record or send something in it.
bool runUntil(SlotGameHarness& h, const std::function<bool()>& done, std::int64_t limitMs = 300000) {
    for (std::int64_t spent = 0; !done(); spent += 10) {
        if (spent >= limitMs) {
            return false;
        }
        h->advance(10);
    }
    return true;
}

// Counts over the whole sound log since the harness was built, so a result of 0 means the sound
// has not started at any point in the test.
int starts(SlotGameHarness& h, const std::string& sound) {
    int count = 0;
    for (const auto& entry : h->runtime().sounds.entries()) {
        count += entry.event == "start" && entry.libraryName == sound ? 1 : 0;
    }
    return count;
}

// Looks at the sounds running now, unlike starts(), which also counts those that have ended.
bool playing(SlotGameHarness& h, const std::string& sound) {
    for (const std::string& name : h->runtime().sounds.playing()) {
        if (name == sound) {
            return true;
        }
    }
    return false;
}

// The index is the button number, so buttons must lie in 0 to 9; lampsLit({7}) is ten lamps with
// the eighth entry lit.
std::vector<int> lampsLit(std::initializer_list<int> buttons) {
    std::vector<int> lamps(10, InputInterface::LAMP_OFF);
    for (int button : buttons) {
        lamps[static_cast<std::size_t>(button)] = InputInterface::LAMP_LIT;
    }
    return lamps;
}

const std::vector<int> ALL_LIT(10, InputInterface::LAMP_LIT);

// The long press of button 7 in GS_IDLE and the second until the first spin.
::testing::AssertionResult startAutoPlay(SlotGameHarness& h) {
    // The result says which step failed. On success the first paid spin is already under way and
    // its stake is gone, so the pool must be scripted before this is called.
    if (!h->hold(7, 2100)) {
        return ::testing::AssertionFailure() << "button 7 cannot be held";
    }
    h->advance(1000);
    if (!h.game()->isAutoPlay()) {
        return ::testing::AssertionFailure() << "autoplay did not begin";
    }
    return ::testing::AssertionSuccess();
}

// The frame alone is not enough, as it can be read while the message clip is hidden.
bool messageShows(SlotGameHarness& h, int picture) {
    return h.visible("main_bonus_message_mc") && h.frame("main_bonus_message_mc/message_mc") == picture;
}

TEST(SlotGameAutoPlay, ALongPressOfSevenStartsTheFirstSpinASecondLater) {
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, joined({vx::test::forcedLoss(), vx::test::forcedLoss()}));
    ASSERT_TRUE(h->hold(7, 2100));
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.visible("auto_mc"));
    EXPECT_EQ(h->runtime().sounds.playing(), std::vector<std::string>{"SoundAutoStart"});
    EXPECT_EQ(h->lamps(), lampsLit({})) << "the request cannot be withdrawn";
    EXPECT_FALSE(h.game()->isAutoPlay());

    // The two steps pin the delay to the millisecond: nothing is staked at 999 ms, and at 1000 ms
    // the stake of 90 is off the credits.
    h->advance(999);
    EXPECT_EQ(h.terminal().credits(), CREDITS);
    h->advance(1);
    EXPECT_TRUE(h.game()->isAutoPlay());
    EXPECT_TRUE(h.input().stopCtrlBlocking);
    EXPECT_EQ(h.terminal().credits(), CREDITS - 90) << "the first spin has started";
    EXPECT_EQ(h->lamps(), lampsLit({7})) << "button 7 alone, while the reels turn";
    EXPECT_FALSE(h.input().ctrlBlocking().empty()) << "the spin's block stands, ignored";

    ASSERT_TRUE(h->hold(7, 2100));
    EXPECT_TRUE(h.game()->isAutoPlay()) << "a long press gives code 17, which autoplay refuses";
}

TEST(SlotGameAutoPlay, WithoutCreditsForOneStakeTheLongPressDoesNothing) {
    // One unit short of the stake of 90, the closest amount that must still be refused.
    SlotGameHarness h(89);
    h.openFromLobby();
    const std::size_t sounds = h->runtime().sounds.entries().size();
    ASSERT_TRUE(h->hold(7, 2100));
    // Runs past the second after which an accepted request would have started a spin.
    h->advance(2000);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_FALSE(h.visible("auto_mc"));
    EXPECT_EQ(h->runtime().sounds.entries().size(), sounds);
    EXPECT_EQ(h.terminal().credits(), 89);
}

// Credits are in terminal units, ten to a credit, as in CREDITS. `paidSpins` is checked against
// the number of reel sounds, and `message` is the frame message_mc shows once the game is idle
// again.
struct ChainCase {
    std::string name;
    std::int32_t credits;
    std::vector<std::vector<double>> spins;
    int paidSpins;
    std::int32_t creditsLeft;
    int message;
};

// GoogleTest prints the parameter with this when a case fails; without it the output would be the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ChainCase& c) {
    return out << c.name;
}

class SlotGameAutoPlayChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(SlotGameAutoPlayChain, TakesEveryWinAndStopsWhenTheStakeNoLongerFits) {
    const ChainCase& c = GetParam();
    SlotGameHarness h(c.credits);
    h.openFromLobby();
    ASSERT_EQ(h.record().betPerLine, 1);
    std::vector<std::vector<double>> spins = c.spins;
    spins.push_back(vx::test::forcedLoss()); // one spin more than the case expects, should one start
    vx::test::scriptPool(h->runtime().random, joined(spins));
    ASSERT_TRUE(startAutoPlay(h));
    bool waited = false;
    // The predicate also samples the status at each step, so a win left waiting for a button is
    // noticed even if it is gone again by the end of the run.
    ASSERT_TRUE(runUntil(h, [&] {
        waited = waited || h.status() == SlotGame::GS_WIN;
        return !h.game()->isAutoPlay();
    }));
    EXPECT_FALSE(waited) << "no win waits in autoplay";
    EXPECT_EQ(starts(h, "SoundWait"), 0);
    EXPECT_EQ(starts(h, "SoundReeling"), c.paidSpins);
    EXPECT_EQ(starts(h, "SoundAutoStop"), 1);
    // The autoplay flag can fall before the game has settled, so the final state is read once it
    // is idle.
    ASSERT_TRUE(runUntil(
        h, [&] { return h.status() == SlotGame::GS_IDLE; }, 10000));
    EXPECT_EQ(h.terminal().credits(), c.creditsLeft);
    EXPECT_EQ(h.frame("message_mc"), c.message);
    EXPECT_FALSE(h.visible("auto_mc"));
    EXPECT_FALSE(h.input().stopCtrlBlocking);
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_EQ(h->lamps(), ALL_LIT) << "the idle mask lights every button";
}

// The stake is 90 and one credit is 10 units. Second case: 90 − 90 + 100 = 100 pays for another
// spin, whose loss leaves 10. Third case: 180 − 90 + 50 = 140 pays for one more and leaves 50, too
// little for a third.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotGameAutoPlayChain,
    ::testing::Values(
        ChainCase{"OneStakeThatLoses", 90, {vx::test::forcedLoss()}, 1, 0, 3},
        ChainCase{"OneStakeThatWinsItBack", 90, {paidWin(tenField()), vx::test::forcedLoss()}, 2, 10, 2},
        ChainCase{"TwoStakesAWinAndALoss", 180, {paidWin(fiveField()), vx::test::forcedLoss()}, 2, 50, 2}),
    [](const ::testing::TestParamInfo<ChainCase>& tested) { return tested.param.name; });

// `reach` returns false when its phase did not come, which fails the test before button 7 is
// pressed. `lamps` is compared once the game has settled.
struct StopCase {
    std::string name;
    std::vector<double> pool;
    // Brings the autoplay running since a moment ago to the phase in which code 7 comes.
    std::function<bool(SlotGameHarness&)> reach;
    int settled; // the status in which the game waits afterwards
    std::vector<int> lamps;
};

std::ostream& operator<<(std::ostream& out, const StopCase& c) {
    return out << c.name;
}

class SlotGameAutoPlayStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(SlotGameAutoPlayStop, SevenEndsItAndWhatRunsEndsAsInManualPlay) {
    const StopCase& c = GetParam();
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, c.pool);
    ASSERT_TRUE(startAutoPlay(h));
    ASSERT_TRUE(c.reach(h));
    // The flag, the ignoring of blocks and the auto_mc sign must all fall with the press itself,
    // before the clock moves, whatever phase is running.
    ASSERT_TRUE(h->press(7));
    EXPECT_FALSE(h.game()->isAutoPlay());
    EXPECT_FALSE(h.input().stopCtrlBlocking);
    EXPECT_FALSE(h.visible("auto_mc"));
    EXPECT_TRUE(playing(h, "SoundAutoStop"));

    // A free-games prompt on the way waits for a code, as in manual play.
    ASSERT_TRUE(runUntil(h, [&] {
        if (h.status() == SlotGame::GS_FREE_GAMES) {
            h.send(3);
        }
        return h.status() == c.settled;
    }));
    EXPECT_FALSE(h.game()->isAutoPlay());
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_EQ(h->lamps(), c.lamps);
    if (c.settled == SlotGame::GS_WIN) {
        EXPECT_TRUE(playing(h, "SoundWait"));
    }
    // The reel sounds are counted before and after five idle seconds, so a spin started late by a
    // leftover timer would show.
    const int spins = starts(h, "SoundReeling");
    h->advance(5000);
    EXPECT_EQ(starts(h, "SoundReeling"), spins) << "nothing more starts by itself";
}

bool whileReelsTurn(SlotGameHarness& h) {
    // startAutoPlay returns just as the first spin begins, so 200 ms later its reels are still
    // turning.
    h->advance(200);
    return h.status() == SlotGame::GS_BUSY;
}

bool duringTheTake(SlotGameHarness& h) {
    return runUntil(h, [&] { return playing(h, "SoundTakeSlow"); });
}

bool duringTheAwardMessage(SlotGameHarness& h) {
    return runUntil(h, [&] { return messageShows(h, SlotGame::BONUS_MESSAGE_AWARD); });
}

bool duringTheEndMessage(SlotGameHarness& h) {
    if (!runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; })) {
        return false;
    }
    // At the prompt code 7 starts the free spins and resumes autoplay; it does not end it. The
    // check on isAutoPlay makes sure the later press has something to stop.
    h.send(7);
    return h.game()->isAutoPlay() &&
           runUntil(h, [&] { return messageShows(h, SlotGame::BONUS_MESSAGE_END); });
}

// The settled status depends on whether the take had begun. Stopped while the reels turn, a win is
// left waiting in GS_WIN; stopped during the count, the take runs to its end and the game is idle.
// Both series cases leave the total waiting as one win.
INSTANTIATE_TEST_SUITE_P(
    Phases, SlotGameAutoPlayStop,
    ::testing::Values(
        StopCase{"ReelsOfAWin", paidWin(fiveField()), whileReelsTurn, SlotGame::GS_WIN, lampsLit({7, 8})},
        StopCase{"ReelsOfALoss", vx::test::forcedLoss(), whileReelsTurn, SlotGame::GS_IDLE, ALL_LIT},
        StopCase{"TakeCounting", paidWin(fiveField()), duringTheTake, SlotGame::GS_IDLE, ALL_LIT},
        StopCase{"AwardMessage", quietSeries(), duringTheAwardMessage, SlotGame::GS_WIN, lampsLit({7, 8})},
        StopCase{"EndMessage", quietSeries(), duringTheEndMessage, SlotGame::GS_WIN, lampsLit({7, 8})}),
    [](const ::testing::TestParamInfo<StopCase>& tested) { return tested.param.name; });

TEST(SlotGameAutoPlay, PausesAtEachFreeGamesPromptAndResumesWithTheCodeThatClosesIt) {
    std::vector<std::vector<double>> spins{paidWin(triggerField())};
    for (int i = 1; i <= 15; ++i) {
        // The fifteenth spin retriggers but is itself drawn at a total of 15; from the sixteenth
        // on the numbers are scaled for 30.
        spins.push_back(freeSpin(i == 15 ? triggerField() : vx::test::quietField(), 15));
    }
    for (int i = 16; i <= 30; ++i) {
        spins.push_back(freeSpin(vx::test::quietField(), 30));
    }
    spins.push_back(vx::test::forcedLoss());
    spins.push_back(vx::test::forcedLoss());
    SlotGameHarness h(CREDITS);
    h.openFromLobby();
    vx::test::scriptPool(h->runtime().random, joined(spins));
    ASSERT_TRUE(startAutoPlay(h));

    // A pause differs from a stop: the autoplay flag is down, but auto_mc stays visible and blocks
    // are still ignored, ready for the code that resumes it.
    auto paused = [&] {
        EXPECT_FALSE(h.game()->isAutoPlay());
        EXPECT_TRUE(h.input().stopCtrlBlocking);
        EXPECT_TRUE(h.visible("auto_mc"));
        EXPECT_EQ(h->lamps(), ALL_LIT) << "the prompt takes any code";
    };
    auto resumed = [&] {
        EXPECT_TRUE(h.game()->isAutoPlay());
        EXPECT_EQ(h->lamps(), lampsLit({7}));
    };

    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    paused();
    h->advance(60000);
    EXPECT_EQ(h.record().freeGame, 0) << "the prompt waits without a time limit";
    h.send(3);
    resumed();
    EXPECT_EQ(h.messageText(), "1 OF 15 FREE GAMES");

    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    EXPECT_TRUE(messageShows(h, SlotGame::BONUS_MESSAGE_RETRIGGER));
    paused();
    ASSERT_TRUE(h->press(0));
    resumed();
    EXPECT_EQ(h.messageText(), "16 OF 30 FREE GAMES");

    const std::int32_t before = h.terminal().credits();
    // The trigger pays 45 at face value and the retrigger 45 at three times, so 180 credits or
    // 1800 units: 1910 becomes 3710, and the next stake leaves 3620.
    const int paid = 45 + 3 * 45;
    ASSERT_TRUE(runUntil(h, [&] { return h.terminal().credits() != before; }));
    EXPECT_EQ(h.terminal().credits(), before + paid * 10) << "the series' win is taken after the end message";
    EXPECT_EQ(starts(h, "SoundWait"), 0);
    ASSERT_TRUE(runUntil(h, [&] { return h.terminal().credits() == before + paid * 10 - 90; }))
        << "the next paid spin follows";
    EXPECT_TRUE(h.game()->isAutoPlay());
    // Ends autoplay during a scripted loss, so no win can hold the game short of GS_IDLE.
    ASSERT_TRUE(h->press(7));
    ASSERT_TRUE(runUntil(h, [&] { return h.status() == SlotGame::GS_IDLE; }));
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
}

} // namespace
