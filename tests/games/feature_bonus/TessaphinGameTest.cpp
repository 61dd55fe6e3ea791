// Tessaphin's screen on the whole app: the book sequence of a first award with its waits and frames, the
// expansion of a free spin cell by cell and line by line, a retrigger that leaves the book alone, a pending
// series restored on entry, a line of books sounding as symbol 8's row, and a series played from the tile.
#include "games/feature_bonus/TessaphinGame.h"
#include "games/feature_bonus/TessaphinProperties.h"
#include "games/feature_bonus/TessaphinRules.h"
#include "games/nine_line/NineLineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Field = SlotRules::Field;
constexpr int ID = 18;
constexpr int B = TessaphinRules::BOOK;
constexpr std::int64_t LANDING_MS = vx::test::SlotGameHarness::LANDING_MS;
// The symbol clip's looks: marked ("f3") and shut out of the expansion ("f2").
constexpr int LOOK_SHUT = 22;
constexpr int LOOK_MARKED = 23;

// Books on reels 1, 4 and 5 and no line pay: the scatter's 2 × 9 alone.
const Field TRIGGER = fieldOf({{B, 0, 1}, {2, 3, 4}, {5, 6, 7}, {8, B, 0}, {1, 2, B}});
// Symbol 6 on reels 1, 3 and 5 in three rows, nothing else paying.
const Field SPREAD = fieldOf({{6, 0, 1}, {2, 3, 4}, {0, 1, 6}, {2, 3, 4}, {0, 6, 1}});
// Two books open line 1 before a 0: ten as books alone, not five as three 0s.
const Field TWO_BOOKS = fieldOf({{0, B, 1}, {2, B, 3}, {4, 0, 5}, {7, 8, 6}, {1, 2, 3}});

struct Harness : vx::test::NineLineHarness {
    // The credits are given in money units, not in game credits: at 10 units a credit, the default
    // 1000 buys 100 credits, and nine lines at a bet of 1 take 90 units.
    explicit Harness(std::int32_t credits = 1000) : NineLineHarness("Tessaphin", ID, credits) {}

    // The cast is unchecked and relies on record() being this game's record, as the harness is
    // built with its ID.
    TessaphinProperties& tessaphin() { return static_cast<TessaphinProperties&>(record()); }
    // Gives null when the child is not a MovieClip, so a test that dereferences the result depends
    // on the path being right.
    vx::ClipPtr clip(const std::string& child) const {
        return std::dynamic_pointer_cast<vx::MovieClip>(find(child));
    }
    vx::ClipPtr book() const { return clip("bonus_book_mc"); }
    // The look of a cell's symbol clip, and the symbol it shows.
    int look(int cell) const {
        // Cells are numbered reel by reel: cell 10 is 10 / 3 = reel index 3 and 10 % 3 = row 1,
        // the middle of the fourth reel. The look is the frame of the cell's first child, while
        // the frame of the cell clip itself tells the symbol.
        vx::ClipPtr cellMc = game()->getSlotMc(cell / 3, cell % 3);
        return std::dynamic_pointer_cast<vx::MovieClip>(cellMc->childAt(0))->currentFrame();
    }
    // Frames count from 1 and symbols from 0, so symbol 6 stands on frame 7.
    int shown(int cell) const { return game()->getSlotMc(cell / 3, cell % 3)->currentFrame() - 1; }
    bool isPlaying(const std::string& sound) const {
        const std::vector<std::string> list = playing();
        return std::find(list.begin(), list.end(), sound) != list.end();
    }
    // A series of `freeGames` with `freeGame` started, its symbol and its total, then the game opened.
    void openInSeries(int freeGames, int freeGame, int bonus, int paid) {
        // The record is filled before the game opens, because the pending series, its symbol and
        // its small book are shown on entry.
        holdSeries(freeGames, freeGame, paid);
        tessaphin().bonusSymbol = bonus;
        open();
        app->runPending();
    }
    // The next spin takes `field`; a first award then draws `bonus` from the platform source.
    void scriptSpinAwarding(const Field& field, int bonus) {
        scriptSpin(field);
        // Aims at the middle of the symbol's ninth of the range, away from rounding at its edges:
        // for 7 it is 7.5 / 9 = 0.833, which scales back to 7.5 and falls on index 7.
        app->runtime().random.push((bonus + 0.5) / 9);
    }
};

