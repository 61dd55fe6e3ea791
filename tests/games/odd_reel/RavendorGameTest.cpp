// Ravendor's screen: the landing sounds of the bonus reels, the bonus action that pays nothing and takes no
// time, the bonus symbol's looks by reel and mode, the free-games series with its background and waits,
// autoplay through a series, and the pay table.
#include "games/odd_reel/RavendorGame.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using vx::test::fieldOn;
using vx::test::NineLineHarness;
using Field = SlotRules::Field;
constexpr int B = 9;
constexpr std::int64_t LANDING_MS = 43 * 40;

// No line pays, with or without the bonus symbol as wild.
const Field QUIET = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};
// The bonus symbol on reels 1, 3 and 5 and no line win in a paid spin.
const Field THREE = {B, 0, 1, 2, 3, 4, 5, B, 6, 7, 0, 1, 2, 3, B};
// As THREE, with 5, 5 opening line 1 (two of symbol 5, 5 bets per line) before the bonus symbol ends it.
const Field THREE_AND_A_LINE = {B, 5, 0, 1, 5, 2, 3, B, 4, 6, 7, 0, 1, 2, B};
// Line 1 reads 5, 5, bonus, 7: in a free spin three of symbol 5 through the bonus symbol as wild.
const Field LINE_THROUGH_BONUS = {0, 5, 1, 2, 5, 3, 4, B, 6, 7, 0, 1, 2, 3, 4};

struct Harness : NineLineHarness {
    explicit Harness(std::int32_t credits = 3000) : NineLineHarness("Ravendor", 13, credits) {}

    // The bonus symbol's art on a cell at rest; null when the cell shows another symbol.
    vx::ClipPtr bonusArt(int reel, int row) const {
        vx::ClipPtr cell = game()->getSlotMc(reel, row);
        if (!cell || cell->currentFrame() != B + 1 || cell->numChildren() == 0) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<vx::MovieClip>(cell->childAt(0));
    }
    std::string bonusLook(int reel, int row) const {
        vx::ClipPtr art = bonusArt(reel, row);
        return art ? art->currentLabel() + (art->isPlaying() ? " playing" : "") : "(none)";
    }
    // Runs `probe` right after the reels land, before anything the landing starts runs on.
    void atLanding(std::function<void()> probe) { app->loop().setTimeout(LANDING_MS, std::move(probe)); }
    // Scripts `fields` as the next spins' first candidates, one after another.
    void scriptSpins(const std::vector<Field>& fields, int freeGamesTotal) {
        std::vector<double> numbers;
        for (const Field& field : fields) {
            const std::vector<double> spin = vx::test::spinOf(game()->slotRules(), field, freeGamesTotal);
            numbers.insert(numbers.end(), spin.begin(), spin.end());
        }
        vx::test::scriptPool(app->runtime().random, numbers);
    }
    int background() const { return frame("background_mc"); }
};

TEST(RavendorGame, OpensFromItsTileOfTheLobbyAndPlays) {
    Harness h;
    for (int tile = 1; tile < 12; ++tile) {
        h.send(6); // the twelfth tile of the lobby's order
    }
    h.send(0);
    ASSERT_NE(dynamic_cast<RavendorGame*>(h.game()), nullptr);
    EXPECT_EQ(h.terminal().gameId, 13);
    EXPECT_EQ(h.background(), RavendorGame::BACKGROUND_PAID);
    h.scriptSpin(QUIET);
    h.send(7);
    EXPECT_EQ(h.terminal().credits(), 3000 - 90);
    h->advance(LANDING_MS);
    EXPECT_EQ(h.record().slots, QUIET);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
}

TEST(RavendorGameReels, LandingSoundsOnlyWhileThreeBonusSymbolsCanStillCome) {
    struct Case {
        std::string name;
        Field field;
        std::vector<int> bonusSlot;
        std::vector<int> bonusSlotLast;
        int stopSpins;
    };
    const std::vector<Case> cases = {
        {"reels 1, 3 and 5", THREE, {13, 25}, {37}, 2},
        {"reel 3 alone", {0, 1, 2, 3, 4, 5, 6, B, 7, 0, 1, 2, 3, 4, 5}, {}, {}, 5},
        {"reels 1 and 5", {B, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, B}, {13}, {}, 4},
        {"reels 3 and 5", {0, 1, 2, 3, 4, 5, 6, B, 7, 0, 1, 2, 3, 4, B}, {}, {}, 5},
    };
    for (const auto& c : cases) {
        Harness h;
        h.open();
        h.scriptSpin(c.field);
        h.send(7);
        const auto steps = h.runReels(43);
        EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundRVDBonusSlot"), c.bonusSlot) << c.name;
        EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundRVDBonusSlotLast"), c.bonusSlotLast) << c.name;
        EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundStopSpin").size(),
                  static_cast<std::size_t>(c.stopSpins))
            << c.name;
        EXPECT_EQ(h.record().slots, c.field) << c.name;
    }
}

