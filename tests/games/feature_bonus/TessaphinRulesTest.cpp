// Tessaphin's rules: the book as wild and scatter on one line rule, the expanding symbol's term counted in
// the spin's win and in the candidate's value under the budget, the award that draws the symbol only after
// the trigger spin is paid, the retrigger that keeps it, the fallback field, the record and the small book's
// text.
#include "games/feature_bonus/TessaphinRules.h"
#include "games/feature_bonus/TessaphinProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Field = SlotRules::Field;
constexpr int B = TessaphinRules::BOOK;

const TessaphinRules& rules() {
    return TessaphinRules::instance();
}

// The pooled numbers of a spin that passes the forced-loss test and draws these cells.
std::vector<double> spinOfNumbers(std::vector<double> cells) {
    cells.insert(cells.begin(), 0.999);
    return cells;
}

// A record at a bet and lines, in a series or not.
struct Record : TessaphinProperties {
    Record(int freeGamesTotal, int bonus, int paidSoFar) : TessaphinProperties([this] { ++saves; }) {
        freeGames = freeGamesTotal;
        bonusSymbol = bonus;
        setPaid(paidSoFar);
        saves = 0;
    }
    int saves = 0;
};

TEST(TessaphinLines, TheBookStandsInAtFaceValueAndBooksAlonePayOnTheRowOfSymbolEight) {
    struct Case {
        std::vector<int> line;
        int pay, symbol, count;
    };
    const std::vector<Case> cases = {
        {{B, B, 2, 7, 7}, 10, B, 2},   {{B, B, B, 5, 5}, 750, 5, 5}, {{4, B, 4, 4, 1}, 40, 4, 4},
        {{B, B, B, B, B}, 5000, B, 5}, {{B, B, B, 0, 1}, 100, B, 3}, {{8, B, 8, 0, 1}, 100, 8, 3},
        {{0, 1, B, B, B}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = rules().lineWin(c.line);
        EXPECT_EQ(win.pay, c.pay) << ::testing::PrintToString(c.line);
        EXPECT_EQ(win.symbol, c.symbol) << ::testing::PrintToString(c.line);
        EXPECT_EQ(win.length, c.count) << ::testing::PrintToString(c.line);
    }
}

TEST(TessaphinWin, FiveBooksOnTheMiddleRowPayTheirLineTheScatterAndEveryLineTheyHelp) {
    // Line 1 is five books; lines 2, 4, 6 and 8 pay as books beside the fives.
    const Field field = fieldOf({{5, B, 1}, {5, B, 3}, {4, B, 6}, {6, B, 7}, {8, B, 0}});
    EXPECT_EQ(rules().getWin(field, 1), 5000 + 200);
    EXPECT_EQ(rules().getWin(field, 9), 5000 + 5 + 5 + 5 + 30 + 200 * 9);
}

TEST(TessaphinWin, BooksPayAsScatterFromThreeAndAwardTenFreeGames) {
    const Field two = fieldOf({{B, 0, 1}, {2, 3, 4}, {5, 6, 7}, {8, B, 0}, {1, 2, 3}});
    const Field three = fieldOf({{B, 0, 1}, {2, 3, 4}, {5, 6, 7}, {8, B, 0}, {1, 2, B}});
    EXPECT_EQ(rules().getWin(two, 9), 0);
    EXPECT_EQ(rules().freeGamesAward(two), 0);
    EXPECT_EQ(rules().getWin(three, 7), 2 * 7);
    EXPECT_EQ(rules().freeGamesAward(three), 10);
}

TEST(TessaphinWin, TheExpandingSymbolPaysForItsReelsOnEveryPlayedLineBesideItsOwnLinePays) {
    // Symbol 6 on reels 1, 3 and 5 in three different rows; no line pays.
    const Field spread = fieldOf({{6, 0, 1}, {2, 3, 4}, {0, 1, 6}, {2, 3, 4}, {0, 6, 1}});
    EXPECT_EQ(rules().getWin(spread, 5, -1), 0);
    EXPECT_EQ(rules().getWin(spread, 5, 6), 30 * 5);
    // Symbol 6 on reels 1 to 3 of line 1 pays its line as well.
    const Field run = fieldOf({{0, 6, 1}, {2, 6, 4}, {0, 6, 1}, {2, 3, 4}, {0, 1, 2}});
    EXPECT_EQ(rules().getWin(run, 5, 6), 30 + 30 * 5);
    struct Case {
        int bonus, reels, lines, term;
    };
    // On one reel nothing; on two only the symbols that pay two in a row.
    const std::vector<Case> cases = {{3, 2, 9, 0},      {0, 1, 9, 0},   {8, 1, 9, 0},       {5, 2, 3, 5 * 3},
                                     {8, 2, 9, 10 * 9}, {7, 4, 1, 400}, {8, 5, 9, 5000 * 9}};
    for (const Case& c : cases) {
        std::vector<int> others;
        for (int symbol = 0; symbol <= TessaphinRules::LAST_BONUS_SYMBOL; ++symbol) {
            if (symbol != c.bonus) {
                others.push_back(symbol);
            }
        }
        Field field;
        for (std::size_t reel = 0; reel < 5; ++reel) {
            field.push_back(static_cast<int>(reel) < c.reels ? c.bonus : others[0]);
            field.push_back(others[1 + reel % 3]);
            field.push_back(others[4 + reel % 3]);
        }
        ASSERT_EQ(TessaphinRules::cellsOf(field, c.bonus), c.reels);
        EXPECT_EQ(rules().expandingWin(field, c.lines, c.bonus), c.term) << c.bonus << " on " << c.reels;
    }
}

TEST(TessaphinOutcome, ACandidateIsValuedWithTheExpandingTermAndTheSeriesTotalAgainstTheBudget) {
    ScriptedRuntime rt;
    const Field spread = fieldOf({{6, 0, 1}, {2, 3, 4}, {0, 1, 6}, {2, 3, 4}, {0, 6, 1}});
    Record series(10, 6, 40);
    series.betPerLine = 2;
    series.lines = 5;
    EXPECT_EQ(rules().candidateValue(series, spread, 10), (40 + 2 * 30 * 5) * 10);
    // A budget one unit short refuses it; the fallback pays nothing, the expanding term included.
    const std::int64_t value = rules().candidateValue(series, spread, 10);
    std::vector<double> numbers{0.999};
    for (int i = 0; i < SlotRules::MAX_CANDIDATES; ++i) {
        const std::vector<double> cells = numbersForField(rules(), spread, 10);
        numbers.insert(numbers.end(), cells.begin(), cells.end());
    }
    rt.scriptPool(numbers);
    const SlotRules::Outcome refused = rules().decideOutcome(series, 88, static_cast<double>(value - 1), 10);
    EXPECT_TRUE(refused.budgetRefused);
    EXPECT_EQ(rules().getWin(series.slots, 9, 6), 0);
    EXPECT_EQ(series.paid(), 40);
    EXPECT_EQ(series.freeGames, 10);

    rt.scriptPool(spinOfNumbers(numbersForField(rules(), spread, 10)));
    rules().decideOutcome(series, 88, static_cast<double>(value), 10);
    EXPECT_EQ(series.slots, spread);
    EXPECT_EQ(series.paid(), 40 + 2 * 30 * 5);
}

TEST(TessaphinOutcome, TheTriggerSpinPaysWithoutASymbolWhichIsDrawnAfterwardsAndARetriggerKeepsIt) {
    ScriptedRuntime rt;
    // Three books and symbol 8 on two reels: with 8 expanding it would pay 10 per line more.
    const Field trigger = fieldOf({{B, 8, 1}, {2, 3, 8}, {0, B, 1}, {2, 3, 4}, {0, 1, B}});
    Record paid(0, -1, 0);
    paid.lines = 9;
    rt.scriptPool(spinOfNumbers(numbersForField(rules(), trigger)));
    rt.random.push(numberForIndex(8, 9)); // the symbol's draw, from the platform source
    rules().decideOutcome(paid, 88, 1e9, 10);
    EXPECT_EQ(paid.slots, trigger);
    EXPECT_EQ(paid.paid(), rules().getWin(trigger, 9)) << "valued without the symbol";
    EXPECT_EQ(paid.paid(), 2 * 9 + 10 + 5) << "the scatter, two eights on line 7, books and a 2 on line 8";
    EXPECT_EQ(paid.bonusSymbol, 8);
    EXPECT_EQ(paid.freeGames, 10);

    // A retrigger on the series' last free spin adds ten and keeps the symbol.
    paid.freeGame = 10;
    const int before = paid.paid();
    rt.scriptPool(spinOfNumbers(numbersForField(rules(), trigger, 10)));
    rt.random.push(numberForIndex(2, 9));
    rules().decideOutcome(paid, 88, 1e9, 10);
    EXPECT_EQ(paid.freeGames, 20);
    EXPECT_EQ(paid.bonusSymbol, 8);
    EXPECT_EQ(paid.paid(), before + rules().getWin(trigger, 9, 8));
}

TEST(TessaphinOutcome, AFreeSpinNeverMeetsTheForcedLoss) {
    ScriptedRuntime rt;
    const Field spread = fieldOf({{6, 0, 1}, {2, 3, 4}, {0, 1, 6}, {2, 3, 4}, {0, 6, 1}});
    Record series(10, 6, 0);
    std::vector<double> numbers{0.0};
    const std::vector<double> cells = numbersForField(rules(), spread, 10);
    numbers.insert(numbers.end(), cells.begin(), cells.end());
    rt.scriptPool(numbers);
    const SlotRules::Outcome outcome = rules().decideOutcome(series, 88, 1e9, 10);
    EXPECT_FALSE(outcome.forcedLoss);
    EXPECT_EQ(series.slots, spread);
}

// One spin's result and how it was reached, with every state of the record that the outcome touches.
struct DecidedSpin {
    Field slots;
    int paid = 0;
    int freeGames = 0;
    int bonusSymbol = -1;
    int saves = 0;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    bool operator==(const DecidedSpin&) const = default;
};

// Each series with another expanding symbol, which goes at its end.
PlayedOutcomes<DecidedSpin> playSpins(bool stepwise) {
    OutcomeSchedule schedule;
    schedule.seed = 11;
    return playOutcomes(
        rules(), stepwise, schedule, [] { return Record(0, TessaphinRules::NO_BONUS, 0); },
        [](const Record& game, const SlotRules::Outcome& outcome, bool) {
            return DecidedSpin{game.slots,
                               game.paid(),
                               game.freeGames,
                               game.bonusSymbol,
                               game.saves,
                               outcome.forcedLoss,
                               outcome.candidates,
                               outcome.budgetRefused,
                               rules().topSlotIndex()};
        },
        [](Record& game, int spin, bool starts) {
            game.bonusSymbol =
                starts ? spin / 100 % (TessaphinRules::LAST_BONUS_SYMBOL + 1) : TessaphinRules::NO_BONUS;
        },
        [](Record&, int) {});
}

TEST(TessaphinOutcome, DecidesAsTheVirtualStepsDoWithTheSameNumbers) {
    const PlayedOutcomes<DecidedSpin> expected = playSpins(true);
    const PlayedOutcomes<DecidedSpin> decided = playSpins(false);
    expectSameOutcomes(decided, expected);
    int series = 0;
    int refused = 0;
    for (const DecidedSpin& spin : expected.spins) {
        series += spin.freeGames > 0 ? 1 : 0;
        refused += spin.budgetRefused ? 1 : 0;
    }
    // The run meets free spins and losing fields drawn after refused candidates.
    EXPECT_GT(series, 50);
    EXPECT_GT(refused, 3);
}

TEST(TessaphinRecord, StartsWithoutASymbolOnALosingFieldAndSavesOnlyAChangedWin) {
    ScriptedRuntime rt;
    int saves = 0;
    TessaphinProperties record([&saves] { ++saves; });
    EXPECT_EQ(record.bonusSymbol, -1);
    EXPECT_EQ(record.lines, 9);
    EXPECT_EQ(record.freeGames, 0);
    EXPECT_EQ(rules().getWin(record.slots, 9), 0);
    EXPECT_LT(rules().scatterCount(record.slots), 3);
    record.setPaid(0);
    EXPECT_EQ(saves, 0);
    record.setPaid(5);
    EXPECT_EQ(saves, 1);
}

TEST(TessaphinSmallBook, ListsThePaysPerLineAtTheBetFromFiveDown) {
    EXPECT_EQ(rules().getBonusSymbolPaymentsText(8, 2), "5 - 10000\n4 - 2000\n3 - 200\n2 - 20\n");
    EXPECT_EQ(rules().getBonusSymbolPaymentsText(0, 1), "5 - 100\n4 - 25\n3 - 5\n");
    EXPECT_EQ(rules().getBonusSymbolPaymentsText(-1, 1), "");
}

} // namespace
