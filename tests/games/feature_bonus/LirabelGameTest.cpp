// Lirabel's screen on the whole app: the tile that opens it and a series played to its end, the angel's heart
// sequence and its frames, paid spins without it, a heart without a win, the award and retrigger texts, the
// combination sounds and the three pages.
#include "games/feature_bonus/LirabelGame.h"
#include "games/feature_bonus/LirabelProperties.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;
using Field = SlotRules::Field;
using Hearts = LirabelRules::Hearts;
constexpr int ID = 20;
constexpr int W = LirabelRules::WILD;
constexpr int S = LirabelRules::SCATTER;
// Hearts holds one entry per reel: the row of the heart, 0 to 2, or this value where the reel has
// none.
constexpr int N = LirabelRules::NO_HEART;
constexpr std::int64_t LANDING_MS = 43 * 40;

// No line pays, with or without hearts off reel 1.
const Field QUIET = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};

// `count` scatters on the bottom rows from reel 1, and no line win.
Field withScatters(int count) {
    // Reel r's bottom row is cell r × 3 + 2, so a count of 3 overwrites cells 2, 5 and 8. The
    // field has five reels, so count must not exceed 5.
    Field field = QUIET;
    for (int reel = 0; reel < count; ++reel) {
        field[static_cast<std::size_t>(reel * 3 + 2)] = S;
    }
    return field;
}

// Adds to the nine-line harness what belongs to Lirabel alone: the hearts in the record, the
// angel's clip and the scripting of free spins that draw hearts.
struct Harness : NineLineHarness {
    explicit Harness(std::int32_t credits = 3000) : NineLineHarness("Lirabel", ID, credits) {}

    // Null when the page shown is not Lirabel, which is how the first test tells that the right
    // tile opened. The record's cast below works on a reference and throws on a mismatch instead.
    LirabelGame* lirabel() const { return dynamic_cast<LirabelGame*>(game()); }
    LirabelProperties& lirabelRecord() { return dynamic_cast<LirabelProperties&>(record()); }
    vx::ClipPtr animation() const {
        return std::dynamic_pointer_cast<vx::MovieClip>(find("bonus_animation_mc/animation_mc"));
    }
    // The next free spin takes `field` with these hearts as its first candidate.
    void scriptFreeSpin(const Field& field, const Hearts& hearts) {
        // The pool is read in sequence, so the field's numbers must come before the hearts'. The
        // count of free games is read from the record here, so a series has to be held before this
        // is called.
        std::vector<double> numbers = numbersForField(game()->slotRules(), field, record().freeGames);
        // Going reel by reel, a reel without a heart takes one number and a reel with one takes
        // two, the second choosing the row. The hearts {0, N, 1, N, 2} thus add 3 × 2 + 2 × 1 = 8
        // numbers. A missing or surplus number would shift every later draw.
        for (int row : hearts) {
            if (row == N) {
                // 100.5 / 101 is the middle of the last of 101 equal parts and 0.5 / 101 the
                // middle of the first, so rounding cannot push either across a boundary.
                numbers.push_back(100.5 / 101);
            } else {
                numbers.push_back(0.5 / 101);
                numbers.push_back(numberForIndex(row, 3));
            }
        }
        vx::test::scriptPool(app->runtime().random, numbers);
    }
    // Looks at what is playing at this moment. A sound that has already ended is not found, so use
    // startedSince or countSince for those.
    bool sounding(const std::string& sound) const {
        const std::vector<std::string> list = playing();
        return std::find(list.begin(), list.end(), sound) != list.end();
    }
    // Reads the end of the scroll from the input block the reels hold. It is also true while no
    // spin has set that block, so ask after the spin's code is sent.
    bool landed() { return input().ctrlBlocking().count(key("Scrolling")) == 0; }
    std::string awardText() const { return text("main_bonus_message_mc/message_mc/message_txt"); }
};

