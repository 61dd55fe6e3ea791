// Game id 14 on its screen: the landing sounds of the bonus symbol, its looks on the reels, the award from
// the base game with the badge and the free-games background, line wins of a free spin shown at face value
// and then multiplied frame by frame, further awards that raise the multiplier and restart the series, and
// the end message.
#include "games/odd_reel/OstrevanGame.h"
#include "games/nine_line/NineLineHarness.h"
#include "games/odd_reel/OstrevanProperties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int BONUS = 9;
// From the press to the end of the last reel's bounce.
constexpr std::int64_t LANDING_MS = 43 * 40;
// The time of a three-symbol line win's sound, and the pause after a multiplier step.
constexpr std::int64_t THREE_IN_A_ROW_MS = 743;
constexpr std::int64_t MULTI_PAUSE_MS = 600;

// No line pays in either mode.
const SlotRules::Field QUIET = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};
// Three of symbol 7 on line 1: 50 bets per line in both modes.
const SlotRules::Field SEVENS = {0, 7, 1, 2, 7, 3, 4, 7, 5, 6, 0, 1, 2, 3, 4};
// SEVENS with the bonus symbol on reels 1, 3 and 5: 50 in the base game; 60 in free games, where the bonus
// symbols also make three of symbol 3 on line 3 and two of symbol 7 on line 5.
const SlotRules::Field SEVENS_AWARD = {0, 7, BONUS, 2, 7, 3, 4, 7, BONUS, 6, 0, 1, 2, 3, BONUS};
// Three bonus symbols and nothing else that lines up: 0 in the base game, 25 in free games.
const SlotRules::Field BONUS_ONLY = {0, 1, BONUS, 3, 4, 5, 6, 7, BONUS, 1, 2, 3, 4, 5, BONUS};
// Two line wins: three of symbol 7 on line 1 (50) and three of symbol 0 on line 2 (5).
const SlotRules::Field TWO_LINES = {0, 7, 1, 0, 7, 3, 0, 7, 5, 6, 2, 1, 2, 3, 4};

class OstrevanHarness : public vx::test::NineLineHarness {
public:
    // 300 credits: a bet of 1 on 9 lines.
    OstrevanHarness() : NineLineHarness("Ostrevan", 14, 3000) { open(); }

    OstrevanProperties& record() { return dynamic_cast<OstrevanProperties&>(NineLineHarness::record()); }
    OstrevanGame* game() const { return dynamic_cast<OstrevanGame*>(NineLineHarness::game()); }
    std::string message() const { return messageText(); }

    // Scripts the next spins on these fields, the first drawn in the base game or in free games as the
    // record stands, the rest in free games: free spins follow one another without a key.
    void script(const std::vector<SlotRules::Field>& fields) {
        std::vector<double> numbers;
        int freeGames = record().freeGames;
        for (const SlotRules::Field& field : fields) {
            const std::vector<double> spin = vx::test::spinOf(OstrevanGame::rules(), field, freeGames);
            numbers.insert(numbers.end(), spin.begin(), spin.end());
            freeGames = 10;
        }
        vx::test::scriptPool(app->runtime().random, numbers);
    }
    // Starts a spin on `field` with `code` (7, or any code at the free-games prompt) and lets its reels land.
    void spin(const SlotRules::Field& field, int code = 7) {
        script({field});
        send(code);
        app->advance(LANDING_MS);
    }
    bool awaitPrompt() {
        return advanceUntil([&] { return status() == SlotGame::GS_FREE_GAMES; }) >= 0;
    }
    // A base-game award, then `further` awards in free spins: the series stands at its prompt at
    // ×(2 + further).
    void openSeries(int further) {
        spin(BONUS_ONLY);
        ASSERT_TRUE(awaitPrompt());
        for (int i = 0; i < further; ++i) {
            script({BONUS_ONLY});
            send(1);
            ASSERT_TRUE(awaitPrompt());
        }
    }
};