TEST(RavendorGameReels, ThePassingSymbolsKeepTheBonusSymbolOffReelsTwoAndFour) {
    Harness h;
    h.open();
    const vx::DisplayPtr layer = h.find("slots_mc/slots_layer");
    for (int spin = 0; spin < 20; ++spin) {
        h.scriptSpin(QUIET);
        h.send(7);
        for (int step = 0; step < 43; ++step) {
            h->advance(40);
            // Every clip of reels 2 and 4, the one above the window too.
            for (const vx::DisplayPtr& clip : layer->children()) {
                const int reel = static_cast<int>(clip->x) / 114;
                auto symbol = std::dynamic_pointer_cast<vx::MovieClip>(clip);
                if (reel % 2 == 1) {
                    ASSERT_NE(symbol->currentFrame(), B + 1) << "spin " << spin << " step " << step;
                }
            }
        }
        ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
    }
}

// The first passing symbol of reel 1 in a spin (entering at the third reel step): from entry 119 of the
// free-games strip (an extra bonus entry) or entry 111 of the paid strip (a wild), by the same number of the
// platform source.
TEST(RavendorGameReels, FillersTakeTheFreeGamesStripOnlyFromTheFirstFreeSpin) {
    struct Case {
        std::string name;
        int freeGames;
        int freeGame;
        int firstFiller;
    };
    for (const Case& c : {Case{"the spin that opens a series", 0, 0, 8}, Case{"a free spin", 10, 0, B}}) {
        Harness h;
        h.record().slots = QUIET;
        h.holdSeries(c.freeGames, c.freeGame, 0);
        h.open();
        h.scriptSpins({THREE}, c.freeGames);
        for (int i = 0; i < 50; ++i) {
            h->runtime().random.push({(119 + 0.5) / 128, 0.05});
        }
        h.send(7);
        h->advance(3 * 40);
        int entered = -1;
        for (const vx::DisplayPtr& clip : h.find("slots_mc/slots_layer")->children()) {
            if (clip->x == 0 && clip->y < 0) {
                entered = std::dynamic_pointer_cast<vx::MovieClip>(clip)->currentFrame() - 1;
            }
        }
        EXPECT_EQ(entered, c.firstFiller) << c.name;
        EXPECT_EQ(h.record().freeGames, c.freeGames + 10) << c.name;
    }
}

TEST(RavendorGameWin, ThreeBonusSymbolsShowABonusActionOfNoTimeThenTheAward) {
    Harness h;
    h.open();
    h.scriptSpin(THREE);
    h.send(7);
    std::vector<std::string> atLanding;
    h.atLanding([&] {
        atLanding = {h.text("win_action_type_txt"),
                     h.text("win_action_paid_txt"),
                     h.messageText(),
                     h.text("win_txt"),
                     h.bonusLook(0, 0),
                     h.bonusLook(2, 1),
                     h.bonusLook(4, 2)};
    });
    const std::size_t mark = h.soundMark();
    h->advance(LANDING_MS);
    EXPECT_EQ(atLanding, (std::vector<std::string>{"BONUS PAYS", "", "0 CREDITS WON", "WIN 0", "f2 playing",
                                                   "f6 playing", "f10 playing"}));
    // The award follows at once: no sound and no time of the bonus action.
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    EXPECT_EQ(h.background(), RavendorGame::BACKGROUND_FREE_GAMES);
    EXPECT_EQ(h.frame("message_mc"), 7);
    const auto started = h.startedSince(mark);
    EXPECT_EQ(std::count(started.begin(), started.end(), "SoundRVDBonusStart"), 1);
    EXPECT_EQ(h.record().freeGames, 10);
    EXPECT_EQ(h.record().paid(), 0);
}

TEST(RavendorGameWin, TheLineActionsComeFirstAndTheAwardFollowsTheLastOnesTime) {
    Harness h;
    h.open();
    h.scriptSpin(THREE_AND_A_LINE);
    h.send(7);
    h->advance(LANDING_MS);
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "5");
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    // Two of symbol 5 sound "Win0" for 579 ms, then the bonus action of 0 ms, then the award.
    const std::int64_t landed = h->loop().now();
    const std::int64_t toAward = h.advanceUntil([&] { return h.visible("main_bonus_message_mc"); });
    EXPECT_EQ(h->loop().now() - landed, 579);
    EXPECT_GE(toAward, 0);
    EXPECT_EQ(h.record().paid(), 5);
}

TEST(RavendorGameLooks, TheBonusSymbolStandsInItsReelsLookOfTheMode) {
    struct Case {
        int freeGame;
        std::vector<std::string> looks;
    };
    for (const Case& c : {Case{0, {"f1", "f5", "f9"}}, Case{3, {"f3", "f7", "f11"}}}) {
        Harness h;
        h.record().slots = THREE;
        h.holdSeries(c.freeGame > 0 ? 10 : 0, c.freeGame, 0);
        h.open();
        EXPECT_EQ((std::vector<std::string>{h.bonusLook(0, 0), h.bonusLook(2, 1), h.bonusLook(4, 2)}),
                  c.looks)
            << "free game " << c.freeGame;
    }
}

