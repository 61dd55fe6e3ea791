// Orbisca's screen: the line choice and its marks, a line action shown at its run's own mark with its
// sound, the lines kept across entries, its pay table, and the reel fillers that
// favour the top slot (Brayloft's for comparison).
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

// The marks on show in a layer, by their frame (the line number).
std::vector<int> markFrames(const vx::DisplayPtr& layer) {
    std::vector<int> frames;
    for (const vx::DisplayPtr& child : layer->children()) {
        frames.push_back(std::dynamic_pointer_cast<vx::MovieClip>(child)->currentFrame());
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

TEST(OrbiscaGame, ChoosesOneToNineLinesOnlyWhenTheCreditsCoverThem) {
    ScatterClassicHarness h(ORBISCA, 50);
    h.open();
    ASSERT_EQ(h.record().betPerLine, 1);
    EXPECT_EQ(markFrames(h.find("lines_bet_mc")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(markFrames(h.find("lines_win_mc")).empty());
    struct Step {
        int code;
        int lines;
        bool sounds;
    };
    const std::vector<Step> steps = {
        {6, 9, false}, // 9 lines cost 90 units of 50
        {2, 1, true},  {4, 5, true}, {5, 5, false}, {3, 3, true},
    };
    for (const Step& s : steps) {
        const std::size_t mark = h.soundMark();
        h.send(s.code);
        EXPECT_EQ(h.record().lines, s.lines) << s.code;
        EXPECT_EQ(h.startedSince(mark),
                  s.sounds ? std::vector<std::string>{"SoundBet"} : std::vector<std::string>{})
            << s.code;
        if (s.code == 2) {
            EXPECT_EQ(markFrames(h.find("lines_win_mc")), (std::vector<int>{1}));
            EXPECT_EQ(markFrames(h.find("lines_bet_mc")), (std::vector<int>{1}));
            auto mark1 = std::dynamic_pointer_cast<vx::MovieClip>(h.find("lines_win_mc")->childAt(0));
            auto lineMc = mark1->childAt(0)->childAs<vx::MovieClip>("line_mc");
            EXPECT_EQ(lineMc->currentLabel(), "1");
        }
    }
    EXPECT_EQ(h.text("lines_bet_txt"), "3");
    EXPECT_EQ(h.text("total_bet_txt"), "3");
    EXPECT_EQ(h.text("bet_line_txt"), "1");

    // The lines stay for the run; the bet is chosen anew on the next entry.
    h.send(0);
    h.terminal().setCredits(50000);
    h.open();
    EXPECT_EQ(h.record().lines, 3);
    EXPECT_EQ(h.record().betPerLine, 50);
}

// The run of three on line 4 reads 0 4 4 4 3 with two scatters elsewhere: one line action at the mark of
// the run on reels 2 to 4, and no scatter action.
TEST(OrbiscaGame, ShowsALineActionAtItsOwnRunsMarkWithItsWinSound) {
    ScatterClassicHarness h(ORBISCA, 10000);
    h.open();
    h.record().betPerLine = 2;
    h.record().lines = 5;
    const Field field = {0, 1, X, 3, 4, 5, 2, 0, 4, 5, 4, 3, 3, 1, X};
    h.scriptSpin(field);
    h.send(7);
    ASSERT_GE(h.advanceUntil([&] { return !h.scrolling(); }), 0);
    EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
    EXPECT_EQ(h.text("win_action_paid_txt"), "60");
    ASSERT_EQ(markFrames(h.find("lines_win_mc")), (std::vector<int>{4}));
    auto mark = std::dynamic_pointer_cast<vx::MovieClip>(h.find("lines_win_mc")->childAt(0));
    EXPECT_EQ(mark->childAt(0)->childAs<vx::MovieClip>("line_mc")->currentFrame(), 7);
    for (int cell = 0; cell < 15; ++cell) {
        const bool inRun = cell == 4 || cell == 8 || cell == 10;
        const int frame = h.cellAnimationFrame(cell);
        EXPECT_EQ(frame >= 2 && frame <= 46, inRun) << cell << " at frame " << frame;
    }

    const ScatterClassicHarness::Presentation rest = [&] {
        ScatterClassicHarness::Presentation shown;
        shown.durationMs = h.advanceUntil([&] { return h.status() == SlotGame::GS_WIN; });
        return shown;
    }();
    EXPECT_EQ(rest.durationMs, 743);
    EXPECT_EQ(h.record().paid(), 60);
    EXPECT_EQ(h.text("win_txt"), "WIN 60");
    EXPECT_TRUE(markFrames(h.find("lines_win_mc")).empty());

    ScatterClassicHarness again(ORBISCA, 10000);
    again.open();
    again.record().betPerLine = 2;
    again.record().lines = 5;
    const ScatterClassicHarness::Presentation shown = again.presentSpin(field);
    EXPECT_EQ(shown.sounds, (std::vector<std::string>{"SoundWin1"}));
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"LINE PAYS 60"}));
}

TEST(OrbiscaGame, PayTableShowsThePaysAtTheBetAndLinesOnItsOnePage) {
    ScatterClassicHarness h(ORBISCA, 100000);
    h.open();
    h.record().betPerLine = 10;
    h.record().lines = 3;
    h.send(1);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_INFO; }));
    ASSERT_EQ(h.pages().size(), 1u);
    const std::vector<std::pair<std::string, std::string>> pays = {
        {"slot_4_3_txt", "300"},  {"slot_6_4_txt", "5000"},   {"slot_7_3_txt", "60"},
        {"slot_0_5_txt", "1500"}, {"slot_0_2_txt", "(none)"},
    };
    for (const auto& [name, shows] : pays) {
        EXPECT_EQ(ScatterClassicHarness::fieldText(h.pages().back(), name), shows) << name;
    }
    h.send(1);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_TRUE(h.pages().empty());
}

// The symbols that enter the running reels above the window, result rows aside: with every column's top slot
// 6, Orbisca's favour 6 (44 of 84 tickets) and Brayloft's follow the strip (6 of 54).
TEST(ScatterClassicGame, OrbiscasRunningReelsFavourTheTopSlotAndBrayloftsDoNot) {
    for (const int id : {ORBISCA, BRAYLOFT}) {
        ScatterClassicHarness h(id, 100000);
        h.open();
        int entered = 0;
        int sixes = 0;
        for (int spin = 0; spin < 10; ++spin) {
            h.scriptSpin(quiet(), 6);
            h.send(7);
            while (h.scrolling()) {
                h->advance(40);
                for (int reel = 0; reel < 5; ++reel) {
                    for (const vx::DisplayPtr& child : h.find("slots_mc/slots_layer")->children()) {
                        auto clip = std::dynamic_pointer_cast<vx::MovieClip>(child);
                        if (clip->x == reel * 114 && clip->y == -50) {
                            ++entered;
                            sixes += clip->currentFrame() == 7 ? 1 : 0;
                        }
                    }
                }
            }
            ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_IDLE; }));
        }
        ASSERT_GT(entered, 400) << h.title();
        const double share = static_cast<double>(sixes) / entered;
        if (id == ORBISCA) {
            EXPECT_GT(share, 0.35) << h.title();
        } else {
            EXPECT_LT(share, 0.2) << h.title();
        }
    }
}

} // namespace
