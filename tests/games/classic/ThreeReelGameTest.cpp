// The three-reel classics on a headless terminal: each game from its tile through a line win, a field
// bonus, the take, the double-up and its pay-table page; the reel timeline; the win presentation's texts,
// sounds and times; the bets and the start-up of the screen.
#include "games/classic/ThreeReelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::test::ThreeReelGame;
using vx::test::ThreeReelHarness;
using Field = SlotRules::Field;
using Sounds = std::vector<std::string>;

// Lines nowhere; then a line of fives on the middle row and nothing else.
const Field LOSING{0, 1, 2, 3, 4, 5, 5, 0, 1};
// Cells run column by column, so the middle row lies at indexes 1, 4 and 7.
const Field MIDDLE_FIVES{0, 5, 1, 2, 5, 3, 4, 5, 0};

// The other cells hold 0 to 4. Symbols above 4, as the callers pass them, give one line and
// nothing else, while symbol 0 would also fill a diagonal, because cells 0 and 8 are zeros.
Field middleLineOf(int symbol) {
    return {0, symbol, 1, 2, symbol, 3, 4, symbol, 0};
}
Field fullField(int symbol) {
    // The parentheses matter: braces would make a field of two cells, 9 and the symbol, instead of
    // nine equal cells.
    return Field(9, symbol);
}

// The top pay of a symbol in the game's rules, in bets per line.
int payOf(const SlotRules& rules, int symbol) {
    return rules.tables().payTable.at(static_cast<std::size_t>(symbol)).back();
}