TEST(TessaphinGameBook, AFirstAwardLightsTheBooksOpensTheBookDrawsTheSymbolAndCarriesItToTheSmallBook) {
    Harness h;
    h.open();
    h.scriptSpinAwarding(TRIGGER, 7);
    h.send(7);
    h->advance(LANDING_MS);
    ASSERT_EQ(h.tessaphin().bonusSymbol, 7);
    EXPECT_EQ(h.record().paid(), 18) << "the trigger spin is paid without the symbol";
    EXPECT_EQ(h.text("win_action_type_txt"), "SCATTER PAYS");
    EXPECT_NE(h.look(0), LOOK_MARKED) << "a paid spin marks nothing";
    h->advance(743);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusInit"));
    // These are the books of TRIGGER: top of reel 1, middle of reel 4 (3 × 3 + 1) and bottom of
    // reel 5 (4 × 3 + 2).
    for (int cell : {0, 10, 14}) {
        EXPECT_EQ(h.look(cell), LOOK_MARKED) << "book " << cell << " lights up";
    }
    EXPECT_EQ(h.clip("background_mc/sep0_mc")->currentFrameLabel(), "f1");
    EXPECT_FALSE(h.visible("red_bonus_message_mc")) << "shown only at the prompt";

    // Stopping one millisecond short and then taking the last one pins the wait from both sides;
    // the same pattern is used for the other waits.
    h->advance(TessaphinGame::bookAnimationTimeout - 1);
    EXPECT_FALSE(h.visible("bonus_book_mc"));
    h->advance(1);
    ASSERT_TRUE(h.visible("bonus_book_mc"));
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusBookOpen"));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_AWARD);
    const vx::ClipPtr book = h.book();
    // advanceUntil returns the milliseconds it took, and a negative result means the limit of 5000
    // ran out first.
    ASSERT_GE(h.advanceUntil([&] { return !book->isPlaying(); }, 5000), 0);
    EXPECT_EQ(book->currentFrame(), TessaphinGame::bookOpenedFrame);
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusSymbolChange"));
    const vx::ClipPtr large = h.clip("bonus_book_mc/bonus_sym_mc");
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(large->isPlaying()) << "the symbols flicker";

    h->advance(TessaphinGame::symbolAnimationTimeout - 1);
    EXPECT_EQ(book->currentFrame(), TessaphinGame::bookOpenedFrame);
    h->advance(1);
    EXPECT_FALSE(h.isPlaying("SoundTPHBonusSymbolChange"));
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusStart"));
    // The book moves on from its opened frame while the last wait already runs, so it has to reach
    // its final frame within that wait.
    ASSERT_GE(h.advanceUntil([&] { return !book->isPlaying(); }, TessaphinGame::waitBonusTimeout - 1), 0);
    EXPECT_EQ(book->currentFrame(), book->totalFrames()) << "the small book stays";
    // The small book's clip has three frames for each symbol, starting at frame 1, so symbol 7
    // stands on frame 22.
    EXPECT_EQ(h.frame("bonus_book_mc/book_mc/bonus_sym_mc"), 1 + 3 * 7);
    EXPECT_EQ(h.text("bonus_book_mc/book_mc/book_txt"), "5 - 2000\n4 - 400\n3 - 40\n2 - 5\n");
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }, 2500), 0);
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
    EXPECT_EQ(h.frame("background_mc/top_mc"), h.clip("background_mc/top_mc")->totalFrames());
}

