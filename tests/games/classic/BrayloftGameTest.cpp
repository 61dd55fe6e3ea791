// Brayloft's screen: the fixed five lines and their idle codes, the bet chosen on entry, the reels' stop
// ticks (Orbisca's too), the win presentation's order, sounds and cell animations, the return to a finished
// win, and its two pages.
#include "games/classic/ScatterClassicFields.h"
#include "games/classic/ScatterClassicHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scatter_classic;
using vx::test::ScatterClassicHarness;
using Field = SlotRules::Field;
constexpr int BRAYLOFT = ScatterClassicHarness::BRAYLOFT;
constexpr int ORBISCA = ScatterClassicHarness::ORBISCA;

// Five 6s on line 1 (the middle row), nothing else: 5000 bets per line.
Field fiveSixes() {
    // Fields run reel by reel from the left, three cells each from top to bottom, so the middle
    // row is cells 1, 4, 7, 10 and 13.
    return {1, 6, 2, 3, 6, 4, 1, 6, 2, 3, 6, 4, 1, 6, 2};
}
// `count` scatters on the top row from reel 1 and no line win.
Field scatters(int count) {
    Field field = quiet();
    for (int reel = 0; reel < count; ++reel) {
        // `reel * 3` is the top cell of a reel, so a count of 3 overwrites cells 0, 3 and 6. The
        // count must not exceed 5, as the next cell would be 15, past the end.
        field[static_cast<std::size_t>(reel * 3)] = X;
    }
    return field;
}

TEST(BrayloftGame, PlaysFiveFixedLinesAndLeavesCodesTwoToSixOffWhenIdle) {
    ScatterClassicHarness h(BRAYLOFT, 1000);
    h.open();
    ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
    ASSERT_EQ(h.record().betPerLine, 1);
    const std::vector<int> mask(h.input().ctrlBtnsEnabled());
    EXPECT_EQ(mask, (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
    const std::size_t mark = h.soundMark();
    // Code 18 is on in the mask, yet it must stay as silent as the five that are off and leave the
    // lines alone.
    for (const int code : {2, 3, 4, 5, 6, 18}) {
        h.send(code);
    }
    EXPECT_EQ(h.record().lines, 5);
    EXPECT_TRUE(h.startedSince(mark).empty());
    EXPECT_EQ(h.find("bet_line_txt"), nullptr);
    EXPECT_EQ(h.find("lines_bet_txt"), nullptr);
    EXPECT_EQ(h.find("lines_bet_mc")->numChildren(), 5);

    h.send(8); // the next bet draws the five lines whole
    // The bet goes from 1 to 2, so five lines cost 10 credits and the spin below takes 100 of the
    // terminal's units.
    EXPECT_EQ(h.record().betPerLine, 2);
    EXPECT_EQ(h.text("total_bet_txt"), "10");
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 5);
    h.scriptSpin(quiet());
    h.send(7);
    // The clock has not moved since the spin was sent, so the marks must go when the spin starts
    // and not when the reels land.
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 0);
    EXPECT_EQ(h.terminal().credits(), 1000 - 2 * 5 * 10);
}

TEST(ScatterClassicGame, ChoosesTheBetPerLineFromTheCreditsOnEveryEntry) {
    struct Case {
        int game;
        int lines;
        int credits;
        int bet;
    };
    // The bet falls as lines are added: 5000 credits give 200 on one line and 20 on nine. With 99
    // credits it is still 1.
    const std::vector<Case> cases = {
        {BRAYLOFT, 5, 100, 1}, {BRAYLOFT, 5, 1000, 10}, {BRAYLOFT, 5, 5000, 50}, {BRAYLOFT, 5, 99, 1},
        {ORBISCA, 9, 100, 1},  {ORBISCA, 9, 5000, 20},  {ORBISCA, 1, 5000, 200},
    };
    for (const Case& c : cases) {
        ScatterClassicHarness h(c.game, c.credits * 10);
        // The lines are set before the game opens, because the entry works out the bet from them.
        // The terminal counts ten units to a credit, hence the factor above.
        h.record().lines = c.lines;
        h.open();
        EXPECT_EQ(h.record().betPerLine, c.bet) << h.title() << " " << c.credits << " on " << c.lines;
    }
}

