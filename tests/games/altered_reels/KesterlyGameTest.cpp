// Kesterly's screen: its record and pages, the wild parts' win segments, and a free-games series in its own
// look with a retrigger on its last spin.
#include "games/altered_reels/KesterlyHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace kesterly;

namespace {

// Plays the screen headlessly and reads back its texts, clip frames, sounds and status. A typical
// test prepares the record or opens the game, scripts the fields of the coming spins, sends a key
// code and advances virtual time until a condition holds. Fields must be scripted before the key
// that starts their spin. The record has the outcome as soon as that key is sent, while the reels
// and texts catch up as time passes, so many checks depend on the moment at which they are made.
constexpr int W = WILD;

// Returns the frame shared by the eight background parts, or -1 as soon as one differs from the
// part before it. Zero means that no part has been read yet, so the first one is accepted whatever
// it shows.
int look(const KesterlyHarness& h) {
    int frame = 0;
    for (const std::string part : {"top_mc", "left_mc", "right_mc", "bottom_mc", "separator_1_mc",
                                   "separator_2_mc", "separator_3_mc", "separator_4_mc"}) {
        const int partFrame = h.frame("background_mc/" + part);
        if (frame != 0 && partFrame != frame) {
            return -1; // the parts disagree
        }
        frame = partFrame;
    }
    return frame;
}

std::string seriesWin(const KesterlyHarness& h) {
    return h.text("background_mc/top_mc/win_txt");
}

} // namespace

TEST(KesterlyGame, ANewRecordStartsOnALosingFieldAndEntersThePaidLook) {
    KesterlyHarness h(4000);
    const GameProperties& record = h.record();
    EXPECT_EQ(record.lines, 9);
    EXPECT_EQ(record.betPerLine, 1);
    EXPECT_TRUE(record.isTaken);
    EXPECT_EQ(record.freeGames, 0);
    EXPECT_EQ(record.paid(), 0);
    EXPECT_EQ(KesterlyGame::getWin(record.slots, 9), 0);
    // The cards of a new record must already be in the range 0 to 3, before any gamble has been
    // played.
    for (const int card : record.gambleIcons) {
        EXPECT_TRUE(card >= 0 && card <= 3);
    }
    h.open();
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
    EXPECT_EQ(look(h), KesterlyGame::PAID_LOOK);
}

TEST(KesterlyGame, EnteringWithFreeGamesPendingShowsTheirLookAndTheSeriesWin) {
    KesterlyHarness h(4000);
    // Seven of twenty games are played, so the series still has thirteen to go, and the 130
    // credits are not yet taken. The record must be set before the screen opens, since the look
    // and status are checked right after entry.
    h.record().freeGames = 20;
    h.record().freeGame = 7;
    h.record().setPaid(130);
    h.record().isTaken = false;
    h.open();
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(look(h), KesterlyGame::FREE_GAMES_LOOK);
    EXPECT_EQ(seriesWin(h), "130");
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
}

TEST(KesterlyGame, ThePayTableShowsEveryRowAtTheBetWithoutDoubledPays) {
    KesterlyHarness h(4000); // 400 credits: bet 2 on 9 lines
    h.open();
    ASSERT_EQ(h.record().betPerLine, 2);
    h.send(1);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_INFO; }));
    const vx::DisplayPtr page = h.find("pay_table_layer_mc")->children().back();
    // At bet 2 on 9 lines the stake is 18 credits. The rows of symbol 12 multiply that whole stake
    // (5 × 18 = 90 for three), while the others shown multiply the bet per line (5000 × 2 = 10000
    // for five of symbol 11).
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"slot_11_2_txt", "10"},    {"slot_11_3_txt", "200"},  {"slot_11_4_txt", "1000"},
        {"slot_11_5_txt", "10000"}, {"slot_12_2_txt", "36"},   {"slot_12_3_txt", "90"},
        {"slot_12_4_txt", "360"},   {"slot_12_5_txt", "9000"}, {"slot_0_2_txt", "4"},
        {"slot_8_5_txt", "2000"},
    };
    // Walks the page's display tree with an explicit stack and gathers the text fields by name, so
    // the test does not depend on how deeply a field is nested.
    std::vector<vx::DisplayPtr> open{page};
    std::vector<std::string> doubled;
    std::map<std::string, std::string> texts;
    while (!open.empty()) {
        const vx::DisplayPtr next = open.back();
        open.pop_back();
        if (auto field = std::dynamic_pointer_cast<vx::TextField>(next)) {
            texts[next->name] = field->text();
        }
        if (next->name.find("_double_txt") != std::string::npos) {
            doubled.push_back(next->name);
        }
        open.insert(open.end(), next->children().begin(), next->children().end());
    }
    for (const auto& [name, text] : shown) {
        // A name that was not found is inserted here with an empty text and so fails the
        // comparison. The absence check below still holds, because its name is not among those
        // looked up.
        EXPECT_EQ(texts[name], text) << name;
    }
    EXPECT_TRUE(doubled.empty());
    EXPECT_EQ(texts.count("slot_9_2_txt"), 0u) << "two of symbol 9 pay nothing";
}