// Searches depth first: a child is tested, then everything below it, before its next sibling. An
// object of the right name that is no text field is not returned but is still searched inside. The
// parent itself is not tested, and the result is null when nothing matches.
vx::TextPtr textNamed(const vx::DisplayObject& parent, const std::string& name) {
    for (const vx::DisplayPtr& child : parent.children()) {
        if (auto field = std::dynamic_pointer_cast<vx::TextField>(child); field && child->name == name) {
            return field;
        }
        if (vx::TextPtr found = textNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Holds no state of its own. The parameter is the game, so the test body below runs once for each
// entry of the game list with a new harness.
class ThreeReelGameTest : public ::testing::TestWithParam<ThreeReelGame> {};

TEST_P(ThreeReelGameTest, OpensFromItsTileOnItsLastFieldAndPlaysThrough) {
    const ThreeReelGame& g = GetParam();
    ThreeReelHarness h(g, 10000);
    // Set before the game is opened, because the screen has to come up showing the field the
    // record already holds.
    h.record().slots = LOSING;
    ASSERT_TRUE(h.openFromTile());
    ASSERT_NE(h.game(), nullptr);
    const SlotRules& rules = h.rules();
    const int topSymbol = static_cast<int>(rules.tables().payTable.size()) - 1;

    // 1000 credits choose bet 10: 10 × 5 lines × 20 = 1000.
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.visibleCells(), LOSING);
    EXPECT_EQ(h.text("total_bet_txt"), "50");
    EXPECT_EQ(h.text("slot_" + std::to_string(topSymbol) + "_txt"),
              std::to_string(payOf(rules, topSymbol) * 10));
    EXPECT_EQ(h.frame("message_mc"), 2);
    // These codes are off while the game is idle. Code 2 becomes usable later, in the double-up.
    for (int code = 2; code <= 6; ++code) {
        EXPECT_FALSE(h.input().isCodeEnabled(code)) << code;
    }
    const int restLook = g.winLook ? h.frame("background_mc/top_mc") : 0;

    // A line of fives: the ring, then its line sound, each shown for the table's time.
    const int lineWin = payOf(rules, 5) * 10;
    // The spin is followed by exactly the landing time, so the first line's presentation has just
    // begun when the texts and sounds are read.
    h.startSpin(MIDDLE_FIVES);
    h->advance(ThreeReelHarness::LANDING_MS);
    EXPECT_EQ(h.visibleCells(), MIDDLE_FIVES);
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), std::to_string(lineWin));
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 1U);
    if (g.winLook) {
        EXPECT_NE(h.frame("background_mc/top_mc"), restLook);
    }
    EXPECT_EQ(h->runtime().sounds.playing(), Sounds{"SoundRing0"});
    h->advance(1136);
    EXPECT_EQ(h->runtime().sounds.playing(), Sounds{"SoundWin2"});
    // Stops one millisecond short of the end of the line sound. The game must still be busy here
    // and reach the win state with the next millisecond, which pins the total to 1136 + 1718.
    h->advance(1718 - 1);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(lineWin));
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 0U);
    if (g.winLook) {
        EXPECT_EQ(h.frame("background_mc/top_mc"), restLook);
    }

    // The take credits the win and counts it into the display.
    h.send(7);
    h->advance(5000);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    // The stake is 10 × 5 lines = 50 credits, or 500 in the terminal's tenths, and the win is
    // likewise multiplied by 10.
    EXPECT_EQ(h.terminal().credits(), 10000 - 500 + lineWin * 10);
    EXPECT_EQ(h.text("win_txt"), "WINNER PAID " + std::to_string(lineWin));
    EXPECT_EQ(h.text("credits_txt"), std::to_string(h.terminal().credits() / 10));

    // A full field of ones: five lines, then the field bonus with every line marked and the ring alone.
    const int onesLine = payOf(rules, 1) * 10;
    h.startSpin(fullField(1));
    // At this bet a line of ones has a ring of 1136 ms before its sound of 743 ms, so five lines
    // take 5 × 1879 = 9395 ms after the landing. The field bonus starts right then.
    h->advance(ThreeReelHarness::LANDING_MS + 5 * (1136 + 743));
    EXPECT_EQ(h.text("win_action_type_txt"), "FIELD BONUS PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), std::to_string(5 * onesLine));
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 5U);
    EXPECT_EQ(h->runtime().sounds.playing(), Sounds{"SoundRing1"});
    // The bonus equals the five lines together, so the message shows their sum, ten times one
    // line.
    EXPECT_EQ(h.messageText(), std::to_string(10 * onesLine) + " CREDITS WON");
    h->advance(2591);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.record().paid(), 10 * onesLine);
    EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 0U);

    // A won double-up, then the doubled win taken from the card.
    h.terminal().setMaxWin(1e6);
    h.send(8);
    h->advance(14 * 20);
    ASSERT_EQ(h.status(), SlotGame::GS_GAMBLE);
    // The double-up takes its number from the pool, where 0.0 wins. It is scripted right before
    // the key that plays it, so that no other draw can use it up.
    vx::test::scriptPool(h->runtime().random, {0.0});
    h.send(2);
    EXPECT_EQ(h.record().paid(), 20 * onesLine);
    EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(20 * onesLine));
    h->advance(600);
    EXPECT_EQ(h.status(), SlotGame::GS_GAMBLE);
    const std::int32_t beforeTake = h.terminal().credits();
    h.send(7);
    h->advance(5000);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h.terminal().credits(), beforeTake + 20 * onesLine * 10);
    EXPECT_EQ(h.frame("message_mc"), 5);

    // The pay-table page at bet 2, reached through the bet ladder's wrap.
    for (int i = 0; i < 20 && h.record().betPerLine != 2; ++i) {
        h.send(8);
    }
    ASSERT_EQ(h.record().betPerLine, 2);
    EXPECT_EQ(h.text("total_bet_txt"), "10");
    h.send(1);
    h->advance(13 * 20);
    ASSERT_EQ(h.status(), SlotGame::GS_INFO);
    const vx::DisplayPtr layer = h.find("pay_table_layer_mc");
    ASSERT_EQ(layer->numChildren(), 1U);
    const vx::DisplayPtr page = layer->childAt(0);
    EXPECT_EQ(page->y, 0);
    for (int symbol = 0; symbol <= topSymbol; ++symbol) {
        // The search starts at the page, because the game screen has pay labels with the same kind
        // of name and they must not be found instead.
        const vx::TextPtr label = textNamed(*page, "slot_" + std::to_string(symbol) + "_txt");
        ASSERT_NE(label, nullptr) << symbol;
        EXPECT_EQ(label->text(), std::to_string(payOf(rules, symbol) * 2)) << symbol;
    }
    h.send(1);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(layer->numChildren(), 0U);

    h.send(0);
    EXPECT_NE(std::dynamic_pointer_cast<GameSelectorMc>(h->page()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachGame, ThreeReelGameTest, ::testing::ValuesIn(vx::test::threeReelGames()),
                         [](const auto& tested) { return std::string(tested.param.title); });

TEST(ThreeReelReels, TheReelsLandOneAfterAnotherOnTheirTimeline) {
    for (const ThreeReelGame& g : vx::test::threeReelGames()) {
        SCOPED_TRACE(g.title);
        ThreeReelHarness h(g, 10000);
        ASSERT_TRUE(h.openFromTile());
        const int restLook = g.winLook ? h.frame("background_mc/top_mc") : 0;
        h.startSpin(LOSING);
        std::vector<std::int64_t> stops;
        std::int64_t lifted = -1;
        for (int tick = 1; tick <= 32; ++tick) {
            // The log keeps growing, so its length is noted before the step and only entries added
            // by these 40 ms are looked at.
            const std::size_t mark = h->runtime().sounds.entries().size();
            h->advance(40);
            const auto& entries = h->runtime().sounds.entries();
            for (std::size_t i = mark; i < entries.size(); ++i) {
                if (entries[i].event == "start" && entries[i].libraryName == "SoundStopSpin") {
                    stops.push_back(tick * 40);
                }
            }
            // Keeps the first tick at which the scrolling block is gone; once lifted is set, later
            // ticks leave it alone.
            if (lifted < 0 && h.input().ctrlBlocking().count(h.key("Scrolling")) == 0) {
                lifted = tick * 40;
            }
        }
        // Times are the ends of 40 ms ticks. The reels stop 240 ms apart, and the controls are
        // released 320 ms after the last stop, at 920 + 320 = 1240.
        EXPECT_EQ(stops, (std::vector<std::int64_t>{440, 680, 920}));
        EXPECT_EQ(lifted, 1240);
        EXPECT_TRUE(h->runtime().sounds.playing().empty());
        // Each reel stands on its rows, its last filler hidden one cell above the window.
        for (int reel = 0; reel < 3; ++reel) {
            std::vector<double> ys;
            for (const vx::DisplayPtr& clip : h.find("slots_mc/slots_layer")->children()) {
                if (clip->x == 145 * reel) {
                    ys.push_back(clip->y);
                }
            }
            // The children stand in no order this test relies on, so their heights are sorted
            // before they are compared.
            std::sort(ys.begin(), ys.end());
            EXPECT_EQ(ys, (std::vector<double>{-96, 0, 96, 192})) << "reel " << reel;
        }
        EXPECT_EQ(h.visibleCells(), LOSING);
        // Nothing won: no texts, idle, and the background keeps its look.
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
        EXPECT_EQ(h.text("win_txt"), "");
        EXPECT_EQ(h.frame("message_mc"), 2);
        if (g.winLook) {
            EXPECT_EQ(h.frame("background_mc/top_mc"), restLook);
        }
    }
}

TEST(ThreeReelPresentation, EachWinShowsItsSoundsForTheTablesTimes) {
    struct Case {
        const char* name;
        ThreeReelGame game;
        std::int32_t credits; // 150 credits choose bet 1, 200 bet 2
        Field field;
        Sounds sounds;
        std::int64_t durationMs;
        int paid;
    };
    const ThreeReelGame crimbly = vx::test::threeReelGames()[0];
    const ThreeReelGame fembril = vx::test::threeReelGames()[1];
    const Sounds fiveLines{"SoundWin1", "SoundWin1", "SoundWin1", "SoundWin1", "SoundWin1"};
    Sounds fiveLinesThenField = fiveLines;
    fiveLinesThenField.push_back("SoundRing1");
    // The ring depends on the amount: a line of 40 or 60 credits has none, one of 300 or 750 plays
    // SoundRing0 and one of 1500 SoundRing1. Ones and grapes add a field bonus as large as their
    // five lines, so ones pay 5 × 40 + 200 = 400. Cherries and bells pay their lines alone, 5 × 5
    // = 25 and 5 × 60 = 300.
    const std::vector<Case> cases{
        {"Crimbly sevens at bet 1",
         crimbly,
         1500,
         middleLineOf(7),
         {"SoundRing0", "SoundWin3"},
         1136 + 4330,
         750},
        {"Crimbly sevens at bet 2",
         crimbly,
         2000,
         middleLineOf(7),
         {"SoundRing1", "SoundWin3"},
         2591 + 4330,
         1500},
        {"Crimbly field of ones", crimbly, 1500, fullField(1), fiveLinesThenField, 5 * 743 + 2591, 400},
        {"Crimbly field of cherries",
         crimbly,
         1500,
         fullField(0),
         {"SoundWin0", "SoundWin0", "SoundWin0", "SoundWin0", "SoundWin0"},
         5 * 579,
         25},
        {"Crimbly field of bells",
         crimbly,
         1500,
         fullField(5),
         {"SoundWin2", "SoundWin2", "SoundWin2", "SoundWin2", "SoundWin2"},
         5 * 1718,
         300},
        // Fembril's seven plays the top sound, as the other games' top symbols do.
        {"Fembril sevens at bet 1",
         fembril,
         1500,
         middleLineOf(8),
         {"SoundRing0", "SoundWin3"},
         1136 + 4330,
         300},
        {"Fembril field of grapes", fembril, 1500, fullField(4), fiveLinesThenField, 5 * 743 + 2591, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeReelHarness h(c.game, c.credits);
        ASSERT_TRUE(h.openFromTile());
        // Plays the whole spin and collects the sounds and the time up to the win state. The
        // record and texts checked afterwards thus belong to the finished presentation.
        const ThreeReelHarness::Presentation shown = h.present(c.field);
        EXPECT_EQ(shown.sounds, c.sounds);
        EXPECT_EQ(shown.durationMs, c.durationMs);
        EXPECT_EQ(h.record().paid(), c.paid);
        EXPECT_EQ(h.status(), SlotGame::GS_WIN);
        EXPECT_EQ(h.text("win_txt"), "WIN " + std::to_string(c.paid));
    }
}

TEST(ThreeReelPresentation, EachLineIsMarkedAloneInLineOrderAndTheFieldMarksAllFive) {
    ThreeReelHarness h(vx::test::threeReelGames()[0], 1500);
    ASSERT_TRUE(h.openFromTile());
    h.startSpin(fullField(1));
    h->advance(ThreeReelHarness::LANDING_MS);
    const vx::DisplayPtr marks = h.find("lines_win_mc");
    // The mark's frame equals the line number, while the message adds up: 40 after the first line,
    // 200 after the fifth. The small wins have no ring, so each step is just the 743 ms of the
    // line sound.
    for (int line = 1; line <= 5; ++line) {
        SCOPED_TRACE(line);
        ASSERT_EQ(marks->numChildren(), 1U);
        EXPECT_EQ(std::dynamic_pointer_cast<vx::MovieClip>(marks->childAt(0))->currentFrame(), line);
        EXPECT_EQ(h.text("win_action_paid_txt"), "40");
        EXPECT_EQ(h.messageText(), std::to_string(40 * line) + " CREDITS WON");
        h->advance(743);
    }
    EXPECT_EQ(marks->numChildren(), 5U);
    EXPECT_EQ(h.text("win_action_paid_txt"), "200");
    h->advance(2591);
    EXPECT_EQ(marks->numChildren(), 0U);
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    EXPECT_EQ(h.record().paid(), 400);
}

TEST(ThreeReelScreen, BetsFollowTheCreditsAndTheLadder) {
    const ThreeReelGame crimbly = vx::test::threeReelGames()[0];
    {
        SCOPED_TRACE("no credits");
        ThreeReelHarness h(crimbly, 0);
        ASSERT_TRUE(h.openFromTile());
        EXPECT_EQ(h.record().betPerLine, 1);
        EXPECT_EQ(h.frame("message_mc"), 3);
        const std::size_t mark = h->runtime().sounds.entries().size();
        // Without credits the key must not start a spin, and the unchanged length of the sound log
        // shows that it did not even make a noise.
        h.send(7);
        EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
        EXPECT_EQ(h->runtime().sounds.entries().size(), mark);
        // Credits arriving on the page turn the message.
        h.terminal().setCredits(300);
        h->shell().showCredits();
        EXPECT_EQ(h.frame("message_mc"), 2);
        EXPECT_EQ(h.text("credits_txt"), "30");
    }
    {
        SCOPED_TRACE("below the stake of bet 2");
        // 60 tenths are 6 credits. Bet 1 costs 5 of them and bet 2 would cost 10, so neither the
        // top-bet key nor the step key can leave bet 1.
        ThreeReelHarness h(crimbly, 60);
        ASSERT_TRUE(h.openFromTile());
        h.send(9);
        EXPECT_EQ(h.record().betPerLine, 1);
        h.send(8);
        EXPECT_EQ(h.record().betPerLine, 1);
    }
    {
        SCOPED_TRACE("1000 credits");
        ThreeReelHarness h(crimbly, 10000);
        ASSERT_TRUE(h.openFromTile());
        EXPECT_EQ(h.text("slot_7_txt"), "7500");
        // Key 9 takes the highest bet the credits cover: 1000 credits over 5 lines give 200. The
        // next step up wraps to 1.
        h.send(9);
        EXPECT_EQ(h.record().betPerLine, 200);
        EXPECT_EQ(h.text("total_bet_txt"), "1000");
        EXPECT_EQ(h.find("lines_win_mc")->numChildren(), 5U);
        h.send(8);
        EXPECT_EQ(h.record().betPerLine, 1);
        h.send(18);
        EXPECT_EQ(h.record().betPerLine, 1);
    }
}

TEST(ThreeReelScreen, AWinLeftWaitingIsShownAgainAtTheNextEntry) {
    ThreeReelHarness h(vx::test::threeReelGames()[1], 10000);
    h.record().slots = MIDDLE_FIVES;
    // Together with isTaken this makes the record look like one left in the middle of a win, and
    // it is set before the game opens so that the entry finds it.
    h.record().setPaid(800);
    h.record().isTaken = false;
    h.record().gamble = 2;
    ASSERT_TRUE(h.openFromTile());
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.visibleCells(), MIDDLE_FIVES);
    EXPECT_EQ(h.text("win_txt"), "WIN 800");
    EXPECT_EQ(h.frame("message_mc"), 4);
    // Counts the doublings that remain: a new win shows 5, and the two already recorded in gamble
    // leave 3.
    EXPECT_EQ(h.text("message_mc/multi_txt"), "3");
    EXPECT_EQ(h->runtime().sounds.playing(), Sounds{"SoundWait"});
}

TEST(ThreeReelScreen, AutoplaySpinsOnAfterALossAndTakesAWinAtOnce) {
    ThreeReelHarness h(vx::test::threeReelGames()[0], 1500);
    ASSERT_TRUE(h.openFromTile());
    h.send(17);
    // Autoplay's first spin starts after its 1000 ms wait; script it now, before the pool is touched.
    std::vector<double> numbers = vx::test::threeReelSpinOf(h.rules(), LOSING);
    const std::vector<double> second = vx::test::threeReelSpinOf(h.rules(), MIDDLE_FIVES);
    // Both spins go into one pool script, since the second begins in the very step that ends the
    // first and leaves no moment to script it separately.
    numbers.insert(numbers.end(), second.begin(), second.end());
    vx::test::scriptPool(h->runtime().random, numbers);
    h->advance(1000 + ThreeReelHarness::LANDING_MS);
    // The loss has started the next spin in the same step.
    EXPECT_EQ(h.terminal().credits(), 1500 - 2 * 50);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    // A line of 60 credits plays its sound without a ring, then the win is taken at once.
    h->advance(ThreeReelHarness::LANDING_MS + 1718 - 1);
    EXPECT_FALSE(h.record().isTaken);
    h->advance(1);
    EXPECT_TRUE(h.record().isTaken);
    // The line of 60 credits adds 600 tenths, so the terminal ends at 2000 without a key having
    // been pressed for the take.
    EXPECT_EQ(h.terminal().credits(), 1500 - 2 * 50 + 600);
    // In autoplay this key ends the automatic spins.
    h.send(7);
    EXPECT_FALSE(h.game()->isAutoPlay());
}

} // namespace