TEST(TessaphinGameBook, TheSymbolIsShownAfterItsWaitsFromTheAward) {
    // The waits add up: the books' 10500 ms, the opening to frame 50, the flicker's 4000 ms, then 2500 ms.
    Harness h;
    h.open();
    h.scriptSpinAwarding(TRIGGER, 2);
    h.send(7);
    // Jumps straight to the moment the book appears, so the time measured next is the opening
    // alone.
    h->advance(LANDING_MS + 743 + TessaphinGame::bookAnimationTimeout);
    const vx::ClipPtr book = h.book();
    const std::int64_t opening = h.advanceUntil([&] { return !book->isPlaying(); }, 5000);
    const std::int64_t frameMs = 1000 / h->loop().frameRate();
    // The opening takes one step fewer than the frame number, since the clip starts on frame 1.
    // The two frames of tolerance cover the integer division in frameMs and the grain of the
    // clock.
    EXPECT_NEAR(opening, (TessaphinGame::bookOpenedFrame - 1) * frameMs, 2 * frameMs);
    h->advance(TessaphinGame::symbolAnimationTimeout);
    // Unlike the small book's clip, the large one has a single frame for each symbol, so symbol 2
    // is on frame 3.
    EXPECT_EQ(h.frame("bonus_book_mc/bonus_sym_mc"), 2 + 1) << "the large symbol stops on the drawn one";
    EXPECT_GT(book->currentFrame(), TessaphinGame::bookOpenedFrame);
    // This wait counts from the moment the large symbol stops, not from the end of the book's
    // closing movement.
    h->advance(TessaphinGame::waitBonusTimeout - 1);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
}

TEST(TessaphinGameExpansion, FillsTheSymbolsReelsThenCountsItsPayLineByLine) {
    Harness h;
    h.openInSeries(10, 3, 6, 40);
    ASSERT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    h.scriptSpin(SPREAD);
    h.send(4);
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusBackground"));
    EXPECT_FALSE(h.isPlaying("SoundReeling"));
    h->advance(LANDING_MS);
    ASSERT_EQ(h.record().freeGame, 4);
    // Symbol 6 on three reels pays 30 on each of the nine lines: 40 + 270 = 310. The record holds
    // it all at the landing; the screen counts up to it afterwards.
    ASSERT_EQ(h.record().paid(), 40 + 30 * 9);
    // At once: the first cell of reel 1 filled, the other symbols shut out, the symbol's cells marked.
    EXPECT_FALSE(h.isPlaying("SoundTPHBonusBackground")) << "the expansion stops the music";
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusTransformSlot"));
    EXPECT_EQ(h.shown(1), 6);
    EXPECT_NE(h.shown(2), 6) << "not yet filled";
    EXPECT_EQ(h.look(0), LOOK_MARKED);
    EXPECT_EQ(h.look(3), LOOK_SHUT);
    // Three reels with one 6 each leave six cells to fill. The first, cell 1, was filled at the
    // landing, so five more steps finish the job.
    h->advance(5 * TessaphinGame::transformSlotTimeout);
    for (int cell : {0, 1, 2, 6, 7, 8, 12, 13, 14}) {
        EXPECT_EQ(h.shown(cell), 6) << cell;
    }
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    std::vector<std::string> wins;
    for (int line = 1; line <= 9; ++line) {
        h->advance(line == 1 ? TessaphinGame::transformSlotTimeout : TessaphinGame::transformedLineTimeout);
        EXPECT_EQ(h.text("win_action_type_txt"), "LINE PAYS");
        EXPECT_EQ(h.text("win_action_paid_txt"), "30");
        EXPECT_TRUE(h.isPlaying("SoundTPHBonusLineWin"));
        const vx::DisplayPtr marks = h.find("lines_win_mc");
        ASSERT_EQ(marks->numChildren(), 1u) << "one line's mark at a time";
        EXPECT_EQ(std::dynamic_pointer_cast<vx::MovieClip>(marks->childAt(0))->currentFrame(), line);
        wins.push_back(h.text("win_txt"));
        // The message counts the expansion alone, from 30 to 270, while win_txt starts from the 40
        // already won and runs from 70 to 310.
        EXPECT_EQ(h.messageText(), std::to_string(30 * line) + " CREDITS WON");
    }
    EXPECT_EQ(wins, (std::vector<std::string>{"WIN 70", "WIN 100", "WIN 130", "WIN 160", "WIN 190", "WIN 220",
                                              "WIN 250", "WIN 280", "WIN 310"}));
    // The ninth line stays for one interval and is then cleared; a second interval passes before
    // the next free spin.
    h->advance(TessaphinGame::transformedLineTimeout);
    EXPECT_EQ(h.text("win_action_type_txt"), "");
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusBackground")) << "the music starts again";
    EXPECT_EQ(h.record().freeGame, 4);
    // 6 × 400 + 10 × 300 = 5400 ms after the landing the next free spin starts.
    h->advance(TessaphinGame::transformedLineTimeout - 1);
    EXPECT_EQ(h.record().freeGame, 4);
    h->advance(1);
    EXPECT_EQ(h.record().freeGame, 5);
}

