// The reference game's double-up on a waiting win of 2 credits: the panel's slide, picks from the buttons
// and the codes, five right picks and the take, a lost pick, the budget's forced loss, the win test at half
// the payout percentage, and the history of the cards.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

// Two of symbol 0 on line 1: 2 at bet 1, presented for 579 ms.
const SlotRules::Field TWO{1, 0, 6, 2, 0, 7, 3, 4, 5, 1, 2, 6, 4, 5, 3};
// The path of the panel inside the game's display tree. The slash at the end lets a child's name
// be appended directly.
const std::string PANEL = "gamble_layer_mc/gamble_mc/";

// The pooled number that makes randRange(1, 100) give n.
double pickNumber(int n) {
    // Aims at the middle of the nth hundredth, so that rounding cannot tip the result to a
    // neighbour: 44 gives 0.435, between 0.43 and 0.44.
    return (n - 0.5) / 100;
}

// Brings the game to the double-up and offers short ways to read the panel. A test calls start
// first, since the harness does not exist before it. The pooled numbers for the picks have to be
// given there, as they go in together with the spin. A pick then sets the card, the win and the
// texts at once, and its block holds for 600 ms before the panel is ready again or closes.
class MariviqueGameGamble : public ::testing::Test {
protected:
    // A win of 2 waits, the picks' pooled numbers after the spin's; the panel has slid in when `open`.
    void start(const std::vector<double>& picks, bool open = true, int percentage = 88) {
        // Built here and not in the constructor, because the payout percentage differs between
        // tests and is fixed when the harness is made.
        h = std::make_unique<SlotGameHarness>(1000, percentage);
        h->openFromLobby();
        h->spin(TWO, picks);
        (*h)->advance(579);
        // Code 8 opens the panel only for a waiting win; in the idle status the same code changes
        // the bet.
        ASSERT_EQ(h->status(), SlotGame::GS_WIN);
        if (open) {
            h->send(8);
            (*h)->advance(260);
            ASSERT_EQ(h->status(), SlotGame::GS_GAMBLE);
        }
    }
    std::string panelText(const std::string& child) { return h->text(PANEL + child); }
    // Frame 1 is the card's back and card 0 stands on frame 2, hence the 2. While the back is
    // showing this gives -1.
    int card() { return h->frame(PANEL + "card_mc") - 2; }
    // Cards 0 and 1 are the red ones; the rest count as black.
    bool isRed(int cardValue) { return cardValue == 0 || cardValue == 1; }

    std::unique_ptr<SlotGameHarness> h;
};

TEST_F(MariviqueGameGamble, ThePanelSlidesInInTwelveStepsAndSettlesAt260Ms) {
    start({}, false);
    h->send(8);
    EXPECT_EQ(h->status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h->input().ctrlBlocking().count("MariviqueShowGamble"));
    EXPECT_EQ(h->frame("message_mc"), 1);
    EXPECT_EQ(h->messageText(), "");
    // The first text is what a right pick would make of the win, the second what is at stake.
    EXPECT_EQ(panelText("gamble_win_txt"), "4");
    EXPECT_EQ(panelText("gamble_amount_txt"), "2");
    EXPECT_FALSE(h->visible(PANEL + "card_mc"));
    EXPECT_FALSE(h->visible(PANEL + "select_red_mc"));
    EXPECT_FALSE(h->visible(PANEL + "select_black_mc"));
    EXPECT_EQ((*h)->runtime().sounds.playing(), std::vector<std::string>{"SoundShowGamble"});
    const vx::DisplayPtr layer = h->find("gamble_layer_mc");
    EXPECT_EQ(layer->x, 640);
    // Each position is 640 × (12 - step) / 12, rounded to a whole number: step 1 gives 586.67 and
    // so 587, step 2 gives 533.33 and so 533.
    const std::vector<double> slide{587, 533, 480, 427, 373, 320, 267, 213, 160, 107, 53, 0};
    for (double x : slide) {
        (*h)->advance(20);
        EXPECT_EQ(layer->x, x);
        EXPECT_EQ(h->status(), SlotGame::GS_BUSY);
    }
    (*h)->advance(20);
    // The twelve moves take 240 ms, and the status changes one step after the panel has reached 0.
    EXPECT_EQ(h->status(), SlotGame::GS_GAMBLE);
    EXPECT_EQ(h->frame("message_mc"), 8);
    EXPECT_TRUE(h->visible(PANEL + "card_mc"));
    EXPECT_EQ(h->frame(PANEL + "card_mc"), 1);
    EXPECT_EQ((*h)->runtime().sounds.playing(), std::vector<std::string>{"SoundChangeCard"});
    EXPECT_TRUE(h->input().ctrlBlocking().empty());
    // The lit lamps belong to the codes that work now: 2 for red, 6 for black and 7 for the take.
    // Code 8, which opened the panel, goes dark.
    EXPECT_EQ((*h)->lamps()[2], InputInterface::LAMP_LIT);
    EXPECT_EQ((*h)->lamps()[6], InputInterface::LAMP_LIT);
    EXPECT_EQ((*h)->lamps()[7], InputInterface::LAMP_LIT);
    EXPECT_EQ((*h)->lamps()[8], InputInterface::LAMP_OFF);
}

