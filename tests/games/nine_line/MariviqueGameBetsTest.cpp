// Lines and bets of the reference game: what the credits allow, the bet ladder, the maximum bet, the line
// marks and the bet markers.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

// Sends the codes for lines and bets to an opened screen and compares the record, the texts, the
// bet sound and the clips in the two mark layers. The bet sounds are counted over the whole log,
// so a test takes the difference between two counts. Lines are set before the screen opens and the
// bet afterwards, because opening chooses a bet from the credits and would overwrite an earlier
// one.
int betSounds(SlotGameHarness& h) {
    int count = 0;
    for (const auto& entry : h->runtime().sounds.entries()) {
        count += entry.event == "start" && entry.libraryName == "SoundBet" ? 1 : 0;
    }
    return count;
}

// The frames of the clips in a layer, bottom first.
std::vector<int> framesIn(SlotGameHarness& h, const std::string& layer) {
    std::vector<int> frames;
    // Each child has to be a movie clip, as the cast's result is used without a test.
    for (const vx::DisplayPtr& child : h.find(layer)->children()) {
        frames.push_back(std::dynamic_pointer_cast<vx::MovieClip>(child)->currentFrame());
    }
    return frames;
}

// The expected frames for a number of played lines: a line's clip stands on the frame of its own
// number, so 3 lines give 1, 2, 3.
std::vector<int> upTo(int lines) {
    std::vector<int> frames;
    for (int n = 1; n <= lines; ++n) {
        frames.push_back(n);
    }
    return frames;
}

// Credits are in units, ten to a credit, while betPerLine is in credits. Five lines at bet 5
// therefore need 250 units.
struct ChoiceCase {
    std::string name;
    std::int32_t credits;
    int lines;      // before the code
    int betPerLine; // before the code
    int code;
    int linesAfter;
    int betAfter;
    bool sound;
};

// Shows the case's name in a failure message.
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << c.name;
}

class MariviqueGameChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(MariviqueGameChoice, TheCodeChangesLinesAndBetAsTheCreditsAllow) {
    const ChoiceCase& c = GetParam();
    SlotGameHarness h(c.credits);
    h.record().lines = c.lines;
    h.openFromLobby();
    // Comes after the opening, so the case can start from a bet the credits would not give, or
    // from one off the ladder.
    h.record().betPerLine = c.betPerLine;
    // Any bet sound from the opening is left out by counting before the code.
    const int before = betSounds(h);
    h.send(c.code);
    EXPECT_EQ(h.record().lines, c.linesAfter);
    EXPECT_EQ(h.record().betPerLine, c.betAfter);
    EXPECT_EQ(betSounds(h) - before, c.sound ? 1 : 0);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
}

// A line count is refused without a sound when its stake exceeds the credits: 9 × 5 × 10 = 450
// units against 200. A stake equal to the credits passes, 90 against 90. The next bet is not
// refused but falls back to 1, with its sound: from 10 on 9 lines with 1000 units the next step is
// too dear. Bet 7 is off the ladder and counts as the first step, so the next is 2. The maximum
// bet keeps the lines: 899 units miss the 900 for bet 10 and give 5.
INSTANTIATE_TEST_SUITE_P(
    Codes, MariviqueGameChoice,
    ::testing::Values(ChoiceCase{"OneLine", 10000, 9, 1, 2, 1, 1, true},
                      ChoiceCase{"ThreeLines", 10000, 9, 1, 3, 3, 1, true},
                      ChoiceCase{"FiveLines", 10000, 9, 1, 4, 5, 1, true},
                      ChoiceCase{"SevenLines", 10000, 9, 1, 5, 7, 1, true},
                      ChoiceCase{"NineLines", 10000, 1, 1, 6, 9, 1, true},
                      ChoiceCase{"TheSameLinesAgainSoundsAgain", 10000, 9, 1, 6, 9, 1, true},
                      ChoiceCase{"NineLinesAtBetFiveAreAboveTwoHundredUnits", 200, 1, 5, 6, 1, 5, false},
                      ChoiceCase{"FiveLinesAtBetFiveAreAboveTwoHundredUnits", 200, 1, 5, 4, 1, 5, false},
                      ChoiceCase{"ThreeLinesAtBetFiveFitTwoHundredUnits", 200, 1, 5, 3, 3, 5, true},
                      ChoiceCase{"AStakeEqualToTheCreditsIsAffordable", 90, 1, 1, 6, 9, 1, true},
                      ChoiceCase{"NoLinesWithoutCredits", 0, 9, 1, 2, 9, 1, false},
                      ChoiceCase{"NextBet", 10000, 9, 1, 8, 9, 2, true},
                      ChoiceCase{"NextBetFromOffTheLadder", 10000, 9, 7, 8, 9, 2, true},
                      ChoiceCase{"NextBetWrapsAtTheTopStep", 1000000, 9, 500, 8, 9, 1, true},
                      ChoiceCase{"NextBetTestsTheCurrentLinesOnly", 100, 9, 1, 8, 9, 1, true},
                      ChoiceCase{"NextBetFallsToStepZeroWhenTheNextIsTooDear", 1000, 9, 10, 8, 9, 1, true},
                      ChoiceCase{"NextBetWithoutCredits", 0, 9, 1, 8, 9, 1, true},
                      ChoiceCase{"MaxBetOnNineHundredUnits", 900, 9, 1, 9, 9, 10, true},
                      ChoiceCase{"MaxBetOnEightHundredNinetyNineUnits", 899, 9, 1, 9, 9, 5, true},
                      ChoiceCase{"MaxBetWithoutCredits", 0, 9, 7, 9, 9, 1, true},
                      ChoiceCase{"MaxBetOnOneLine", 1000000, 1, 1, 9, 1, 500, true}),
    [](const ::testing::TestParamInfo<ChoiceCase>& tested) { return tested.param.name; });