TEST(TessaphinGameExpansion, OneLinePlayedCountsLineOneOnce) {
    Harness h(300); // a bet of 1 on one line
    h.record().lines = 1;
    h.openInSeries(10, 3, 6, 0);
    h.scriptSpin(SPREAD);
    h.send(4);
    h->advance(LANDING_MS);
    // A single line played pays the 30 once, although the symbol still fills all three reels.
    EXPECT_EQ(h.record().paid(), 30);
    h->advance(6 * TessaphinGame::transformSlotTimeout);
    EXPECT_EQ(h.text("win_txt"), "WIN 30");
    // The first interval ends the display of the line and the second starts the next free spin, as
    // with nine lines.
    h->advance(2 * TessaphinGame::transformedLineTimeout);
    EXPECT_EQ(h.record().freeGame, 5) << "6 × 400 + 2 × 300 ms";
}

TEST(TessaphinGameExpansion, TheSymbolOnOneReelShowsNoExpansionButLandsMarked) {
    Harness one;
    one.openInSeries(10, 3, 6, 0);
    const Field single = fieldOf({{6, 0, 1}, {2, 3, 4}, {0, 1, 2}, {3, 4, 5}, {0, 2, 1}});
    one.scriptSpin(single);
    one.send(4);
    one->advance(LANDING_MS);
    EXPECT_EQ(one.look(0), LOOK_MARKED);
    EXPECT_EQ(one.text("win_action_type_txt"), "");
    // openInSeries left three spins started, the code began the fourth, and the fifth follows
    // within the landing itself because there is neither a win nor an expansion to show.
    EXPECT_EQ(one.record().freeGame, 5) << "the next free spin starts at once";
}

TEST(TessaphinGameSeries, ARetriggerShowsItsMessageWithoutTheBookAndKeepsTheSymbol) {
    Harness h;
    // Nine of ten free spins are started, so the next one is the last and the award has to prolong
    // a series about to end.
    h.openInSeries(10, 9, 3, 50);
    ASSERT_TRUE(h.visible("bonus_book_mc"));
    const vx::ClipPtr book = h.book();
    ASSERT_EQ(book->currentFrame(), book->totalFrames());
    // No number for a symbol is scripted here, since a retrigger keeps the symbol 3.
    h.scriptSpin(TRIGGER);
    h.send(7);
    h->advance(LANDING_MS);
    ASSERT_EQ(h.record().freeGames, 20);
    // The mark is set after the landing, so the counts below cover the retrigger alone. Counting
    // starts also catches a sound that has begun and already stopped, which isPlaying would miss.
    const std::size_t mark = h.soundMark();
    h->advance(743);
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_RETRIGGER);
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusStart"));
    h->advance(TessaphinGame::waitBonusTimeout - 1);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(h.countSince(mark, "start", "SoundTPHBonusInit"), 0);
    EXPECT_EQ(h.countSince(mark, "start", "SoundTPHBonusBookOpen"), 0);
    EXPECT_EQ(book->currentFrame(), book->totalFrames()) << "the small book stays";
    EXPECT_EQ(h.tessaphin().bonusSymbol, 3);
    h.scriptSpin(fieldOf({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}}));
    h.send(2);
    EXPECT_EQ(h.record().freeGame, 11) << "the series goes on past its tenth free spin";
}