// The reels land one after another on every result, scatters or not, with the stop sound alone.
TEST(ScatterClassicGame, ReelsStopOnTicksElevenToThirtyFiveAndThePresentationStartsOnTickFortyThree) {
    for (const int id : {BRAYLOFT, ORBISCA}) {
        for (const Field& field : {quiet(), scatters(3), scatters(5)}) {
            ScatterClassicHarness h(id, 1000);
            h.open();
            h.scriptSpin(field);
            h.send(7);
            std::vector<int> stops;
            int lifted = 0;
            for (int tick = 1; tick <= 45; ++tick) {
                const std::size_t mark = h.soundMark();
                h->advance(40);
                for (const std::string& sound : h.startedSince(mark)) {
                    if (sound == "SoundStopSpin") {
                        stops.push_back(tick);
                    } else if (lifted == 0) {
                        EXPECT_TRUE(sound.rfind("SoundWin", 0) == 0 || sound.rfind("SoundRing", 0) == 0)
                            << h.title() << " tick " << tick << ": " << sound;
                    }
                }
                // This comes after the sounds are read, so a sound that starts on the very tick
                // the scrolling ends is still checked above.
                if (lifted == 0 && !h.scrolling()) {
                    lifted = tick;
                }
            }
            EXPECT_EQ(stops, (std::vector<int>{11, 17, 23, 29, 35})) << h.title();
            EXPECT_EQ(lifted, 43) << h.title();
            for (int cell = 0; cell < 15; ++cell) {
                vx::ClipPtr clip = h.game()->getSlotMc(cell / 3, cell % 3);
                ASSERT_NE(clip, nullptr);
                // Clip frames count from 1, so symbol 6 stands on frame 7.
                EXPECT_EQ(clip->currentFrame() - 1, field[static_cast<std::size_t>(cell)])
                    << h.title() << cell;
            }
        }
    }
}

// Brayloft's combinations and Orbisca's runs sound and last by their count, a win of 100, 1000 or 10000
// credits ringing first.
TEST(ScatterClassicGame, EachCombinationSoundsAndLastsByItsCountWithARingForBigWins) {
    struct Case {
        std::string name;
        int game;
        Field field;
        int bet;
        std::vector<std::string> sounds;
        std::int64_t ms;
    };
    // The middle row starts 0 0 and the top row 3 3: two of symbol 0 on line 1 alone.
    Field twoZeros = quiet();
    twoZeros[0] = 3;
    twoZeros[1] = 0;
    twoZeros[4] = 0;
    // The middle row from reel 1: three, four or five 6s; nothing else pays.
    auto sixes = [](int count) {
        Field field = fiveSixes();
        for (int reel = count; reel < 5; ++reel) {
            // The filler is 0 on the fourth reel and 5 on the fifth, so a count of 3 gives a
            // middle row of 6 6 6 0 5 and the run can't grow.
            field[static_cast<std::size_t>(reel * 3 + 1)] = 5 - reel % 2 * 5;
        }
        return field;
    };
    // Three scatters pay two total bets: 2 * 5 * 1 = 10 credits at bet 1, without a ring, but 100
    // at bet 10, which just earns the first ring. The times add the ring to the win sound, such as
    // 1136 + 743 = 1879 ms.
    const std::vector<Case> cases = {
        {"two zeros", BRAYLOFT, twoZeros, 1, {"SoundWin0"}, 579},
        {"three scatters", BRAYLOFT, scatters(3), 1, {"SoundWin1"}, 743},
        {"three scatters at 100 credits", BRAYLOFT, scatters(3), 10, {"SoundRing0", "SoundWin1"}, 1136 + 743},
        {"four scatters", BRAYLOFT, scatters(4), 1, {"SoundWin2"}, 1718},
        {"five scatters at 250 credits", BRAYLOFT, scatters(5), 1, {"SoundRing0", "SoundWin3"}, 1136 + 4330},
        {"five sixes at 10000 credits", BRAYLOFT, fiveSixes(), 2, {"SoundRing2", "SoundWin3"}, 3569 + 4330},
        {"three 6s at 100 credits", ORBISCA, sixes(3), 2, {"SoundRing0", "SoundWin1"}, 1136 + 743},
        {"four 6s at 1000 credits", ORBISCA, sixes(4), 2, {"SoundRing1", "SoundWin2"}, 2591 + 1718},
        {"five 6s at 10000 credits", ORBISCA, sixes(5), 2, {"SoundRing2", "SoundWin3"}, 3569 + 4330},
    };
    for (const Case& c : cases) {
        ScatterClassicHarness h(c.game, 1000000);
        h.open();
        // The entry has already chosen a bet from the credits, so the case's own bet has to be
        // written after opening.
        h.record().betPerLine = c.bet;
        h.terminal().setMaxWin(240000);
        const ScatterClassicHarness::Presentation shown = h.presentSpin(c.field);
        EXPECT_EQ(shown.sounds, c.sounds) << c.name;
        EXPECT_EQ(shown.durationMs, c.ms) << c.name;
    }
}

TEST(BrayloftGame, ShowsLinesInOrderThenTheScatterAndWaitsWithEveryDoubleUpOnOffer) {
    ScatterClassicHarness h(BRAYLOFT, 100000);
    h.open();
    h.record().betPerLine = 1;
    // Line 1 three 1s, line 2 four 2s, three scatters on the bottom row.
    const Field field = {2, 1, X, 2, 1, X, 2, 1, X, 2, 4, 5, 0, 3, 4};
    const ScatterClassicHarness::Presentation shown = h.presentSpin(field);
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"LINE PAYS 20", "LINE PAYS 50", "SCATTER PAYS 10"}));
    EXPECT_EQ(shown.sounds, (std::vector<std::string>{"SoundWin1", "SoundWin2", "SoundWin1"}));
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h.text("win_txt"), "WIN 80");
    EXPECT_EQ(h.record().paid(), 80);
}