TEST_F(MariviqueGameGamble, FiveRightPicksDoubleTwoCreditsToSixtyFourAndTakeThem) {
    // A drawn 1 is within the 44 that win at 88 per cent, so all five picks are right whatever
    // their colour.
    start(std::vector<double>(5, pickNumber(1)));
    const std::int32_t credits = h->terminal().credits();
    const double budget = h->terminal().maxWin();
    // Red from its button, then black from its button, then codes 2, 6 and 2.
    const std::vector<std::string> picks{"red_btn", "black_btn", "2", "6", "2"};
    int expected = 2;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const bool red = picks[i] == "red_btn" || picks[i] == "2";
        const std::int64_t at = (*h)->loop().now();
        const std::size_t mark = h->soundMark();
        // Names longer than one character are buttons to click; a single digit is sent as a code.
        if (picks[i].size() > 1) {
            ASSERT_TRUE((*h)->click(std::string(SlotGameHarness::GAME) + PANEL + picks[i]));
        } else {
            h->send(std::stoi(picks[i]));
        }
        expected *= 2;
        // The number in the sound's name rises with the picks won in a row, from 1 to 5.
        const std::string sound = "SoundGambleWin" + std::to_string(i + 1);
        EXPECT_EQ(h->record().gamble, static_cast<int>(i) + 1);
        EXPECT_EQ(h->record().paid(), expected);
        EXPECT_EQ(isRed(card()), red) << "pick " << i + 1;
        EXPECT_TRUE(h->visible(PANEL + (red ? "select_red_mc" : "select_black_mc")));
        EXPECT_EQ(panelText("gamble_amount_txt"), std::to_string(expected));
        EXPECT_EQ(panelText("gamble_win_txt"), std::to_string(expected * 2));
        EXPECT_EQ(h->text("win_txt"), "WIN " + std::to_string(expected));
        // The list has to match exactly: one sound, started with no delay after the pick.
        EXPECT_EQ(h->startsAfter(mark, at), (std::vector<std::pair<std::int64_t, std::string>>{{0, sound}}));
        EXPECT_TRUE(h->input().ctrlBlocking().count("MariviqueSelectCard"));
        (*h)->advance(599);
        EXPECT_TRUE(h->input().ctrlBlocking().count("MariviqueSelectCard"));
        (*h)->advance(1);
        // The fifth right pick is the last. Its wait ends in the take and not in another choice,
        // so these checks stop at the fourth.
        if (i + 1 < picks.size()) {
            EXPECT_EQ(h->status(), SlotGame::GS_GAMBLE);
            EXPECT_EQ(h->frame("message_mc"), 8);
            EXPECT_EQ(h->frame(PANEL + "card_mc"), 1) << "the card's back again";
            EXPECT_FALSE(h->visible(PANEL + "select_red_mc"));
            EXPECT_FALSE(h->visible(PANEL + "select_black_mc"));
            EXPECT_EQ((*h)->runtime().sounds.playing(), std::vector<std::string>{"SoundChangeCard"});
        }
    }
    EXPECT_EQ(h->record().paid(), 64);
    EXPECT_EQ(h->find("gamble_layer_mc")->numChildren(), 0u) << "the panel goes";
    EXPECT_EQ(h->status(), SlotGame::GS_BUSY) << "the take runs";
    // The 64 credits are 640 units. They are booked and leave the budget as the take starts, while
    // the win is still being counted on the screen.
    EXPECT_EQ(h->terminal().credits(), credits + 640);
    EXPECT_DOUBLE_EQ(h->terminal().maxWin(), budget - 640);
    (*h)->advance(5000);
    EXPECT_EQ(h->status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h->frame("message_mc"), 5);
    EXPECT_EQ(h->text("win_txt"), "WINNER PAID 64");
}

TEST_F(MariviqueGameGamble, ALostPickShowsTheOtherColourAndLeavesTheScreenIdle) {
    // At 88 per cent the limit is 44, so 45 is the lowest number that loses.
    start({pickNumber(45)});
    const std::int32_t credits = h->terminal().credits();
    h->send(2);
    EXPECT_FALSE(isRed(card()));
    EXPECT_EQ(h->record().paid(), 0);
    EXPECT_EQ(panelText("gamble_amount_txt"), "0");
    EXPECT_EQ(panelText("gamble_win_txt"), "0");
    EXPECT_EQ(h->text("win_txt"), "");
    EXPECT_TRUE((*h)->runtime().sounds.playing().empty());
    (*h)->advance(600);
    EXPECT_EQ(h->status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h->frame("message_mc"), 5);
    EXPECT_EQ(h->find("gamble_layer_mc")->numChildren(), 0u);
    // A lost win is not marked as taken, and no credits move.
    EXPECT_FALSE(h->record().isTaken);
    EXPECT_EQ(h->terminal().credits(), credits);
    EXPECT_TRUE(h->input().ctrlBlocking().empty());

    // A screen built again from the record shows no win and the frame after a double-up.
    h->send(0);
    h->openFromLobby();
    EXPECT_EQ(h->text("win_txt"), "");
    EXPECT_EQ(h->frame("message_mc"), 5);
}