TEST(OstrevanReels, TheBonusSymbolSoundsOnlyWhereItCanStillBeOneOfThree) {
    struct Case {
        std::vector<int> bonusReels;
        std::vector<std::string> landings; // the stop or landing sound of each reel, left to right
    };
    const std::string stop = "SoundStopSpin";
    const std::vector<Case> cases = {
        {{0, 2, 4}, {"SoundOSVBonusSlot1", stop, "SoundOSVBonusSlot2", stop, "SoundOSVBonusSlot3"}},
        {{0, 4}, {"SoundOSVBonusSlot1", stop, stop, stop, stop}},
        {{2, 4}, {stop, stop, stop, stop, stop}},
    };
    for (const Case& c : cases) {
        OstrevanHarness h;
        SlotRules::Field field = QUIET;
        for (int reel : c.bonusReels) {
            field[static_cast<std::size_t>(reel * 3)] = BONUS;
        }
        const std::size_t mark = h.soundMark();
        h.spin(field);
        std::vector<std::string> landings;
        for (const std::string& name : h.startedSince(mark)) {
            if (name == stop || name.rfind("SoundOSVBonusSlot", 0) == 0) {
                landings.push_back(name);
            }
        }
        EXPECT_EQ(landings, c.landings) << ::testing::PrintToString(c.bonusReels);
    }
}

TEST(OstrevanReels, PassingSymbolsKeepTheReelRuleAndTheBonusSymbolStandsAsTheWildInFreeGames) {
    OstrevanHarness h;
    auto look = [&](int reel, int row) {
        vx::ClipPtr cell = h.game()->getSlotMc(reel, row);
        return std::dynamic_pointer_cast<vx::MovieClip>(cell->childAt(0))->currentLabel();
    };
    h.spin(SEVENS_AWARD);
    ASSERT_TRUE(h.awaitPrompt());
    h.script({BONUS_ONLY});
    h.send(1);
    int standingBonuses = 0;
    for (int tick = 0; tick < 43; ++tick) {
        h.app->advance(40);
        for (int reel = 0; reel < 5; ++reel) {
            for (int row = -1; row < 3; ++row) {
                vx::ClipPtr cell = h.game()->getSlotMc(reel, row);
                if (!cell || cell->currentFrame() != BONUS + 1) {
                    continue;
                }
                EXPECT_EQ(reel % 2, 0) << "reel " << reel + 1 << " tick " << tick;
                standingBonuses += tick < 42 && look(reel, row) == "f2" ? 1 : 0;
            }
        }
    }
    EXPECT_GT(standingBonuses, 0) << "the bonus symbol stands as the wild while the reels turn";
    EXPECT_EQ(look(0, 2), "f3") << "a winning bonus symbol in free games";
}

TEST(OstrevanSeries, AnAwardFromTheBaseGamePaysAtFaceValueThenShowsTheBadgeAndTheFreeGamesLook) {
    OstrevanHarness h;
    EXPECT_EQ(h.frame("background_mc/top_mc"), 1);
    EXPECT_EQ(h.frame("background_mc/bottom_mc"), 1);
    EXPECT_FALSE(h.visible("bonus_multi_mc"));
    EXPECT_FALSE(h.visible("bonus_multi_animation_mc"));

    h.spin(SEVENS_AWARD);
    EXPECT_EQ(h.record().paid(), 50);
    EXPECT_EQ(h.record().freeGames, 10);
    EXPECT_EQ(h.record().freeGamesMulti, 2);
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "50");
    EXPECT_EQ(h.message(), "50 CREDITS WON");

    h.app->advance(THREE_IN_A_ROW_MS);
    EXPECT_EQ(h.text("win_action_type_txt"), "") << "the bonus action lasts 0 ms";
    EXPECT_TRUE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/multi_txt"), "All prizes x 2");
    EXPECT_TRUE(h.visible("bonus_multi_mc"));
    EXPECT_EQ(h.text("bonus_multi_mc/bonus_multi_txt"), "x 2");
    EXPECT_EQ(h.frame("background_mc/top_mc"), 2);
    EXPECT_EQ(h.frame("background_mc/bottom_mc"), 2);
    EXPECT_EQ(h.game()->currentBonusMulti, 2);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h.app->advance(4999);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h.app->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

TEST(OstrevanSeries, TheBonusActionShowsNoAmountAndTakesNoTime) {
    OstrevanHarness h;
    h.script({BONUS_ONLY});
    h.send(7);
    // Runs right after the landing, before the presentation's next step, which falls due at the same time.
    std::vector<std::string> shown;
    h.app->loop().setTimeout(LANDING_MS, [&] {
        shown = {h.text("win_action_type_txt"), h.text("win_action_paid_txt"), h.message(),
                 h.text("win_txt")};
    });
    h.app->advance(LANDING_MS);
    EXPECT_EQ(shown, (std::vector<std::string>{"BONUS PAYS", "", "0 CREDITS WON", "WIN 0"}));
    EXPECT_TRUE(h.visible("main_bonus_message_mc")) << "the award message at the same moment";
}