TEST(LirabelGame, OpensFromItsTileAndPlaysASeriesToItsEnd) {
    Harness h;
    // The first tile is already selected, so 15 steps lead to the sixteenth; code 0 then opens it.
    for (int tile = 1; tile < 16; ++tile) {
        h.send(6); // the sixteenth tile of the lobby's order
    }
    h.send(0);
    ASSERT_NE(h.lirabel(), nullptr);
    EXPECT_EQ(h.terminal().gameId, ID);
    EXPECT_EQ(h.animation()->currentFrame(), 1);
    EXPECT_FALSE(h.animation()->isPlaying()) << "the angel rests";
    h.scriptSpin(withScatters(3));
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.visible("main_bonus_message_mc"); }), 0);
    EXPECT_EQ(h.record().freeGames, 8);
    // At a bet of 1 on 9 lines the total bet is 9, and 5 × 9 = 45.
    EXPECT_EQ(h.record().paid(), 45) << "three scatters pay 5 total bets";
    EXPECT_EQ(h.awardText(), "8 free games");
    h->advance(7700);
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    // Code 2 starts a free spin, where code 7 starts a paid one. The spins after it follow by
    // themselves until a retrigger stops the series at its prompt.
    h.send(2);
    // Up to the last free spin, then to the series' end one millisecond at a time.
    for (int guard = 0; guard < 10000 && h.record().freeGame < h.record().freeGames; ++guard) {
        if (h.status() == SlotGame::GS_FREE_GAMES) {
            h.send(2); // a retrigger's prompt
        }
        h->advance(100);
    }
    // The end has to be caught on its exact millisecond, because the 2599 + 1 ms check below
    // counts from here.
    ASSERT_GE(h.advanceUntil([&] { return h.record().freeGames == 0; }), 0);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_END);
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), std::to_string(h.record().paid()));
    EXPECT_GE(h.record().paid(), 45) << "the series win holds the trigger spin's";
    EXPECT_TRUE(h.sounding("SoundLRBBonusEnd"));
    h->advance(2599);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.frame("message_mc"), SlotGame::MF_TAKE_OR_GAMBLE);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
}

