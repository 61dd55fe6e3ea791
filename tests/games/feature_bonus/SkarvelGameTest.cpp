// Skarvel's screen on the whole app: the wink of a paid spin that goes idle, the beetle bonus of a free spin
// with its text, time and animation, and a series with its own reel sound, the free-games look and the end
// frame before the total is offered.
#include "games/feature_bonus/SkarvelGame.h"
#include "games/GameCatalog.h"
#include "games/feature_bonus/SkarvelRules.h"
#include "games/template/GameProperties.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/InputInterface.h"
#include "support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;
using Field = SlotRules::Field;
constexpr int ID = 12;
constexpr int B = SkarvelRules::BEETLE;
constexpr int S = SkarvelRules::SCATTER;
// This comes to 1720 ms, the time the tests let pass between starting a spin and checking its
// result on the screen.
constexpr std::int64_t LANDING_MS = 43 * 40;
const std::string GAME = std::string(AppHarness::PAGE_FRAME) + "/skarvel_game_mc/";
// Entry s is where symbol s begins on the strip, and the symbol owns the places up to the next
// entry: 4 starts at 74 and ends before 88.
constexpr int FIRST_INDEX[11] = {0, 20, 40, 60, 74, 88, 96, 103, 109, 115, 122};

// The platform numbers of a spin whose forced-loss test passes and whose first candidate is `field`.
std::vector<double> spinOf(const Field& field, bool fullStrip) {
    // A free spin draws from 130 places and a paid one from 126. The wrong choice would scale
    // every number differently and could land on other symbols.
    const int entries = fullStrip ? 130 : 126;
    std::vector<double> numbers{0.999};
    for (int reel = 0; reel < 5; ++reel) {
        const int* column = &field[static_cast<std::size_t>(reel * 3)];
        // The rows are listed in the order in which the spin draws them, 0, 2, 1, and not from top
        // to bottom.
        for (int row : {0, 2, 1}) {
            // Half a place is added to aim at the middle of the symbol's first place, clear of
            // rounding at its edges. Symbol 4 in a paid spin gives 74.5 / 126, about 0.591.
            numbers.push_back((FIRST_INDEX[column[row]] + 0.5) / entries);
        }
        // Three more numbers per reel, 0.5/3, 0.5/2 and 0.5, each pick the first of the cells
        // left, so the drawn order is kept.
        for (int left = 3; left >= 1; --left) {
            numbers.push_back(0.5 / left);
        }
    }
    return numbers;
}

// No line runs past reel 2 and the beetle stands on the middle reel's top row.
const Field WINK{0, 1, 2, 3, 4, 5, B, 6, 7, 0, 1, 2, 3, 4, 5};
// Scatters on reels 1 to 3 and no line win.
const Field TRIGGER{S, 0, 1, S, 2, 3, S, 4, 5, 6, 7, 0, 1, 2, 3};

class SkarvelGameTest : public ::testing::Test {
protected:
    void open(int freeGames = 0, int freeGame = 0, int paid = 0) {
        AppHarness::Options options;
        options.terminalData = AppHarness::storedRecord(10000, 0);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>().addGame(
            ID, GameCatalog::find(ID)->screen);
        app = std::make_unique<AppHarness>(std::move(options));
        // The record belongs to the app's terminal, so it can be filled in only once the app
        // exists, and it must be ready before initGame opens the screen on it. With freeGames set,
        // the game starts in the middle of a series.
        GameProperties& r = record();
        r.freeGames = freeGames;
        r.freeGame = freeGame;
        r.setPaid(paid);
        r.isTaken = paid == 0;
        app->shell().initGame(ID);
        app->runPending();
    }
    GameProperties& record() { return GameProperties::of(app->shell().terminal(), ID); }
    // The cast gives null when the open page is not this game, which the first test checks before
    // using it.
    SkarvelGame* game() const { return dynamic_cast<SkarvelGame*>(app->page().get()); }
    void script(const std::vector<double>& numbers) {
        // Numbers left from an earlier script are dropped first, as they would otherwise be drawn
        // ahead of the new ones and shift the whole field.
        app->runtime().random.clear();
        for (double n : numbers) {
            app->runtime().random.push(n);
        }
    }
    bool playing(const std::string& sound) {
        const auto list = app->runtime().sounds.playing();
        return std::find(list.begin(), list.end(), sound) != list.end();
    }
    std::string text(const std::string& child) { return app->text(GAME + child); }
    int frame(const std::string& child) { return app->frame(GAME + child); }

    std::unique_ptr<AppHarness> app;
};

