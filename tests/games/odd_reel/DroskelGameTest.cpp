// Droskel's screen on the whole app: the spin start in two halves under one input block, a series from the
// trigger spin with the frames laid from its men and women, the bonus action of a caught frame, the bonus
// music through the series, and the end of the series that clears the frames.
#include "games/odd_reel/DroskelGame.h"
#include "games/GameCatalog.h"
#include "games/odd_reel/DroskelProperties.h"
#include "games/odd_reel/DroskelRules.h"
#include "games/template/SlotGameHarness.h"
#include "lobby/GameSelectorMc.h"
#include "panel/ControlPanel.h"
#include "shell/Common.h"
#include "support/AppHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using vx::test::AppHarness;
using Field = SlotRules::Field;
constexpr int ID = 15;
const std::string GAME = std::string(AppHarness::PAGE_FRAME) + "/droskel_game_mc/";

// The first strip index of each symbol.
constexpr int FIRST_INDEX[10] = {0, 20, 40, 59, 78, 94, 102, 110, 114, 118};

// The pooled numbers that make a Droskel column draw give `column` (rows 0 to 2): the symbols of rows 0, 2
// and 1, then three shuffle picks of the first symbol left; `top` is the strip's last reachable index.
void pushColumn(std::vector<double>& numbers, const int* column, int top) {
    for (int row : {0, 2, 1}) {
        numbers.push_back((FIRST_INDEX[column[row]] + 0.5) / (top + 1));
    }
    for (int left = 3; left >= 1; --left) {
        numbers.push_back(0.5 / left);
    }
}

// A spin whose forced-loss test passes and whose first candidate is `field`.
std::vector<double> spinOf(const Field& field, bool framed) {
    std::vector<double> numbers{0.999};
    for (int reel = 0; reel < 5; ++reel) {
        pushColumn(numbers, &field[static_cast<std::size_t>(reel * 3)], framed ? 126 : 124);
    }
    return numbers;
}

// Bonus symbols on reels 1, 3 and 5 and a man on reel 4, row 1.
const Field TRIGGER{9, 0, 1, 0, 2, 3, 9, 4, 5, 1, 8, 6, 9, 3, 2};
// A woman in the man's frame (reel 4, row 1) catches it.
const Field CATCH{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 7, 3, 4, 5, 6};
// Nothing pays and no man or woman shows.
const Field QUIET{0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0};

class DroskelGameTest : public ::testing::Test {
protected:
    DroskelGameTest() {
        AppHarness::Options options;
        options.terminalData = AppHarness::storedRecord(10000, 0);
        options.screens.setLobby<GameSelectorMc>().setControlPanel<ControlPanel>().addGame(
            ID, GameCatalog::find(ID)->screen);
        app = std::make_unique<AppHarness>(std::move(options));
        app->shell().initGame(ID);
        app->runPending();
    }

    DroskelGame* game() const { return dynamic_cast<DroskelGame*>(app->page().get()); }
    DroskelProperties& record() {
        return static_cast<DroskelProperties&>(GameProperties::of(app->shell().terminal(), ID));
    }
    void script(const std::vector<double>& numbers) { vx::test::scriptPool(app->runtime().random, numbers); }
    bool playing(const std::string& sound) {
        const auto list = app->runtime().sounds.playing();
        return std::find(list.begin(), list.end(), sound) != list.end();
    }
    int frame(const std::string& child) const { return app->frame(GAME + child); }

    std::unique_ptr<AppHarness> app;
};

TEST_F(DroskelGameTest, TheSpinStartHoldsInputFromItsFirstHalfSoNoSecondStakeIsTaken) {
    ASSERT_NE(game(), nullptr);
    ASSERT_EQ(game()->gameStatus(), SlotGame::GS_IDLE);
    script(spinOf(QUIET, false));
    const std::int32_t credits = app->shell().terminal().credits();
    InputInterface& input = app->shell().inputInterface();
    input.ctrlInput(7);
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_IDLE) << "the second half comes on a later turn";
    EXPECT_TRUE(input.ctrlBlocking().count("DroskelScrolling")) << "but input is already held";
    input.ctrlInput(7);
    input.ctrlInput(1);
    app->runPending();
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_BUSY);
    const std::int64_t stake = 9 * record().betPerLine * 10;
    EXPECT_EQ(app->shell().terminal().credits(), credits - stake) << "one stake";
    app->advance(5000);
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_IDLE);
    EXPECT_TRUE(input.ctrlBlocking().empty());
}