// A five-of-a-kind line plays its cells from "f2"; a cell that a later paying line also covers plays that
// line's "f1".
TEST(BrayloftGame, FiveOfAKindCellsPlayTheirOwnAnimationUnlessALaterLineCoversThem) {
    ScatterClassicHarness h(BRAYLOFT, 1000);
    h.open();
    // Line 1 five 0s (200), line 4 two 0s on reels 1 and 2 (5): cells 0 and 4.
    const Field field = {0, 0, 1, 2, 0, 3, 1, 0, 2, 3, 0, 1, 2, 0, 3};
    h.scriptSpin(field);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return !h.scrolling(); }), 0);
    auto label = [&](int cell) {
        const int frame = h.cellAnimationFrame(cell);
        // Frames 2 to 46 belong to "f1" and those from 47 on to "f2".
        return frame >= 47 ? "f2" : frame >= 2 ? "f1" : "none";
    };
    EXPECT_STREQ(label(1), "f2");
    EXPECT_STREQ(label(4), "f1");
    EXPECT_STREQ(label(7), "f2");
    EXPECT_STREQ(label(10), "f2");
    EXPECT_STREQ(label(13), "f2");
    EXPECT_STREQ(label(0), "f1");
    EXPECT_STREQ(label(3), "none");
}

TEST(BrayloftGame, ComingBackShowsTheLastResultAndTheFinishedWin) {
    struct Case {
        std::string name;
        bool doubled;
        bool lost;
        int credits;
        int frame;
        std::string win;
    };
    // A won and a lost double-up both show frame 5 and differ only in the win text. Without a
    // double-up, an empty terminal turns frame 2 into 3.
    const std::vector<Case> cases = {
        {"taken", false, false, 100000, 2, "WINNER PAID 20"},
        {"taken after a double-up", true, false, 100000, 5, "WINNER PAID 20"},
        {"taken with no credits left", false, false, 0, 3, "WINNER PAID 20"},
        {"lost in the double-up", true, true, 100000, 5, ""},
    };
    for (const Case& c : cases) {
        ScatterClassicHarness h(BRAYLOFT, c.credits);
        GameProperties& record = h.record();
        // The record is filled before opening, since the game builds its screen from it on entry.
        // With `isTaken` set it comes back idle instead of waiting on the win.
        record.slots = threeZerosOnTheMiddleRow();
        record.setPaid(c.lost ? 0 : 20);
        record.isTaken = true;
        record.gamble = c.doubled ? 1 : 0;
        h.open();
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE) << c.name;
        EXPECT_EQ(h.frame("message_mc"), c.frame) << c.name;
        EXPECT_EQ(h.text("win_txt"), c.win) << c.name;
        // Frame 1 means that the cell has its animation but at rest; 0 would mean that it has
        // none.
        EXPECT_EQ(h.cellAnimationFrame(4), 1) << c.name;
        EXPECT_EQ(h.game()->getSlotMc(1, 1)->currentFrame(), 1)
            << c.name << ": symbol 0 in the middle of reel 2";
    }
}

TEST(BrayloftGame, PayTableShowsThePaysAtTheBetThenTheRulesPage) {
    ScatterClassicHarness h(BRAYLOFT, 100000);
    h.open();
    h.record().betPerLine = 10;
    h.send(1);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_INFO; }));
    ASSERT_EQ(h.pages().size(), 1u);
    const vx::DisplayPtr payTable = h.pages().back();
    // The names give the symbol, then the count. Line pays scale with the bet of 10, so five 6s
    // show 5000 * 10, while scatter pays scale with the total bet of 50, so three show 2 * 50. Two
    // of symbol 1 pay nothing and have no field.
    const std::vector<std::pair<std::string, std::string>> pays = {
        {"slot_0_2_txt", "50"},    {"slot_0_5_txt", "2000"}, {"slot_6_3_txt", "1000"},
        {"slot_6_5_txt", "50000"}, {"slot_7_3_txt", "100"},  {"slot_7_4_txt", "500"},
        {"slot_7_5_txt", "2500"},  {"slot_4_3_txt", "500"},  {"slot_1_2_txt", "(none)"},
    };
    for (const auto& [name, shows] : pays) {
        EXPECT_EQ(ScatterClassicHarness::fieldText(payTable, name), shows) << name;
    }
    // The same code turns to the second page and then closes both. Turning needs the clock to run,
    // while closing takes effect at once.
    h.send(1);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_INFO; }));
    EXPECT_EQ(h.pages().size(), 2u) << "the rules page slides over a new pay table";
    h.send(1);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_TRUE(h.pages().empty());
}

} // namespace