TEST(KesterlyGame, WinningWildPartsPlayTheirOwnSegments) {
    struct Case {
        std::string name;
        SlotRules::Field field;
        std::vector<std::pair<int, std::string>> cells; // cell, label its figure plays
    };
    // A part at position p, counted from 0 at the block's lowest cell, rests on f(1 + 2p), plays
    // f(2 + 2p) when it wins without the whole block, and f(7 + p) when all three parts win. The
    // top part, p = 2, thus shows f5, f6 or f9. A lone wild in the top row is the block's lowest
    // part and plays f2; one in the bottom row is its top part and plays f6.
    const std::vector<Case> cases = {
        {"whole wild column, every cell wins",
         {W, W, W, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {{0, "f9"}, {1, "f8"}, {2, "f7"}}},
        {"whole wild column, top and middle win",
         {W, W, W, 1, 2, 3, 1, 2, 5, 4, 7, 6, 7, 8, 9},
         {{0, "f6"}, {1, "f4"}, {2, "f1"}}},
        {"whole wild column, middle and bottom win",
         {W, W, W, 1, 2, 3, 5, 2, 3, 4, 7, 6, 7, 8, 9},
         {{0, "f5"}, {1, "f4"}, {2, "f2"}}},
        {"lone wild in the top row", {W, 4, 5, 1, 2, 3, 1, 6, 7, 4, 8, 9, 5, 6, 8}, {{0, "f2"}}},
        {"lone wild in the bottom row", {4, 5, W, 1, 2, 3, 7, 6, 3, 4, 8, 9, 5, 6, 8}, {{2, "f6"}}},
    };
    for (const Case& c : cases) {
        KesterlyHarness h(4000);
        h.open();
        h.scriptSpin(c.field);
        h.send(7);
        ASSERT_TRUE(h.runUntil([&] { return !h.scrolling(); })) << c.name;
        for (const auto& [cell, label] : c.cells) {
            // Cells are stored reel by reel with three rows each, so cell 2 is reel 0, row 2.
            const vx::ClipPtr clip = h.game()->getSlotMc(cell / 3, cell % 3);
            EXPECT_EQ(KesterlyHarness::wildLabel(clip), label) << c.name << ", cell " << cell;
        }
    }
}

// A field whose only win is line 1, the middle row (no wild: a lone wild never stands there).
SlotRules::Field middleRow(const std::vector<int>& row) {
    // The zeros in the middle of each group of three are placeholders that the loop overwrites;
    // the top and bottom rows never have equal neighbours.
    SlotRules::Field field = {1, 0, 2, 3, 0, 4, 5, 0, 7, 1, 0, 2, 3, 0, 4};
    for (std::size_t reel = 0; reel < 5; ++reel) {
        field[reel * 3 + 1] = row[reel];
    }
    return field;
}

TEST(KesterlyGame, AWinActionRingsFromOneHundredCreditsBeforeItsCombinationSound) {
    struct Case {
        SlotRules::Field field;
        std::int32_t credits; // 2000 units: bet 1; 4000: bet 2
        std::string win;      // of the first action
        std::vector<std::string> sounds;
        std::int64_t durationMs;
    };
    // The duration is the ring's length plus the combination sound's, as the two play one after
    // the other: a win of 100 takes 1136 + 1718 = 2854 ms. The 25 credit win has no ring and takes
    // only its own 743 ms.
    const std::vector<Case> cases = {
        {middleRow({9, 9, 9, 5, 8}), 2000, "25", {"SoundWin1"}, 743},
        {middleRow({6, 6, 6, 6, 8}), 2000, "100", {"SoundRing0", "SoundWin2"}, 1136 + 1718},
        {middleRow({8, 8, 8, 8, 8}), 2000, "1000", {"SoundRing1", "SoundWin3"}, 2591 + 4330},
        {middleRow({10, 10, 10, 10, 10}), 4000, "10000", {"SoundRing2", "SoundWin3"}, 3569 + 4330},
        // Five wilds in the middle row, and again in the bottom row: five of a kind like any other.
        {{1, W, W, 2, W, W, 3, W, W, 4, W, W, 5, W, W},
         2000,
         "5000",
         {"SoundRing1", "SoundWin3"},
         2591 + 4330},
    };
    for (const Case& c : cases) {
        KesterlyHarness h(c.credits);
        h.open();
        // The largest win here, 10000 credits, is 100000 units, so the budget is set above it
        // before the spin is decided.
        h.terminal().setMaxWin(250000);
        h.scriptSpin(c.field);
        h.send(7);
        std::size_t mark = 0;
        ASSERT_TRUE(h.runUntil([&] {
            // The mark moves along while the reels scroll and stays where it was before the step
            // that stopped them. Sounds started within that last step are therefore counted, and
            // the earlier reel sounds are not.
            mark = h.scrolling() ? h.soundMark() : mark;
            return !h.scrolling();
        }));
        EXPECT_EQ(h.text("win_action_paid_txt"), c.win);
        h->advance(c.durationMs - 1);
        std::vector<std::string> sounds;
        for (const std::string& sound : h.startedSince(mark)) {
            sounds.push_back(sound);
        }
        EXPECT_EQ(sounds, c.sounds) << c.win;
        // The field with five wilds has further winning lines, so the screen goes on to another
        // action when the first one ends. Only the single wins can be checked for turning to
        // GS_WIN at exactly the last millisecond.
        if (c.win != "5000") {
            EXPECT_EQ(h.status(), SlotGame::GS_BUSY) << c.win;
            h->advance(1);
            EXPECT_EQ(h.status(), SlotGame::GS_WIN) << c.win;
        }
    }
}

TEST(KesterlyGame, AFreeGamesSeriesRunsInItsLookAndRetriggersOnItsLastSpin) {
    KesterlyHarness h(4000); // bet 2 on 9 lines
    h.open();
    // The trigger spin pays its scatters once, in the paid look.
    h.scriptSpin(withScatters({0, 1, 2}));
    h.send(7);
    EXPECT_EQ(h.record().freeGames, 20);
    // Three scatters pay 5 times the stake of 18 credits. The record shows this before the reels
    // have landed.
    EXPECT_EQ(h.record().paid(), 90);
    ASSERT_TRUE(h.runUntil([&] { return !h.scrolling(); }));
    EXPECT_EQ(h.text("win_action_paid_txt"), "90");
    EXPECT_EQ(look(h), KesterlyGame::PAID_LOOK);
    ASSERT_TRUE(h.runUntil([&] { return h.input().ctrlBlocking().count("KesterlyBonus") > 0; }));
    EXPECT_EQ(look(h), KesterlyGame::FREE_GAMES_LOOK);
    EXPECT_EQ(seriesWin(h), "90");
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 1);
    EXPECT_EQ(h.frame("message_mc"), 7);
    // The message may have started up to one 40 ms step before it was noticed, so the wait is
    // shortened by that step to stay inside its 7500 ms.
    h->advance(7500 - 40);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }));

    // Free spins pay four times: three lines of 2, 5 and 5 bets (16, 40 and 40 credits), then quiet spins
    // that start one another, and three scatters on the twentieth.
    const SlotRules::Field threeLines = {10, 0, 3, 10, 0, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6};
    // One winning spin, 18 quiet ones and the retrigger make up the twenty free games already
    // granted.
    std::vector<SlotRules::Field> spins = {threeLines};
    spins.insert(spins.end(), 18, quietField());
    spins.push_back(withScatters({0, 1, 2}));
    h.scriptSpins(spins, 20);
    h.send(0); // any code starts the next free spin
    EXPECT_EQ(h.text("message_mc/message_txt"), "1 OF 20 FREE GAMES");
    // The whole win is booked at once: 90 from the trigger plus 16 + 40 + 40. The series text only
    // climbs to it line by line below.
    EXPECT_EQ(h.record().paid(), 186);
    ASSERT_TRUE(h.runUntil([&] { return !h.scrolling(); }));
    std::vector<std::string> climbing = {seriesWin(h)};
    std::vector<std::string> winTexts = {h.text("win_txt")};
    // The limit of 500 steps, 20 seconds of virtual time, ends the loop if the text stops
    // climbing; the comparison then fails on the missing entries.
    for (int step = 0; step < 500 && climbing.size() < 3; ++step) {
        h->advance(40);
        if (seriesWin(h) != climbing.back()) {
            climbing.push_back(seriesWin(h));
            winTexts.push_back(h.text("win_txt"));
        }
    }
    EXPECT_EQ(climbing, (std::vector<std::string>{"106", "146", "186"}));
    EXPECT_EQ(winTexts, (std::vector<std::string>{"WIN 106", "WIN 146", "WIN 186"}));

    ASSERT_TRUE(h.runUntil([&] { return h.record().freeGame == 2; }));
    // No key is sent between these two waits, so reaching game 3 shows that the quiet second spin
    // started it by itself.
    ASSERT_TRUE(h.runUntil([&] { return h.record().freeGame == 3; }));
    EXPECT_EQ(seriesWin(h), "186") << "a free spin without a win starts the next and keeps the series win";

    // The twentieth spin retriggers: 45 bets × 2 × 4 more, and 20 more free games after the message.
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }));
    EXPECT_EQ(h.record().freeGame, 20);
    EXPECT_EQ(h.record().freeGames, 40);
    // 186 credits so far plus the retrigger's 5 × 18 × 4 = 360.
    EXPECT_EQ(h.record().paid(), 546);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 3);
    EXPECT_EQ(look(h), KesterlyGame::FREE_GAMES_LOOK);
    h.scriptSpins(std::vector<SlotRules::Field>(20, quietField()), 40);
    h.send(5);
    EXPECT_EQ(h.text("message_mc/message_txt"), "21 OF 40 FREE GAMES");

    // The end message shows the whole series and its free games for 2000 ms; then its win waits.
    ASSERT_TRUE(h.runUntil([&] { return h.input().ctrlBlocking().count("KesterlyBonus") > 0; }));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), 2);
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/line_2_txt"), "546");
    EXPECT_EQ(h.text("main_bonus_message_mc/message_mc/line_3_txt"), "40");
    // The record's count is already cleared while the message still shows 40, so the text cannot
    // be read from the record at this point.
    EXPECT_EQ(h.record().freeGames, 0);
    EXPECT_FALSE(h.visible("red_bonus_message_mc"));
    h->advance(2000 - 40);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_WIN; }));
    EXPECT_EQ(look(h), KesterlyGame::PAID_LOOK);
    EXPECT_EQ(h.frame("message_mc"), 4);
    EXPECT_EQ(h.text("message_mc/multi_txt"), "5");
    // Read before the key that takes the win, so that the difference is the win alone: 546 credits
    // at 10 units each are 5460.
    const std::int32_t credits = h.terminal().credits();
    h.send(7);
    ASSERT_TRUE(h.runUntil([&] { return h.status() == SlotGame::GS_IDLE; }));
    EXPECT_EQ(h.terminal().credits(), credits + 5460);
}

TEST(KesterlyGame, OpensFromItsTileAndPlays) {
    KesterlyHarness h(4000);
    auto* lobby = dynamic_cast<GameSelectorMc*>(h->page().get());
    ASSERT_NE(lobby, nullptr);
    // Moves through the lobby until the game's tile is selected; the bound makes the test fail
    // instead of looping forever if the tile is never reached.
    for (int presses = 0; lobby->currentGame() != GAME_ID; ++presses) {
        ASSERT_LT(presses, 22);
        ASSERT_TRUE(h->press(6));
    }
    ASSERT_TRUE(h->press(0));
    ASSERT_NE(h.game(), nullptr);
    ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
    const std::int32_t credits = h.terminal().credits();
    ASSERT_TRUE(h->press(7));
    // The stake in units: bet 2 × 9 lines × 10.
    EXPECT_EQ(h.terminal().credits(), credits - 180);
    ASSERT_TRUE(h.runUntil([&] { return h.status() != SlotGame::GS_BUSY; }));
}