TEST_F(MariviqueGameGamble, ADoubledWinAboveTheBudgetLosesWithoutDrawingFromThePool) {
    // The numbers would win if they were drawn, so the loss below can come from the budget alone.
    start({pickNumber(1), pickNumber(1)});
    h->terminal().setMaxWin(39); // a doubled 2 credits is 40 units
    const std::size_t pool = Common::randomPoolSize();
    h->send(6);
    // An unchanged pool proves that the forced loss was settled before the draw, and that choosing
    // the card to show does not use the pool either.
    EXPECT_EQ(Common::randomPoolSize(), pool);
    EXPECT_TRUE(isRed(card())) << "a black pick lost";
    EXPECT_EQ(h->record().paid(), 0);
    EXPECT_DOUBLE_EQ(h->terminal().maxWin(), 39) << "the double-up only reads the budget";
}

TEST_F(MariviqueGameGamble, ABudgetThatHoldsTheDoubledWinDrawsTheTest) {
    start({pickNumber(1)});
    // The doubled win is 4 credits or 40 units. A budget of exactly that much is enough.
    h->terminal().setMaxWin(40);
    const std::size_t pool = Common::randomPoolSize();
    h->send(6);
    // One pick uses one number, which is why the tests give one per pick.
    EXPECT_EQ(Common::randomPoolSize(), pool - 1);
    EXPECT_EQ(h->record().paid(), 4);
}

struct ChanceCase {
    int percentage;
    int drawn;
    bool won;
};

TEST(MariviqueGameGambleChance, APickIsWonWhenThePooledNumberIsAtMostHalfThePercentage) {
    // Both sides of the limit for two percentages: 88 / 2 = 44 and 96 / 2 = 48, with the limit
    // itself still winning.
    const std::vector<ChanceCase> cases{{88, 44, true}, {88, 45, false}, {96, 48, true}, {96, 49, false}};
    for (const ChanceCase& c : cases) {
        // A new harness for each case, since the percentage is set when it is built.
        SlotGameHarness h(1000, c.percentage);
        h.openFromLobby();
        h.spin(TWO, {pickNumber(c.drawn)});
        h->advance(579);
        h.send(8);
        h->advance(260);
        h.send(2);
        EXPECT_EQ(h.record().paid(), c.won ? 4 : 0) << c.percentage << " per cent, drawn " << c.drawn;
    }
}

TEST_F(MariviqueGameGamble, CodeSevenRightAfterTheSlideTakesTheUndoubledWin) {
    start({});
    // Code 7 takes the win as it stands, without a pick and without a card.
    h->send(7);
    EXPECT_EQ(h->find("gamble_layer_mc")->numChildren(), 0u);
    EXPECT_EQ(h->status(), SlotGame::GS_BUSY);
    (*h)->advance(200);
    EXPECT_EQ(h->status(), SlotGame::GS_IDLE);
    EXPECT_EQ(h->text("win_txt"), "WINNER PAID 2");
    // An undoubled take ends on frame 2, whereas a round that had a pick ends on frame 5.
    EXPECT_EQ(h->frame("message_mc"), 2);
}

TEST_F(MariviqueGameGamble, TheHistoryHoldsTheLastSixCardsNewestFirst) {
    start(std::vector<double>(5, pickNumber(1)));
    // Collected oldest first, the reverse of the order on the panel.
    std::vector<int> shown;
    for (int pick = 0; pick < 5; ++pick) {
        h->send(pick % 2 == 0 ? 2 : 6);
        // Read before the wait, because the card's back returns once the 600 ms are over.
        shown.push_back(card());
        (*h)->advance(600);
    }
    (*h)->advance(5000);
    // The next spin needs the take to be finished.
    ASSERT_EQ(h->status(), SlotGame::GS_IDLE);

    // 100 loses, which shows that the card of a lost pick enters the history too.
    h->spin(TWO, {pickNumber(100)});
    (*h)->advance(579);
    h->send(8);
    (*h)->advance(260);
    // The panel opens on the history of the first win.
    for (int i = 0; i < 5; ++i) {
        // An icon has no back, so card 0 is on frame 1 and the offset is 1, not the 2 of the large
        // card.
        EXPECT_EQ(h->frame(PANEL + "card_icon_" + std::to_string(i)),
                  shown[static_cast<std::size_t>(4 - i)] + 1);
    }
    h->send(6);
    shown.push_back(card());
    std::array<int, 6> newestFirst{};
    for (int i = 0; i < 6; ++i) {
        newestFirst[static_cast<std::size_t>(i)] = shown[static_cast<std::size_t>(5 - i)];
        EXPECT_EQ(h->frame(PANEL + "card_icon_" + std::to_string(i)),
                  newestFirst[static_cast<std::size_t>(i)] + 1);
    }
    // The record keeps plain card values without the frame offset; the sixth card fills its last
    // place.
    EXPECT_EQ(h->record().gambleIcons, newestFirst);
}

} // namespace