TEST(OstrevanSeries, AFreeSpinShowsEachLineAtFaceValueThenMultipliesItFrameByFrame) {
    OstrevanHarness h;
    h.openSeries(1); // ×3
    const int before = h.record().paid();
    const std::size_t mark = h.soundMark();
    h.spin(TWO_LINES, 1);
    EXPECT_EQ(h.message(), "50 CREDITS WON");
    EXPECT_EQ(h.record().paid(), before + 3 * 55) << "the record holds the multiplied win at once";
    EXPECT_EQ(h.text("win_action_paid_txt"), "50");
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(before + 50));

    h.app->advance(THREE_IN_A_ROW_MS - 1);
    EXPECT_FALSE(h.visible("bonus_multi_animation_mc"));
    h.app->advance(1);
    ASSERT_TRUE(h.visible("bonus_multi_animation_mc")) << "the step follows the line's sound time";
    EXPECT_EQ(h.text("bonus_multi_animation_mc/multi_mc/multi_txt"), "x 3");
    EXPECT_EQ(h.text("win_action_paid_txt"), "50") << "still at face value while the animation plays";

    auto animation = std::dynamic_pointer_cast<vx::MovieClip>(h.find("bonus_multi_animation_mc"));
    const std::int64_t played = h.advanceUntil([&] { return !animation->visible; }, 5000);
    ASSERT_GE(played, 0);
    EXPECT_EQ(animation->currentFrame(), animation->totalFrames()) << "it ends on its last frame";
    EXPECT_EQ(h.text("win_action_paid_txt"), "150");
    EXPECT_EQ(h.message(), "150 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(before + 150));
    const std::vector<std::string> started = h.startedSince(mark);
    EXPECT_EQ(std::count(started.begin(), started.end(), "SoundOSVBonusWin"), 1);
    EXPECT_EQ(std::count(started.begin(), started.end(), "SoundRing0"), 0)
        << "a face value under 100 plays no ring, though 150 are shown";

    h.app->advance(MULTI_PAUSE_MS - 1);
    EXPECT_EQ(h.text("win_action_paid_txt"), "150");
    h.app->advance(1);
    EXPECT_EQ(h.text("win_action_paid_txt"), "5") << "the second line, at face value";
    EXPECT_EQ(h.message(), "5 CREDITS WON");
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(before + 155));
    ASSERT_GE(h.advanceUntil([&] { return h.text("win_action_paid_txt") == "15"; }, 5000), 0);
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(h.record().paid()));
}

TEST(OstrevanSeries, AFurtherAwardIsPaidAtTheOldMultiplierThenRaisesItAndRestartsAtOneOfTen) {
    OstrevanHarness h;
    h.openSeries(0); // ×2
    const int before = h.record().paid();
    h.script({QUIET, QUIET, QUIET, SEVENS_AWARD, QUIET});
    h.send(1);
    h.app->advance(3 * LANDING_MS + 1);
    EXPECT_EQ(h.message(), "4 OF 10 FREE GAMES") << "spins without a win follow one another";
    h.app->advance(LANDING_MS - 1);
    EXPECT_EQ(h.record().paid(), before + 2 * 60);
    EXPECT_EQ(h.record().freeGamesMulti, 3);
    EXPECT_EQ(h.record().freeGame, 0);
    EXPECT_EQ(h.record().freeGamesTotal, 4);
    EXPECT_EQ(h.text("win_action_paid_txt"), "50");
    ASSERT_GE(h.advanceUntil([&] { return h.text("win_action_paid_txt") == "100"; }), 0)
        << "multiplied at the old ×2";
    ASSERT_TRUE(h.awaitPrompt());
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/multi_txt"), "All prizes x 3");
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 1);
    EXPECT_EQ(h.text("bonus_multi_mc/bonus_multi_txt"), "x 3");

    h.send(5);
    h.app->advance(1);
    EXPECT_EQ(h.message(), "1 OF 10 FREE GAMES");
    EXPECT_EQ(h.record().freeGamesTotal, 5);
}

TEST(OstrevanSeries, TheMultiplierGrowsByOneAtEveryAwardWithoutALimit) {
    OstrevanHarness h;
    h.openSeries(3);
    EXPECT_EQ(h.record().freeGamesMulti, 5);
    EXPECT_EQ(h.game()->currentBonusMulti, 5);
    EXPECT_EQ(h.text("bonus_multi_mc/bonus_multi_txt"), "x 5");
    const int before = h.record().paid();
    h.spin(SEVENS, 1);
    EXPECT_EQ(h.record().paid(), before + 5 * 50);
}