TEST(TessaphinGameSeries, EnteringAPendingSeriesShowsTheFreeGamesLookAndTheSmallBookForTheBetChosen) {
    Harness h(100000); // 10000 credits choose a bet of 50 on nine lines
    h.openInSeries(10, 4, 8, 120);
    EXPECT_EQ(h.status(), SlotGame::GS_FREE_GAMES);
    EXPECT_EQ(h.frame("message_mc"), SlotGame::MF_FREE_GAMES);
    ASSERT_EQ(h.record().betPerLine, 50);
    ASSERT_TRUE(h.visible("bonus_book_mc"));
    EXPECT_EQ(h.book()->currentFrame(), h.book()->totalFrames());
    EXPECT_EQ(h.frame("bonus_book_mc/book_mc/bonus_sym_mc"), 1 + 3 * 8);
    // The amounts are the pays per line times the bet chosen on entry: 5000 × 50 = 250000 for five
    // and 10 × 50 = 500 for two.
    EXPECT_EQ(h.text("bonus_book_mc/book_mc/book_txt"), "5 - 250000\n4 - 50000\n3 - 5000\n2 - 500\n");
    // In the free games look each of these parts rests on its last frame; the series test below
    // finds two of them back on frame 1 after the end.
    for (const char* part : {"left_mc", "right_mc", "top_mc", "bottom_mc", "sep0_mc", "sep3_mc"}) {
        const vx::ClipPtr partMc = h.clip(std::string("background_mc/") + part);
        EXPECT_EQ(partMc->currentFrame(), partMc->totalFrames()) << part;
    }
    EXPECT_TRUE(h.visible("red_bonus_message_mc"));
}

TEST(TessaphinGameWin, ALineOfBooksAloneSoundsAsTheRowOfSymbolEight) {
    Harness h;
    h.open();
    h.scriptSpin(TWO_BOOKS);
    h.send(7);
    h->advance(LANDING_MS);
    EXPECT_EQ(h.record().paid(), 10);
    EXPECT_EQ(h.text("win_action_paid_txt"), "10");
    // The line is won by the book, but both its pay of 10 for two and its sound come from symbol
    // 8's row.
    EXPECT_TRUE(h.isPlaying("SoundWin0"));
    h->advance(578);
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY);
    h->advance(1);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
}

TEST(TessaphinGame, OpensFromItsTileAndPlaysASeriesToItsEnd) {
    Harness h;
    // Fourteen moves lead from the first tile to the fifteenth, hence the start at 1.
    for (int tile = 1; tile < 15; ++tile) {
        h.send(6); // the fifteenth tile of the lobby's order
    }
    h.send(0);
    ASSERT_NE(dynamic_cast<TessaphinGame*>(h.game()), nullptr);
    EXPECT_EQ(h.terminal().gameId, ID);
    EXPECT_FALSE(h.visible("bonus_book_mc"));
    h.scriptSpinAwarding(TRIGGER, 4);
    h.send(7);
    EXPECT_EQ(h.terminal().credits(), 1000 - 90);
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_FREE_GAMES; }, 30000), 0);
    // A retrigger among the free spins waits for a code again.
    for (int guard = 0; guard < 100000 && h.record().freeGames != 0; ++guard) {
        if (h.status() == SlotGame::GS_FREE_GAMES) {
            h.send(2);
        }
        h->advance(10);
    }
    ASSERT_EQ(h.record().freeGames, 0);
    // The symbol goes with the series, so the next first award starts from none.
    EXPECT_EQ(h.tessaphin().bonusSymbol, -1);
    EXPECT_TRUE(h.isPlaying("SoundTPHBonusEnd"));
    EXPECT_EQ(h.frame("main_bonus_message_mc/message_mc"), SlotGame::BONUS_MESSAGE_END);
    h->advance(TessaphinGame::waitHideBonusTimeout);
    EXPECT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_FALSE(h.visible("bonus_book_mc"));
    EXPECT_EQ(h.frame("background_mc/top_mc"), 1);
    EXPECT_EQ(h.frame("background_mc/sep2_mc"), 1);
    // The free spins are not scripted, so their wins are unknown; the trigger's 18 is the least
    // the total can be.
    EXPECT_GE(h.record().paid(), 18);
    h.send(7);
    // The code sent at the win screen leads back to idle, and the quiet spin may be scripted and
    // started only from there.
    ASSERT_GE(h.advanceUntil([&] { return h.status() == SlotGame::GS_IDLE; }, 60000), 0);
    const Field quiet = fieldOf({{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 1, 2}, {3, 4, 5}});
    h.scriptSpin(quiet);
    h.send(7);
    h->advance(LANDING_MS);
    ASSERT_EQ(h.record().slots, quiet);
    for (int cell = 0; cell < 15; ++cell) {
        // Frame 1 is the plain look, so neither the marked nor the shut-out look of the free spins
        // has stayed on a cell.
        EXPECT_EQ(h.look(cell), 1) << "the next paid spin marks no cell: " << cell;
    }
}

} // namespace
