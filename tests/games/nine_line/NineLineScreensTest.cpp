// The drawn screens of the five nine-line games built on the reference one: every text they fill fits its
// field at its largest value, and the win text keeps clear of the series-win clip below it.
#include "games/nine_line/NineLineHarness.h"
#include "support/TextFit.h"

#include "frontend/FontCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

struct Screen {
    std::string title;
    int id;
    std::string seriesWinPrefix; // what the series-win clip writes before the amount; none without the clip
    bool hasSeriesWin;
};

std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.title;
}

class NineLineScreens : public ::testing::TestWithParam<Screen> {};

std::shared_ptr<vx::TextField> fieldOf(const NineLineHarness& h, const std::string& path) {
    return std::dynamic_pointer_cast<vx::TextField>(h.find(path));
}

// Seven-digit wins are reachable once the win limit is raised; the credit meter holds up to 2^31 − 1 units.
TEST_P(NineLineScreens, EveryTextFitsItsFieldAtItsLargestValues) {
    struct Row {
        std::string field;
        std::vector<std::string> texts;
    };
    std::vector<Row> rows = {
        {"win_txt", {"WIN 9999999", "WINNER PAID 9999999", "WINNER PAID 40"}},
        {"credits_txt", {"214748364"}},
        {"win_action_type_txt", {"SCATTER PAYS", "LINE PAYS"}},
        {"win_action_paid_txt", {"9999999"}},
    };
    if (GetParam().hasSeriesWin) {
        rows.push_back({"win_bonus_message_mc/win_txt", {GetParam().seriesWinPrefix + "9999999"}});
    }
    vx::FontCache fonts;
    NineLineHarness h(GetParam().title, GetParam().id, 10000);
    h.open();
    for (const Row& row : rows) {
        auto field = fieldOf(h, row.field);
        ASSERT_NE(field, nullptr) << row.field;
        for (const std::string& text : row.texts) {
            EXPECT_TRUE(vx::test::fitsIn(fonts, *field, text)) << row.field << ": \"" << text << "\"";
        }
    }
}

TEST_P(NineLineScreens, TheWinTextEndsAboveTheSeriesWinClip) {
    NineLineHarness h(GetParam().title, GetParam().id, 10000);
    h.open();
    auto win = fieldOf(h, "win_txt");
    vx::DisplayPtr series = h.find("win_bonus_message_mc");
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(series != nullptr, GetParam().hasSeriesWin);
    if (series) {
        EXPECT_LE(win->y + win->boxHeight, series->y);
    }
}

INSTANTIATE_TEST_SUITE_P(FiveGames, NineLineScreens,
                         ::testing::Values(Screen{"Wenderloo", 3, "", true}, Screen{"Thalvery", 69, "", true},
                                           Screen{"Ambrethil", 4, "", true}, Screen{"Felgarde", 5, "", false},
                                           Screen{"Quortela", 9, "WIN ", true}),
                         [](const ::testing::TestParamInfo<Screen>& tested) { return tested.param.title; });

TEST(QuortelaGameScreen, TheEndSegmentHoldsTheLargestSeriesWinAndFreeGames) {
    vx::FontCache fonts;
    NineLineHarness h("Quortela", 9, 10000);
    h.open();
    auto message = std::dynamic_pointer_cast<vx::MovieClip>(h.find("main_bonus_message_mc"));
    ASSERT_NE(message, nullptr);
    message->gotoAndStop("f2");
    message->gotoAndStop(message->currentFrame() + 5);
    auto win = std::dynamic_pointer_cast<vx::TextField>(message->find("win_txt"));
    auto freeGames = std::dynamic_pointer_cast<vx::TextField>(message->find("free_games_txt"));
    ASSERT_NE(win, nullptr);
    ASSERT_NE(freeGames, nullptr);
    EXPECT_TRUE(vx::test::fitsIn(fonts, *win, "9999999"));
    EXPECT_TRUE(vx::test::fitsIn(fonts, *freeGames, "4500"));
}

} // namespace