TEST(LirabelGame, TheAngelBringsEachHeartFromReelFiveToReelOneBeforeTheWinsAreShown) {
    Harness h;
    h.open();
    // The record gets a series of 8 with 3 games played and 40 won. Opening the game again makes
    // the screen take up that series and wait for the next free spin.
    h.holdSeries(8, 3, 40);
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    // Reel 1 row 0, reel 3 row 1 and reel 5 row 2, which are cells 0, 7 and 14. Reels 2 and 4 stay
    // without a heart, so the angel has to skip them.
    const Hearts hearts{0, N, 1, N, 2};
    h.scriptFreeSpin(QUIET, hearts);
    // Each frame the angel's clip plays on a tick; this listener runs before the game's.
    std::vector<int> frames;
    h.animation()->onEnterFrame.connect([&] {
        if (h.animation()->isPlaying()) {
            frames.push_back(h.animation()->currentFrame());
        }
    });
    // Taken before the spin starts, so that an angel sound started in the very millisecond of the
    // landing is still seen by the loop below.
    std::size_t mark = h.soundMark();
    h.send(2);
    ASSERT_GE(h.advanceUntil([&] { return h.landed(); }), 0);
    EXPECT_EQ(h.lirabelRecord().hearts, hearts);
    // Hearts on cells 0, 7 and 14: lines 2 and 4 pay a lone wild, line 8 reads wild, 3, wild, 3, wild.
    ASSERT_EQ(LirabelRules::getWin(QUIET, 9, hearts), 2 + 2 + 200);
    // The whole win is booked at the landing, before the angel has brought a heart; only its
    // display waits.
    EXPECT_EQ(h.record().paid(), 40 + 204);
    struct Seen {
        int frame;
        std::string sound;
    };
    // Pairs each angel or heart sound with the frame on which the clip stands in the same
    // millisecond.
    std::vector<Seen> seen;
    int winShownAtFrame = -1;
    // Frame and sounds are read before the clock moves on, and the mark is renewed on each pass so
    // that no sound is counted twice. The loop ends when the first win text appears, or after 10
    // seconds.
    for (int ms = 0; ms < 10000 && winShownAtFrame < 0; ++ms) {
        const int frame = h.animation()->currentFrame();
        for (const std::string& sound : h.startedSince(mark)) {
            if (sound == "SoundLRBBonusAngel" || sound == "SoundLRBBonusHeart") {
                seen.push_back({frame, sound});
            }
        }
        mark = h.soundMark();
        if (!h.text("win_action_type_txt").empty()) {
            winShownAtFrame = frame;
        }
        h->advance(1);
    }
    // Three hearts with two sounds each, the angel's at the start of a segment and the heart's
    // later in it. The size is asserted first because the loop below indexes seen by the expected
    // entries.
    ASSERT_EQ(seen.size(), 6u);
    // With reel and row counted from 0, these segments start at row × 225 + (4 - reel) × 45. Cell
    // 14 is reel 4, row 2: 450 + 0 = 450. Cell 7 is reel 2, row 1: 225 + 90 = 315. Cell 0 is reel
    // 0, row 0: 0 + 180 = 180. Each is 45 frames long, so the first ends at 494.
    const std::vector<std::pair<int, std::string>> expected = {
        {450, "SoundLRBBonusAngel"}, {461, "SoundLRBBonusHeart"}, {315, "SoundLRBBonusAngel"},
        {338, "SoundLRBBonusHeart"}, {180, "SoundLRBBonusAngel"}, {214, "SoundLRBBonusHeart"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].frame, expected[i].first) << i;
        EXPECT_EQ(seen[i].sound, expected[i].second) << i;
    }
    // Each segment runs frame by frame to its end, then the next one starts; its first frame is entered by
    // the jump to it rather than by a tick.
    std::vector<int> segments;
    // Reduces the frames to the first and last of each unbroken run: 451, 452 … 494, 316 … gives
    // 451, 494, 316 and so on. A frame that does not follow its neighbour by one closes a run and
    // opens the next.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || frames[i] != frames[i - 1] + 1) {
            segments.push_back(frames[i]);
        }
        if (i + 1 == frames.size() || frames[i + 1] != frames[i] + 1) {
            segments.push_back(frames[i]);
        }
    }
    EXPECT_EQ(segments, (std::vector<int>{451, 494, 316, 359, 181, 224}));
    EXPECT_EQ(winShownAtFrame, 224) << "the wins follow the third segment";
    EXPECT_FALSE(h.animation()->isPlaying());
    // Cell 14 is reel 4, row 2. Symbol clips count frames from 1, so symbol W stands on frame W +
    // 1. The hearts change the clips and the valuation, not the slots in the record.
    for (int cell : {14, 7, 0}) {
        EXPECT_EQ(h.game()->getSlotMc(cell / 3, cell % 3)->currentFrame(), W + 1) << "cell " << cell;
        EXPECT_NE(h.record().slots[static_cast<std::size_t>(cell)], W) << "the record keeps the drawn symbol";
    }
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "2");
}

TEST(LirabelGame, APaidSpinShowsItsWinsWithoutTheAngel) {
    Harness h;
    h.open();
    // The wild is cell 1, the middle row of reel 1.
    const Field loneWild = {0, W, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};
    h.scriptSpin(loneWild);
    const std::size_t mark = h.soundMark();
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.landed(); }), 0);
    EXPECT_EQ(h.lirabelRecord().hearts, LirabelRules::NO_HEARTS);
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS") << "the presentation follows the landing at once";
    EXPECT_EQ(h.countSince(mark, "start", "SoundLRBBonusAngel"), 0);
    EXPECT_FALSE(h.animation()->isPlaying());
    EXPECT_EQ(h.record().paid(), 6) << "the lone wild pays 2 on lines 1, 6 and 7";
}