TEST(MariviqueGameBets, AnAcceptedChangeShowsThePlainMarksOfThePlayedLinesAndTheMarkersAlways) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    EXPECT_TRUE(h.find("lines_win_mc")->children().empty()) << "the screen is built without marks";
    // The markers are there from the opening, unlike the marks.
    EXPECT_EQ(framesIn(h, "lines_bet_mc"), upTo(9));

    h.send(8); // bet 10
    EXPECT_EQ(h.text("bet_line_txt"), "10");
    EXPECT_EQ(h.text("total_bet_txt"), "90");
    // The choice of a bet alone brings up the marks of the lines already in play.
    EXPECT_EQ(framesIn(h, "lines_win_mc"), upTo(9));
    for (const vx::DisplayPtr& mark : h.find("lines_win_mc")->children()) {
        auto lineMc = mark->childAt(0)->childAs<vx::MovieClip>("line_mc");
        // Stops the test before the pointer is used on the next line.
        ASSERT_NE(lineMc, nullptr);
        EXPECT_EQ(lineMc->currentFrame(), lineMc->frameOfLabel("1")) << "the plain line";
    }

    h.send(3); // 3 lines
    EXPECT_EQ(h.text("lines_bet_txt"), "3");
    EXPECT_EQ(h.text("total_bet_txt"), "30");
    // Fewer lines must also remove clips: six marks and six markers go.
    EXPECT_EQ(framesIn(h, "lines_win_mc"), upTo(3));
    EXPECT_EQ(framesIn(h, "lines_bet_mc"), upTo(3));
    for (const vx::DisplayPtr& marker : h.find("lines_bet_mc")->children()) {
        // A marker carries the bet per line at both ends, not the total of 30.
        EXPECT_EQ(marker->childAt(0)->childAs<vx::TextField>("left_txt")->text(), "10");
        EXPECT_EQ(marker->childAt(0)->childAs<vx::TextField>("right_txt")->text(), "10");
    }

    h.send(7); // a spin takes the plain marks away and leaves the markers
    EXPECT_TRUE(h.find("lines_win_mc")->children().empty());
    EXPECT_EQ(framesIn(h, "lines_bet_mc"), upTo(3));
}

TEST(MariviqueGameBets, ARefusedLineCountLeavesMarksAndTextsAlone) {
    SlotGameHarness h(200);
    h.record().lines = 1;
    h.openFromLobby();
    h.record().betPerLine = 5;
    h.send(3); // 3 lines at 5: 150 units
    // The accepted choice has to put three marks up first, otherwise the refusal below would have
    // nothing to leave alone.
    ASSERT_EQ(framesIn(h, "lines_win_mc"), upTo(3));
    h.send(6); // 9 lines at 5: 450 units, refused
    EXPECT_EQ(framesIn(h, "lines_win_mc"), upTo(3));
    EXPECT_EQ(framesIn(h, "lines_bet_mc"), upTo(3));
    // The text still names the last accepted count, in step with the marks.
    EXPECT_EQ(h.text("lines_bet_txt"), "3");
}

TEST(MariviqueGameBets, NoChoiceWritesTheTerminalRecord) {
    SlotGameHarness h(10000);
    h.openFromLobby();
    // Saves made while opening are part of this number, so the comparison at the end sees the
    // choices alone.
    const std::size_t saves = h->savedRecords().size();
    // These are the five line counts, the next bet twice and the maximum bet. Code 7 is left out
    // because it starts a spin.
    for (int code : {2, 3, 4, 5, 6, 8, 8, 9}) {
        h.send(code);
    }
    EXPECT_EQ(h->savedRecords().size(), saves);
}

} // namespace
