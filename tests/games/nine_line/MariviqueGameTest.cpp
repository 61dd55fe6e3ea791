// The reference game's screen opened from the lobby: restoring its state from the record, the starting bet,
// its hooks, its dispatcher and masks, and leaving it.
#include "games/template/SlotGameHarness.h"

#include "frontend/FontCache.h"
#include "shell/AssetRegistry.h"
#include "shell/IntervalsHolder.h"
#include "shell/SoundManager.h"
#include "support/TextFit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

// Lamps 1 off, 2 lit, in button order, for the codes of a mask that are short presses.
std::vector<int> lampsFor(std::initializer_list<int> lit) {
    // Buttons are used as indexes without a range check, so they must lie between 0 and 9.
    std::vector<int> lamps(10, InputInterface::LAMP_OFF);
    for (int button : lit) {
        lamps[static_cast<std::size_t>(button)] = InputInterface::LAMP_LIT;
    }
    return lamps;
}

// Searches the sounds that are playing at this moment, so a sound that has already ended gives
// false.
bool soundPlaying(vx::test::AppHarness& app, const std::string& name) {
    for (const std::string& playing : app.runtime().sounds.playing()) {
        if (playing == name) {
            return true;
        }
    }
    return false;
}

// The 10000 units are 1000 credits. The opening picks a bet of 5, and 5 on nine lines gives the
// total of 45. In idle all ten lamps are lit, and codes 17 and 18 are enabled besides the short
// presses.
TEST(MariviqueGameEntry, OpeningFromTheLobbyShowsTheIdleGameWithItsHooksAndMask) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    ASSERT_NE(h.game(), nullptr) << "code 0 in the lobby opens game 1";
    EXPECT_EQ(h.terminal().gameId, 1);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.record().betPerLine, 5) << "1000 credits on 9 lines";
    EXPECT_EQ(h.text("bet_line_txt"), "5");
    EXPECT_EQ(h.text("lines_bet_txt"), "9");
    EXPECT_EQ(h.text("total_bet_txt"), "45");
    EXPECT_EQ(h.text("credits_txt"), "1000");
    EXPECT_EQ(h.text("denomination_txt"), "1");
    EXPECT_EQ(h.text("win_txt"), "");
    EXPECT_EQ(h.frame("message_mc"), 2);
    EXPECT_EQ(h.frame("currency_mc"), 1);
    EXPECT_FALSE(h.visible("auto_mc"));
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    EXPECT_FALSE(h.visible("red_bonus_message_mc"));
    EXPECT_EQ(h.find("gamble_layer_mc")->x, 640);
    EXPECT_EQ(h->lamps(), lampsFor({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(h.input().isCodeEnabled(17));
    EXPECT_TRUE(h.input().isCodeEnabled(18));
    EXPECT_FALSE(h.input().isCodeEnabled(10));

    // The shell's credit hook is the game's own: the daily bonus shows at once.
    h->shell().showNotificationResult(300);
    // The notification's 300 is in credits, not units: the meter goes from 1000 to 1300.
    EXPECT_EQ(h.text("credits_txt"), "1300");
}

// The result is copied before the game opens, so the comparison also fails if the opening itself
// replaces the record's field.
TEST(MariviqueGameEntry, TheScreenShowsTheRecordsResultOnItsReels) {
    SlotGameHarness h(10000);
    const std::vector<int> result = h.record().slots;
    h.openFromLobby();
    EXPECT_EQ(h.visibleCells(), result);
}

// The members from credits to freeGame are the state set up before the game opens; those from
// status on are what the opened game must show. freeGamesAfter tells whether a series is kept or
// cleared from the record.
struct EntryCase {
    std::string name;
    std::int32_t credits;
    int paid;
    bool isTaken;
    int gamble;
    int freeGames;
    int freeGame;
    int status;
    int messageFrame;
    std::string winText;
    bool waitSound;
    bool indicator;
    int freeGamesAfter;
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) {
    return out << c.name;
}

class MariviqueGameRestore : public ::testing::TestWithParam<EntryCase> {};

// The record is filled before openFromLobby because the opening derives status, message and texts
// from it. The reference to the record is used again afterwards to see what the opening changed in
// it.
TEST_P(MariviqueGameRestore, TheStatusFollowsTheRecord) {
    const EntryCase& c = GetParam();
    SlotGameHarness h(c.credits);
    GameProperties& record = h.record();
    record.setPaid(c.paid);
    record.isTaken = c.isTaken;
    record.gamble = c.gamble;
    record.freeGames = c.freeGames;
    record.freeGame = c.freeGame;
    h.openFromLobby();

    EXPECT_EQ(h.status(), c.status);
    EXPECT_EQ(h.frame("message_mc"), c.messageFrame);
    EXPECT_EQ(h.text("win_txt"), c.winText);
    EXPECT_EQ(soundPlaying(*h, "SoundWait"), c.waitSound);
    EXPECT_EQ(h.visible("red_bonus_message_mc"), c.indicator);
    EXPECT_EQ(record.freeGames, c.freeGamesAfter);
    if (c.status == SlotGame::GS_WIN) {
        // The message shows five less the double-ups already made: a record with gamble 2 shows 3.
        EXPECT_EQ(h.text("message_mc/multi_txt"), std::to_string(5 - c.gamble));
        // A waiting win lights buttons 7 and 8 and leaves the other eight dark.
        EXPECT_EQ(h->lamps(), lampsFor({7, 8}));
    }
}

// A series with games left goes before its unpaid win: 4 of 15 with 45 waiting opens on the free
// games prompt and keeps the series. At 15 of 15 the series is cleared, and an untaken win then
// opens as a waiting win. In idle the message frame depends on the past: 2 normally, 3 without
// credits, 5 after a double-up and 6 after a finished series.
INSTANTIATE_TEST_SUITE_P(Records, MariviqueGameRestore,
                         ::testing::Values(EntryCase{"AFreshRecordIsIdle", 1000, 0, true, 0, 0, 0,
                                                     SlotGame::GS_IDLE, 2, "", false, false, 0},
                                           EntryCase{"AWaitingWin", 1000, 5, false, 2, 0, 0, SlotGame::GS_WIN,
                                                     4, "WIN 5", true, false, 0},
                                           EntryCase{"ATakenWin", 1000, 40, true, 0, 0, 0, SlotGame::GS_IDLE,
                                                     2, "WINNER PAID 40", false, false, 0},
                                           EntryCase{"ATakenWinAfterADoubleUp", 1000, 40, true, 3, 0, 0,
                                                     SlotGame::GS_IDLE, 5, "WINNER PAID 40", false, false, 0},
                                           EntryCase{"ATakenWinWithoutCredits", 0, 40, true, 0, 0, 0,
                                                     SlotGame::GS_IDLE, 3, "WINNER PAID 40", false, false, 0},
                                           EntryCase{"APendingSeries", 1000, 45, false, 0, 15, 4,
                                                     SlotGame::GS_FREE_GAMES, 7, "WIN 45", false, true, 15},
                                           EntryCase{"AFinishedSeriesIsCleared", 1000, 0, true, 0, 15, 15,
                                                     SlotGame::GS_IDLE, 6, "", false, false, 0},
                                           EntryCase{"AFinishedSeriesWithItsWinWaiting", 1000, 90, false, 0,
                                                     15, 15, SlotGame::GS_WIN, 4, "WIN 90", true, false, 0}),
                         [](const ::testing::TestParamInfo<EntryCase>& tested) { return tested.param.name; });

// The credit hook has to refresh the message as well as the meter, or the screen would go on
// showing the frame for an empty meter after credits arrive.
TEST(MariviqueGameEntry, WithoutCreditsTheIdleMessageTurnsToFrameTwoWhenCreditsArrive) {
    SlotGameHarness h(0);
    h.openFromLobby();
    EXPECT_EQ(h.frame("message_mc"), 3);
    h->shell().showNotificationResult(300);
    EXPECT_EQ(h.frame("message_mc"), 2);
    EXPECT_EQ(h.text("credits_txt"), "300");
}

struct BetCase {
    std::int32_t credits;
    int lines;
    int bet;
};

// Ten units make a credit, and twenty spins must fit into the credits. 10000 units are 1000
// credits: a bet of 5 on nine lines needs 45 × 20 = 900. An exact fit is enough, as 100000 units
// on one line cover 500 × 20 = 10000 credits. With 1795 units, or none, the bet stays at 1 even
// though twenty spins are not covered.
TEST(MariviqueGameEntry, TheStartingBetIsTheLargestStepThatTwentySpinsCover) {
    const std::vector<BetCase> cases{
        {10000, 9, 5}, {1795, 9, 1}, {0, 9, 1}, {100000, 1, 500}, {900000, 9, 500}};
    for (const BetCase& c : cases) {
        // A new harness for each case keeps credits and record from carrying over to the next.
        SlotGameHarness h(c.credits);
        h.record().lines = c.lines;
        // The stored bet of 3 is not an expected result in these cases, so it shows that the
        // opening replaces it.
        h.record().betPerLine = 3;
        h.openFromLobby();
        EXPECT_EQ(h.record().betPerLine, c.bet) << c.credits << " units on " << c.lines << " lines";
    }
}

TEST(MariviqueGameEntry, CodeZeroInIdleReturnsToTheLobbyAndReleasesEverything) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    h.send(8); // the bet sound is still playing when the game is left
    // Guards the test itself: without a sound still playing, the silence checked after leaving
    // would prove nothing.
    ASSERT_FALSE(h->runtime().sounds.playing().empty());
    h.send(0);
    EXPECT_NE(std::dynamic_pointer_cast<GameSelectorMc>(h->page()), nullptr);
    EXPECT_EQ(h.terminal().gameId, 0);
    EXPECT_TRUE(h->runtime().sounds.playing().empty());
    EXPECT_TRUE(h.input().ctrlBlocking().empty());
    EXPECT_FALSE(h.input().stopCtrlBlocking);
    // One-shot timers run out within these five seconds, while a repeating timer left behind by
    // the game would still be pending.
    h->advance(5000);
    EXPECT_EQ(h->runtime().loop.pendingTimers(), 0u) << "no timer of the game is left";
}

TEST(MariviqueGameEntry, CodeZeroOutsideIdleDoesNotLeave) {
    SlotGameHarness h(10000);
    h.record().setPaid(5);
    h.record().isTaken = false;
    h.openFromLobby();
    // The press reports true although the game does not act on it, so the proof is the unchanged
    // status and the game still being there.
    EXPECT_TRUE(h->press(0));
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_NE(h.game(), nullptr);

    // A long press of button 7 gives code 17, which a waiting win does not enable.
    const std::size_t sounds = h->runtime().sounds.entries().size();
    // The sound count is compared as well as the status, because a code that was taken could
    // answer with a sound and leave the status alone.
    EXPECT_TRUE(h->hold(7, 2100));
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h->runtime().sounds.entries().size(), sounds);
}