// A cell's highlight plays once per win: it must not go on round the reels of the next spin.
TEST(LirabelGame, AWinningCellsHighlightComesToRestBeforeTheNextSpin) {
    Harness h;
    h.open();
    const Field loneWild = {0, W, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};
    h.scriptSpin(loneWild);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return h.landed(); }), 0);
    // Long enough for the presentation to finish, so the next code 7 takes the win.
    h->advance(20'000);
    h.send(7); // takes the win
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_IDLE; }), 0);
    // A field without a win starts no highlight of its own, so one found running can only be left
    // from the win before.
    h.scriptSpin(QUIET);
    h.send(7);
    h->advance(400);
    int highlights = 0;
    for (const vx::DisplayPtr& cell : h.find("slots_mc/slots_layer")->children()) {
        // The highlight is the first child of each symbol cell. At rest it is stopped on frame 1,
        // so a clip that is playing or one halted on another frame both count.
        auto highlight = std::dynamic_pointer_cast<vx::MovieClip>(cell->childAt(0));
        ASSERT_NE(highlight, nullptr);
        highlights += highlight->isPlaying() || highlight->currentFrame() != 1 ? 1 : 0;
    }
    EXPECT_EQ(highlights, 0);
}

TEST(LirabelGame, AHeartWithoutAWinLeadsStraightOnOnceItHasLanded) {
    struct Case {
        int freeGame;
        bool seriesEnds;
    };
    // The scripted spin is the fourth of 8 in the first case and the eighth in the second, so the
    // same heart leads once to another spin and once to the end of the series.
    for (const Case c : {Case{3, false}, Case{7, true}}) {
        Harness h;
        h.open();
        h.holdSeries(8, c.freeGame, 40);
        h.open();
        h.scriptFreeSpin(QUIET, {N, N, N, N, 1});
        h.send(2);
        ASSERT_GE(h.advanceUntil([&] { return h.landed(); }), 0);
        EXPECT_EQ(h.record().paid(), 40) << "a heart on reel 5 alone pays nothing";
        const std::int64_t waited = h.advanceUntil([&] { return !h.animation()->isPlaying(); }, 5000);
        // Zero would mean that the clip was already still at the landing and the angel never set
        // out, so the wait has to be longer than that.
        ASSERT_GT(waited, 0);
        // Row 1 of reel 5 starts at frame 225 and runs 45 frames, up to 269.
        EXPECT_EQ(h.animation()->currentFrame(), 269) << "the segment of reel 5, row 1 ran to its end";
        EXPECT_EQ(h.game()->getSlotMc(4, 1)->currentFrame(), W + 1);
        if (c.seriesEnds) {
            EXPECT_EQ(h.record().freeGames, 0);
            EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_END);
            EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/win_txt"), "40");
        } else {
            // The scripted spin made it 4 and the one that followed without a code made it 5, so 3
            // + 2.
            EXPECT_EQ(h.record().freeGame, c.freeGame + 2) << "the next free spin started at once";
        }
    }
}

TEST(LirabelGame, TheAwardNamesTheFreeGamesWonAndARetriggerSaysMore) {
    struct Case {
        const char* name;
        int scatters;
        int seriesBefore; // 0: a paid spin
        std::string text;
        int freeGames;
    };
    const std::vector<Case> cases = {
        {"three", 3, 0, "8 free games", 8},
        {"four", 4, 0, "15 free games", 15},
        {"five", 5, 0, "20 free games", 20},
        {"three in a series of 8", 3, 8, "8 more free games", 16},
    };
    for (const Case& c : cases) {
        Harness h;
        h.open();
        if (c.seriesBefore > 0) {
            // Two of 8 games are played, and the retrigger's 8 are added to the series' length: 8
            // + 8 = 16.
            h.holdSeries(c.seriesBefore, 2, 10);
            h.open();
            h.scriptFreeSpin(withScatters(c.scatters), LirabelRules::NO_HEARTS);
            h.send(2);
        } else {
            h.scriptSpin(withScatters(c.scatters));
            h.send(7);
        }
        ASSERT_GE(h.advanceUntil([&] { return h.visible("main_bonus_message_mc"); }), 0) << c.name;
        EXPECT_EQ(h.record().freeGames, c.freeGames) << c.name;
        EXPECT_EQ(h.awardText(), c.text) << c.name;
        EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 1) << c.name;
        EXPECT_EQ(h.frame("message_mc"), SlotGame::MF_FREE_GAMES) << c.name;
        EXPECT_TRUE(h.sounding("SoundLRBBonusStart")) << c.name;
        // The award stands for exactly 7700 ms from the moment it became visible, and input for
        // the free games is not awaited a millisecond sooner.
        h->advance(7699);
        EXPECT_EQ(h.status(), SlotGame::GS_BUSY) << c.name;
        h->advance(1);
        EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES) << c.name;
    }
}