TEST_F(DroskelGameTest, ASeriesCarriesFramesFromItsMenAndWomenAndACaughtFrameAddsFreeGames) {
    script(spinOf(TRIGGER, false));
    app->shell().inputInterface().ctrlInput(7);
    app->runPending();
    ASSERT_EQ(record().freeGames, 10);
    ASSERT_FALSE(record().bonusFrames);
    app->advance(vx::test::SlotGameHarness::LANDING_MS);
    const std::size_t actions = game()->freeGamesWin() > 0 ? 1 : 0;
    ASSERT_EQ(actions, 1u);
    // Line actions first, then the bonus action of 4000 ms under the award sound.
    for (int guard = 0; guard < 5000 && !playing("SoundDRKBonusStart"); ++guard) {
        app->advance(1);
    }
    ASSERT_TRUE(playing("SoundDRKBonusStart"));
    EXPECT_EQ(app->text(GAME + "win_action_type_txt"), "BONUS PAYS");
    app->advance(3999);
    EXPECT_EQ(app->text(GAME + "win_action_type_txt"), "BONUS PAYS");
    app->advance(1);
    EXPECT_TRUE(app->visible(GAME + "main_bonus_message_mc"));
    EXPECT_EQ(frame("main_bonus_message_mc"), DroskelGame::MESSAGE_FIRST_AWARD);
    EXPECT_EQ(frame("background_mc"), DroskelGame::BACKGROUND_FREE_GAMES);
    app->advance(2900);
    ASSERT_EQ(game()->gameStatus(), SlotGame::GS_FREE_GAMES);

    // Any code starts the series: the trigger spin's man becomes a frame; the reels wait for the whole
    // animation of the man turning into it.
    script(spinOf(CATCH, true));
    app->shell().inputInterface().ctrlInput(5);
    EXPECT_TRUE(playing(DroskelGame::BONUS_MUSIC));
    ASSERT_TRUE(record().bonusFrames);
    EXPECT_EQ(*record().bonusFrames, (DroskelProperties::Frames{0, 0, 0, -2, 0}));
    EXPECT_EQ(game()->frameClip(3), nullptr) << "laid by the second half";
    const int animationMs = (76 * 1000 + 29) / 30;
    app->advance(animationMs - 1);
    EXPECT_EQ(record().freeGame, 0);
    app->advance(1);
    EXPECT_EQ(record().freeGame, 1);
    ASSERT_NE(game()->frameClip(3), nullptr);
    EXPECT_EQ(game()->frameClip(3)->x, 114 * 3);
    EXPECT_EQ(game()->frameClip(3)->y, 100);
    EXPECT_EQ(record().freeGames, 20) << "the woman in the man's frame caught it";
    app->advance(vx::test::SlotGameHarness::LANDING_MS - 1);
    EXPECT_TRUE(playing(DroskelGame::BONUS_MUSIC)) << "no reel sound and no landing stops the music";
    for (int guard = 0; guard < 10000 && !playing("SoundDRKBonusStart"); ++guard) {
        app->advance(1);
    }
    ASSERT_TRUE(playing("SoundDRKBonusStart")) << "the bonus action of the caught frame";
    EXPECT_FALSE(playing(DroskelGame::BONUS_MUSIC));
    EXPECT_GT(game()->frameClip(3)->currentFrame(), 1) << "the caught frame vanishes now";
    app->advance(4000);
    EXPECT_EQ(frame("main_bonus_message_mc"), DroskelGame::MESSAGE_AWARD_IN_SERIES);
    EXPECT_EQ(app->text(GAME + "main_bonus_message_mc/free_games_txt"), "10");

    // The other 19 free spins win nothing: the music plays on from one to the next, and the series ends.
    app->advance(2900);
    ASSERT_EQ(game()->gameStatus(), SlotGame::GS_FREE_GAMES);
    std::vector<double> rest;
    for (int spin = 0; spin < 19; ++spin) {
        const std::vector<double> one = spinOf(QUIET, true);
        rest.insert(rest.end(), one.begin(), one.end());
    }
    script(rest);
    app->shell().inputInterface().ctrlInput(5);
    const std::size_t mark = app->runtime().sounds.entries().size();
    for (int guard = 0; guard < 200000 && record().freeGames != 0; ++guard) {
        app->advance(10);
        if (record().freeGames != 0) {
            ASSERT_TRUE(playing(DroskelGame::BONUS_MUSIC)) << "at free spin " << record().freeGame;
        }
    }
    for (std::size_t i = mark; i < app->runtime().sounds.entries().size(); ++i) {
        const auto& entry = app->runtime().sounds.entries()[i];
        EXPECT_FALSE(entry.event == "start" && entry.libraryName == "SoundReeling")
            << "no reel sound in the series";
    }
    ASSERT_EQ(record().freeGames, 0);
    EXPECT_FALSE(record().bonusFrames) << "the series' end drops the frames record";
    EXPECT_EQ(frame("main_bonus_message_mc"), DroskelGame::MESSAGE_END);
    EXPECT_EQ(app->text(GAME + "main_bonus_message_mc/free_games_txt"), "20");
    EXPECT_EQ(app->text(GAME + "main_bonus_message_mc/win_txt"), std::to_string(record().paid()));
    EXPECT_TRUE(playing("SoundDRKBonusEnd"));
    app->advance(4800);
    EXPECT_EQ(game()->gameStatus(), SlotGame::GS_WIN);
    EXPECT_EQ(frame("background_mc"), DroskelGame::BACKGROUND_PAID);
    for (int reel = 0; reel < 5; ++reel) {
        EXPECT_EQ(game()->frameClip(reel), nullptr);
    }
}

} // namespace