TEST(RavendorGameSeries, AwardPromptFreeSpinsAndTheEndWithTheirWaits) {
    Harness h;
    h.open();
    h.scriptSpin(THREE);
    h.send(7);
    h->advance(LANDING_MS);
    ASSERT_TRUE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }), 4700);
    EXPECT_TRUE(h.find("message_mc/message_mc") &&
                std::dynamic_pointer_cast<vx::MovieClip>(h.find("message_mc/message_mc"))->isPlaying());
    EXPECT_EQ(h.input().ctrlBlocking().count("RavendorBonus"), 0u);

    // Free spin 1 lands a line through the bonus symbol, which wins in its free-games look.
    h.scriptSpins({LINE_THROUGH_BONUS}, 10);
    h.send(4);
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.messageText(), "1 OF 10 FREE GAMES");
    std::string look;
    h.atLanding([&] { look = h.bonusLook(2, 1); });
    h->advance(LANDING_MS);
    EXPECT_EQ(look, "f8 playing");
    EXPECT_EQ(h.record().paid(), 15);
    EXPECT_EQ(h.background(), RavendorGame::BACKGROUND_FREE_GAMES);

    // Nine quiet free spins, each straight after the one before, then the end message.
    h.scriptSpins(std::vector<Field>(9, QUIET), 10);
    ASSERT_GE(h.advanceUntil([&] {
        return h.frame("main_bonus_message_mc/message_mc") == SlotGame::BONUS_MESSAGE_END &&
               h.visible("main_bonus_message_mc");
    }),
              0);
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "15");
    EXPECT_EQ(h.record().freeGames, 0);
    EXPECT_EQ(h.record().freeGame, 0);
    EXPECT_EQ(h.advanceUntil([&] { return h.status() == SlotGame::GS_WIN; }), 9100);
    EXPECT_EQ(h.background(), RavendorGame::BACKGROUND_PAID);
    EXPECT_FALSE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.record().paid(), 15);
}

TEST(RavendorGameSeries, AnAwardInsideTheSeriesAddsTenAndWaitsForACodeAgain) {
    Harness h;
    h.holdSeries(10, 9, 4);
    h.record().lines = 1; // three bonus symbols as wilds pay on none of line 1's cells
    h.open();
    h.scriptSpins({THREE}, 10);
    // Free spin 10 of 10 brings three bonus symbols: the retrigger, not the end.
    h.send(4);
    h->advance(LANDING_MS + 1);
    EXPECT_EQ(h.record().freeGames, 20);
    EXPECT_TRUE(h.visible("main_bonus_message_mc"));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);
    EXPECT_EQ(h.background(), RavendorGame::BACKGROUND_FREE_GAMES);
    h->advance(4700);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    h.scriptSpins({QUIET}, 20);
    h.send(9);
    EXPECT_EQ(h.messageText(), "11 OF 20 FREE GAMES");
}

TEST(RavendorGameSeries, AutoplayTakesTheSeriesWinAfterTheEndMessage) {
    Harness h;
    h.open();
    h.scriptSpin(THREE_AND_A_LINE);
    h.send(17);
    h->advance(1000 + LANDING_MS + 579 + 4700);
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    h.scriptSpins(std::vector<Field>(10, QUIET), 10);
    h.send(7); // any code closes the prompt; autoplay comes back with the first free spin
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    const std::int32_t credits = h.terminal().credits();
    h.scriptSpins(std::vector<Field>(3, QUIET), 0);
    h->advance(9100);
    EXPECT_TRUE(h.record().isTaken);
    EXPECT_EQ(h.terminal().credits(), credits + 5 * 10);
    EXPECT_NE(h.status(), SlotGame::GS_WIN);
    EXPECT_TRUE(h.game()->isAutoPlay());
}

TEST(RavendorGamePayTable, ShowsThePaysAtTheBetLeavingTheBonusRowDrawn) {
    Harness h(4000); // 400 credits: bet 2 on 9 lines
    h.open();
    ASSERT_EQ(h.record().betPerLine, 2);
    h.send(1);
    h->advance(12 * 20 + 20);
    ASSERT_EQ(h.status(), SlotGame::GS_INFO);
    const vx::DisplayPtr layer = h.find("pay_table_layer_mc");
    ASSERT_EQ(layer->numChildren(), 1u);
    const vx::DisplayPtr page = layer->childAt(0);
    struct PayCase {
        std::string field;
        std::string shows;
    };
    for (const PayCase& c :
         {PayCase{"slot_8_5_txt", "10000"}, PayCase{"slot_7_5_txt", "2000"}, PayCase{"slot_8_2_txt", "20"},
          PayCase{"slot_0_3_txt", "10"}, PayCase{"slot_5_2_txt", "10"}}) {
        vx::TextPtr field = fieldOn(page, c.field);
        ASSERT_TRUE(field) << c.field;
        EXPECT_EQ(field->text(), c.shows) << c.field;
    }
    for (int count = 1; count <= 5; ++count) {
        EXPECT_FALSE(fieldOn(page, "slot_9_" + std::to_string(count) + "_txt"));
    }
}

} // namespace