TEST(LirabelGame, CombinationsSoundTheirOwnTableAfterTheRing) {
    struct Case {
        const char* name;
        Field field;
        std::vector<std::string> sounds;
        std::int64_t durationMs;
    };
    // The sevens fill cells 1, 4, 7, 10 and 13, the middle row. They take 1136 + 7700 = 8836 ms,
    // while three small line wins take 3 × 579 = 1737 ms.
    const std::vector<Case> cases = {
        // Five of symbol 7 on line 1 pay 500 credits: "Ring0" first.
        {"five sevens",
         {0, 7, 1, 1, 7, 2, 2, 7, 3, 3, 7, 4, 4, 7, 0},
         {"SoundRing0", "SoundLRBSlot7"},
         1136 + 7700},
        {"a lone wild on lines 1, 6 and 7",
         {0, W, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6},
         {"SoundWin0", "SoundWin0", "SoundWin0"},
         3 * 579},
    };
    for (const Case& c : cases) {
        // A new harness for each case keeps the sounds and the record of one spin out of the next.
        Harness h;
        h.open();
        const NineLineHarness::Presentation shown = h.presentSpin(c.field);
        EXPECT_EQ(shown.sounds, c.sounds) << c.name;
        EXPECT_EQ(shown.durationMs, c.durationMs) << c.name;
    }
}

std::string titleOf(const vx::DisplayPtr& page) {
    for (const vx::Shape& shape : page->graphics) {
        // rfind with position 0 matches at the very start only, so a text that has the name
        // further on is passed over.
        if (shape.text.rfind("LIRABEL", 0) == 0) {
            return shape.text;
        }
    }
    return "(none)";
}

// The text of a page's field, "(none)" where the page has no such field.
std::string fieldText(const vx::DisplayPtr& page, const std::string& name) {
    const vx::TextPtr field = vx::test::fieldOn(page, name);
    return field ? field->text() : "(none)";
}

TEST(LirabelGame, CodeOneShowsThePayTableAndTwoInfoPagesInTurnThenTheGame) {
    Harness h(6000); // 600 credits: bet 3 on 9 lines
    h.open();
    ASSERT_EQ(h.record().betPerLine, 3);
    const std::vector<std::string> titles = {"LIRABEL  PAY TABLE", "LIRABEL  FREE GAMES", "LIRABEL  LINES"};
    for (const std::string& title : titles) {
        h.send(1);
        // The page needs this time to come in before the status and the title are read.
        h->advance(13 * 20);
        ASSERT_EQ(h.status(), SlotGame::GS_INFO) << title;
        const auto& pages = h.find("pay_table_layer_mc")->children();
        // Must hold before back() is called, which is undefined on an empty list.
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(titleOf(pages.back()), title);
        if (title == titles[0]) {
            // The pays shown are multiplied by the bet. Three scatters pay 5 total bets, and at 9
            // × 3 = 27 that is 135. "(none)" stands for a field the page must not have.
            const std::vector<std::pair<std::string, std::string>> pays = {
                {"slot_9_1_txt", "6"},      {"slot_9_2_txt", "30"},           {"slot_9_3_txt", "600"},
                {"slot_9_5_txt", "30000"},  {"slot_10_3_txt", "135"},         {"slot_0_3_txt", "15"},
                {"slot_0_1_txt", "(none)"}, {"slot_0_3_double_txt", "(none)"}};
            for (const auto& [name, shows] : pays) {
                EXPECT_EQ(fieldText(pages.back(), name), shows) << name;
            }
        }
    }
    // The fourth code 1 closes the last page at once: the clock is not advanced before the checks.
    h.send(1);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_TRUE(h.find("pay_table_layer_mc")->children().empty());
}

} // namespace