// The series stands at 3 of 15, so the code starts the fourth free spin. It does so with no
// credits at all, as a free spin needs no stake. In idle the same code 0 would leave the game.
TEST(MariviqueGameEntry, ThePromptOfAPendingSeriesTakesEveryCodeCodeZeroIncluded) {
    SlotGameHarness h(0);
    h.record().freeGames = 15;
    h.record().freeGame = 3;
    h.openFromLobby();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_TRUE(h.input().isCodeEnabled(0));
    EXPECT_TRUE(h.input().isCodeEnabled(19));
    h.send(0);
    EXPECT_NE(h.game(), nullptr) << "the prompt does not lead to the lobby";
    EXPECT_EQ(h.record().freeGame, 4);
    EXPECT_EQ(h.messageText(), "4 OF 15 FREE GAMES");
}

// The click reports true even though nothing follows from it. The counts of sounds and saves are
// therefore compared, along with the denomination, the bet and the status.
TEST(MariviqueGameEntry, TheDenominationButtonAndCodeEighteenChangeNothing) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    const std::size_t sounds = h->runtime().sounds.entries().size();
    const std::size_t saves = h->savedRecords().size();
    EXPECT_TRUE(h->click(std::string(SlotGameHarness::GAME) + "denomination_btn"));
    h.send(18);
    EXPECT_EQ(h->runtime().sounds.entries().size(), sounds);
    EXPECT_EQ(h->savedRecords().size(), saves);
    EXPECT_EQ(h.text("denomination_txt"), "1");
    EXPECT_EQ(h.record().betPerLine, 5);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
}