TEST_F(SkarvelGameTest, APaidSpinWhoseOnlyActionIsTheWinkGoesIdle) {
    open();
    ASSERT_NE(game(), nullptr);
    EXPECT_FALSE(app->find(GAME + "main_bonus_message_mc")) << "this screen has no main bonus message";
    script(spinOf(WINK, false));
    app->shell().inputInterface().ctrlInput(7);
    app->advance(LANDING_MS);
    EXPECT_EQ(text("win_action_type_txt"), "");
    EXPECT_EQ(text("win_action_paid_txt"), "");
    EXPECT_EQ(text("message_mc/message_txt"), "0 CREDITS WON");
    EXPECT_EQ(text("win_txt"), "WIN 0");
    EXPECT_TRUE(playing("SoundSKVWink"));
    // Row 0 of the middle reel is where WINK puts the beetle. Its clip counts frames from 1, so
    // anything above that shows that the animation has started.
    const vx::ClipPtr beetle = game()->getSlotMc(SkarvelRules::MIDDLE_REEL, 0);
    ASSERT_NE(beetle, nullptr);
    EXPECT_GT(std::dynamic_pointer_cast<vx::MovieClip>(beetle->childAt(0))->currentFrame(), 1)
        << "the wink plays";
    // The wink holds the game for only 90 ms more, and with nothing won the spin ends in the idle
    // state instead of offering a win.
    app->advance(90);
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_IDLE);
    EXPECT_EQ(frame("message_mc"), 2);
    EXPECT_EQ(text("win_txt"), "");
    EXPECT_EQ(record().paid(), 0);
}

TEST_F(SkarvelGameTest, AFreeSpinsBeetleDoublesTheTotalAndShowsItsBonus) {
    // Three of ten free spins are played and 40 is won so far, the total that the beetle will
    // double.
    open(10, 3, 40);
    ASSERT_EQ(game()->gameStatus(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(frame("background_mc/top_mc"), SkarvelGame::TOP_FREE_GAMES);
    script(spinOf(WINK, true));
    app->shell().inputInterface().ctrlInput(5);
    EXPECT_TRUE(playing("SoundSKVBonusReeling"));
    EXPECT_FALSE(playing("SoundReeling"));
    app->advance(LANDING_MS);
    EXPECT_EQ(record().freeGame, 4);
    EXPECT_EQ(record().paid(), 80) << "the series total of 40 doubled";
    EXPECT_EQ(text("win_action_type_txt"), "BEETLE BONUS PAYS");
    EXPECT_EQ(text("win_action_paid_txt"), "40");
    EXPECT_TRUE(playing("SoundSKVBonusReeling")) << "the free spin's reel sound goes on";
    const std::vector<std::pair<std::string, int>> modes = {
        {"SoundSKVBonusType1", 8800}, {"SoundSKVBonusType2", 3700}, {"SoundSKVBonusType3", 7300}};
    // Which of the three animations runs is not fixed by the script, so its length is taken from
    // the sound that is playing. It stays 0 if none is, and the assertion below catches that.
    int duration = 0;
    for (const auto& [sound, ms] : modes) {
        duration = playing(sound) ? ms : duration;
    }
    ASSERT_GT(duration, 0) << "one of the three bonus animations";
    // Stopping 1 ms short and then adding it proves that the bonus lasts exactly as long as its
    // animation: the text is still up before, and the fifth free spin has begun after.
    app->advance(duration - 1);
    EXPECT_EQ(text("win_action_type_txt"), "BEETLE BONUS PAYS");
    app->advance(1);
    EXPECT_EQ(record().freeGame, 5) << "the next free spin starts at once";
}

TEST_F(SkarvelGameTest, ASeriesRunsTenFreeSpinsUnderItsReelSoundThenShowsItsEndAndOffersTheTotal) {
    open();
    script(spinOf(TRIGGER, false));
    app->shell().inputInterface().ctrlInput(7);
    app->advance(LANDING_MS);
    ASSERT_EQ(record().freeGames, 10);
    EXPECT_EQ(text("win_action_type_txt"), "SCATTER PAYS");
    // The scatter win is shown first, and only then does the screen change to its free-games look
    // with the start sound. The series itself can be played another 3500 ms later.
    app->advance(579);
    EXPECT_EQ(frame("background_mc/top_mc"), SkarvelGame::TOP_FREE_GAMES);
    EXPECT_TRUE(playing("SoundSKVBonusStart"));
    EXPECT_EQ(frame("message_mc"), 7);
    app->advance(3500);
    ASSERT_EQ(game()->gameStatus(), SlotGame::GS_FREE_GAMES);
    app->shell().inputInterface().ctrlInput(2);
    // One input sets the series going and the loop just lets time pass until freeGames returns to
    // 0. The guard stops after 100000 steps of 10 ms, so a series that never ends fails at the
    // next assertion instead of hanging.
    for (int guard = 0; guard < 100000 && record().freeGames != 0; ++guard) {
        app->advance(10);
    }
    ASSERT_EQ(record().freeGames, 0);
    EXPECT_EQ(frame("message_mc"), SkarvelGame::MESSAGE_FREE_GAMES_OVER);
    EXPECT_TRUE(playing("SoundSKVBonusEnd"));
    EXPECT_FALSE(playing("SoundSKVBonusReeling"));
    EXPECT_TRUE(app->visible(GAME + "red_bonus_message_mc"));
    // The end frame and the red message stay up for 6500 ms before the paid look returns and the
    // total can be taken.
    app->advance(6500);
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_WIN);
    EXPECT_EQ(frame("background_mc/top_mc"), SkarvelGame::TOP_PAID);
    EXPECT_FALSE(app->visible(GAME + "red_bonus_message_mc"));
    EXPECT_EQ(frame("message_mc"), 4);
}

} // namespace