TEST(OstrevanSeries, AnAwardOnTheLastFreeGameRestartsTheSeriesInsteadOfEndingIt) {
    OstrevanHarness h;
    h.openSeries(0);
    std::vector<SlotRules::Field> spins(9, QUIET);
    spins.push_back(BONUS_ONLY);
    h.script(spins);
    h.send(1);
    h.app->advance(9 * LANDING_MS + 1);
    EXPECT_EQ(h.message(), "10 OF 10 FREE GAMES");
    ASSERT_TRUE(h.awaitPrompt());
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/multi_txt"), "All prizes x 3");
    h.script({QUIET});
    h.send(1);
    h.app->advance(1);
    EXPECT_EQ(h.message(), "1 OF 10 FREE GAMES");
}

TEST(OstrevanSeries, TheEndMessageCountsEveryFreeSpinThenTheBaseLookReturnsAndTheNextAwardIsAtTwo) {
    struct Case {
        int total;
        std::string text;
    };
    const std::vector<Case> cases = {
        {10, "10 free games played"}, {11, "11 free games played"}, {12, "12 free games played"},
        {21, "21 free game played"},  {31, "31 free game played"},  {111, "111 free game played"},
    };
    for (const Case& c : cases) {
        OstrevanHarness h;
        h.openSeries(1);
        h.script(std::vector<SlotRules::Field>(10, QUIET));
        h.send(1);
        h.app->advance(9 * LANDING_MS - 1);
        h.record().freeGamesTotal = c.total - 1; // as after that many free spins
        const int series = h.record().paid();
        h.app->advance(1 + LANDING_MS);
        EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 2) << c.total;
        EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/free_games_txt"), c.text);
        EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), std::to_string(series));
        EXPECT_EQ(h.record().freeGamesTotal, 0);
        EXPECT_EQ(h.game()->currentBonusMulti, 1);
        EXPECT_EQ(h.frame("background_mc/top_mc"), 2) << "the free-games look stays with the end message";
        h.app->advance(5000);
        EXPECT_EQ(h.status(), SlotGame::GS_WIN);
        EXPECT_FALSE(h.visible("main_bonus_message_mc"));
        EXPECT_FALSE(h.visible("bonus_multi_mc"));
        EXPECT_EQ(h.frame("background_mc/top_mc"), 1);
        EXPECT_EQ(h.frame("background_mc/bottom_mc"), 1);
        EXPECT_EQ(h.record().freeGamesMulti, 3) << "kept until the next award from the base game";
    }
    OstrevanHarness h;
    h.openSeries(1);
    h.script(std::vector<SlotRules::Field>(10, QUIET));
    h.send(1);
    h.app->advance(10 * LANDING_MS + 5000);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_IDLE; }), 0);
    h.spin(BONUS_ONLY);
    EXPECT_EQ(h.record().freeGamesMulti, 2);
    ASSERT_TRUE(h.awaitPrompt());
    EXPECT_EQ(h.text("bonus_multi_mc/bonus_multi_txt"), "x 2");
}

} // namespace

namespace {

TEST(OstrevanFromTheLobby, ItsTileOpensItAndASeriesIsPlayedThroughToTheTakenWin) {
    vx::test::NineLineHarness h("Ostrevan", 14, 3000);
    h.send(16); // the lobby's second page of tiles, whose fourth is game 14
    ASSERT_TRUE(h->click(std::string(vx::test::AppHarness::PAGE_FRAME) +
                         "/game_selector_mc/art_mc/buttons_frame_mc/game_btn_3"));
    ASSERT_NE(dynamic_cast<OstrevanGame*>(h.game()), nullptr);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);

    std::vector<double> numbers;
    int freeGames = 0;
    for (const SlotRules::Field& field : std::vector<SlotRules::Field>{
             SEVENS_AWARD, QUIET, QUIET, QUIET, QUIET, QUIET, QUIET, QUIET, QUIET, QUIET, SEVENS}) {
        const std::vector<double> spin = vx::test::spinOf(OstrevanGame::rules(), field, freeGames);
        numbers.insert(numbers.end(), spin.begin(), spin.end());
        freeGames = 10;
    }
    vx::test::scriptPool(h->runtime().random, numbers);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 0);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_WIN; }), 0);
    EXPECT_EQ(h.record().paid(), 50 + 2 * 50) << "the award's lines, then three 7s at ×2";
    EXPECT_EQ(h.record().freeGames, 0);
    const std::int32_t before = h.terminal().credits();
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_IDLE; }), 0);
    EXPECT_EQ(h.terminal().credits(), before + 150 * 10);
    h.send(0);
    EXPECT_EQ(h->shell().terminal().gameId, 0) << "back in the lobby";
}

} // namespace