struct FitRow {
    std::string clip; // the drawn clip that holds the field: the screen or a panel's library name
    int frame;        // the frame of the field's parent clip, 0 for no change
    std::string field;
    std::vector<std::string> texts;
};

std::ostream& operator<<(std::ostream& out, const FitRow& row) {
    return out << row.clip << " " << row.field;
}

// The largest values a screen shows: the top of the 32-bit credit meter, the top bet on nine lines, and wins
// of seven digits, which a raised win limit allows.
TEST(MariviqueGameScreen, EveryTextFitsItsFieldAtItsLargestValues) {
    // The limits follow from each other: the top of the meter, 2147483647 units, shows as
    // 214748364 credits, the top bet of 500 on nine lines makes 4500, and the gamble panel's win
    // is twice its amount, 9999999 × 2 = 19999998.
    const std::vector<FitRow> rows = {
        {"", 0, "win_txt", {"WIN 9999999", "WINNER PAID 9999999", "WINNER PAID 40"}},
        {"", 0, "credits_txt", {"214748364"}},
        {"", 0, "bet_line_txt", {"500"}},
        {"", 0, "total_bet_txt", {"4500"}},
        {"", 0, "win_action_type_txt", {"SCATTER PAYS", "LINE PAYS"}},
        {"", 0, "win_action_paid_txt", {"9999999"}},
        {"", 1, "message_mc/message_txt", {"9999999 CREDITS WON", "285 OF 300 FREE GAMES"}},
        {"", 4, "message_mc/multi_txt", {"5"}},
        {"", 2, "main_bonus_message_mc/message_mc/win_txt", {"9999999"}},
        {"MariviqueGamble", 0, "gamble_amount_txt", {"9999999"}},
        {"MariviqueGamble", 0, "gamble_win_txt", {"19999998"}},
    };
    vx::FontCache fonts;
    SlotGameHarness h(10000);
    h.openFromLobby();
    for (const FitRow& row : rows) {
        // An empty clip name means the opened game's page. Other rows get a clip created from the
        // registry, so a panel can be measured without playing up to it.
        vx::DisplayPtr root = row.clip.empty() ? h->page() : AssetRegistry::createClip(row.clip);
        // Everything before the last slash is the parent clip, the rest the field in it. A row
        // that sets a frame needs a slash in its field: without one the whole path is taken as the
        // parent, the field is no movie clip, and the assertion stops the test.
        const std::size_t slash = row.field.rfind('/');
        if (row.frame > 0) {
            auto parent = std::dynamic_pointer_cast<vx::MovieClip>(root->find(row.field.substr(0, slash)));
            ASSERT_NE(parent, nullptr) << row;
            // The parent is turned to its frame before the field is looked up, because the message
            // clip shows different fields on different frames. The rows share one page, so a frame
            // set by one row stays until another changes it.
            parent->gotoAndStop(row.frame);
        }
        auto field = std::dynamic_pointer_cast<vx::TextField>(root->find(row.field));
        ASSERT_NE(field, nullptr) << row;
        for (const std::string& text : row.texts) {
            EXPECT_TRUE(vx::test::fitsIn(fonts, *field, text)) << row << ": \"" << text << "\"";
        }
    }
}

} // namespace
