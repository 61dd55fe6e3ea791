// Game id 14 without its screen: the strip and its free-games entries, its lines with the bonus symbol as
// the wild in free spins, and the outcome with its multiplier and its award, which restarts a series at 1
// of 10.
#include "games/odd_reel/OstrevanRules.h"
#include "games/odd_reel/OstrevanProperties.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int WILD = 8;
constexpr int BONUS = 9;

const OstrevanRules& rules() {
    return OstrevanRules::instance();
}

// No line pays in either mode: reels 1 and 2 share no symbol and hold neither wild nor bonus symbol.
const SlotRules::Field QUIET = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6};

SlotRules::Field withBonusOn(std::vector<int> reels, SlotRules::Field field = QUIET) {
    for (int reel : reels) {
        field[static_cast<std::size_t>(reel * 3 + 2)] = BONUS;
    }
    return field;
}

TEST(OstrevanStrip, HoldsEverySymbolByWeightAndSevenBonusEntriesOnlyFreeSpinsReach) {
    const std::vector<int>& strip = rules().strip();
    ASSERT_EQ(strip.size(), 130u);
    const std::vector<int> first = {0, 20, 40, 58, 76, 91, 99, 106, 111, 116};
    for (int symbol = 0; symbol < 10; ++symbol) {
        const auto begin = std::find(strip.begin(), strip.end(), symbol) - strip.begin();
        EXPECT_EQ(begin, first[static_cast<std::size_t>(symbol)]) << symbol;
    }
    EXPECT_EQ(std::count(strip.begin(), strip.end(), BONUS), 14);
    EXPECT_EQ(130 - rules().stripCut(0), 123) << "the base game";
    EXPECT_EQ(130 - rules().stripCut(10), 130) << "free games";
}

TEST(OstrevanLines, WildsSubstituteWithoutDoublingAndTheBonusSymbolIsAWildOnlyInFreeSpins) {
    struct Case {
        std::vector<int> line;
        bool free;
        int pay;
        int symbol;
        int count;
    };
    const std::vector<Case> cases = {
        {{WILD, WILD, 7, 7, 7}, false, 2000, 7, 5},
        {{WILD, WILD, WILD, WILD, 0}, false, 1000, WILD, 4},
        {{WILD, WILD, 5, 1, 2}, false, 20, 5, 3},
        {{WILD, WILD, 4, 1, 2}, false, 10, 4, 3},
        {{5, WILD, 5, 0, 1}, false, 20, 5, 3},
        {{5, 5, BONUS, 5, 5}, false, 5, 5, 2},
        {{5, 5, BONUS, 5, 5}, true, 400, 5, 5},
        {{BONUS, WILD, BONUS, WILD, BONUS}, false, 0, -1, 0},
        {{BONUS, WILD, BONUS, WILD, BONUS}, true, 5000, WILD, 5},
        {{WILD, WILD, BONUS, 1, 1}, false, 10, WILD, 2},
        {{WILD, WILD, BONUS, 1, 1}, true, 100, 1, 5},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = rules().spinLineWin(c.line, c.free);
        EXPECT_EQ(win, (SlotRules::LineWin{c.pay, c.symbol, c.count}))
            << ::testing::PrintToString(c.line) << (c.free ? " free" : " base");
    }
}

TEST(OstrevanLines, TheBonusSymbolPaysNothingByItselfAnywhere) {
    const SlotRules::Field field = withBonusOn({0, 2, 4});
    EXPECT_EQ(rules().spinWin(field, 9, false), 0);
    EXPECT_EQ(rules().fieldWin(field, 9), 0);
    EXPECT_EQ(rules().freeGamesAward(field), 10);
}

TEST(OstrevanRecord, StartsAtTheFirstMultiplierWithNoFreeSpinsOnALosingField) {
    ScriptedRuntime scripted;
    const OstrevanProperties record({});
    EXPECT_EQ(record.freeGamesMulti, 2);
    EXPECT_EQ(record.freeGamesTotal, 0);
    EXPECT_EQ(record.lines, 9);
    EXPECT_EQ(record.betPerLine, 1);
    EXPECT_TRUE(rules().isNullField(record.slots));
}

// Three of symbol 7 on line 1 (the middle row): 50 bets per line.
SlotRules::Field threeSevens(std::vector<int> bonusReels = {}) {
    return withBonusOn(std::move(bonusReels), {0, 7, 1, 2, 7, 3, 4, 7, 5, 6, 0, 1, 2, 3, 4});
}

struct Outcome {
    ScriptedRuntime scripted;
    OstrevanProperties record{{}};

    // Decides a spin whose first candidate is `field`, under `maxWin` units at 88 per cent.
    void spin(const SlotRules::Field& field, double maxWin = 1e9) {
        std::vector<double> numbers{0.999};
        const std::vector<double> cells = numbersForField(rules(), field, record.freeGames);
        numbers.insert(numbers.end(), cells.begin(), cells.end());
        scripted.scriptPool(numbers);
        rules().decideOutcome(record, 88, maxWin, 10);
    }
};

TEST(OstrevanOutcome, AnAwardFromTheBaseGameOpensTenFreeGamesAtTwoAndIsPaidOnce) {
    Outcome o;
    o.record.freeGamesMulti = 5; // left from an earlier series
    o.spin(threeSevens({0, 2, 4}));
    EXPECT_EQ(o.record.slots, threeSevens({0, 2, 4}));
    EXPECT_EQ(o.record.paid(), 50);
    EXPECT_EQ(o.record.freeGames, 10);
    EXPECT_EQ(o.record.freeGame, 0);
    EXPECT_EQ(o.record.freeGamesMulti, 2);
}

TEST(OstrevanOutcome, AnAwardInASeriesRestartsItAtOneOfTenWithTheMultiplierOneHigher) {
    Outcome o;
    o.record.freeGames = 10;
    o.record.freeGame = 7;
    o.record.freeGamesTotal = 7;
    o.record.setPaid(100);
    o.spin(threeSevens({0, 2, 4}));
    // With the bonus symbols as wilds the field also pays 5 on lines 3 and 5: 60 bets per line.
    EXPECT_EQ(o.record.paid(), 100 + 2 * 60) << "the awarding spin at the multiplier before the award";
    EXPECT_EQ(o.record.freeGames, 10);
    EXPECT_EQ(o.record.freeGame, 0);
    EXPECT_EQ(o.record.freeGamesMulti, 3);
    EXPECT_EQ(o.record.freeGamesTotal, 7) << "the total is the screen's to count";

    o.record.freeGame = 10; // the last free game of the restarted series awards again
    o.spin(withBonusOn({0, 2, 4}));
    EXPECT_EQ(o.record.freeGames, 10);
    EXPECT_EQ(o.record.freeGame, 0);
    EXPECT_EQ(o.record.freeGamesMulti, 4) << "no upper limit";
}

TEST(OstrevanOutcome, AFreeSpinIsValuedAndPaidAtTheMultiplierWithTheBonusSymbolAsTheWild) {
    Outcome o;
    o.record.freeGames = 10;
    o.record.freeGame = 1;
    o.record.freeGamesMulti = 3;
    o.record.setPaid(40);
    // Five of symbol 5 on line 1 through the bonus symbol on reel 3: 400 bets per line, 1200 at ×3.
    const SlotRules::Field field = {0, 5, 1, 2, 5, 3, 4, BONUS, 6, 7, 5, 0, 1, 5, 2};
    o.spin(field, (40 + 1200) * 10);
    EXPECT_EQ(o.record.slots, field) << "the series' win and the multiplied draw just fit";
    EXPECT_EQ(o.record.paid(), 1240);

    o.record.setPaid(40);
    o.spin(field, (40 + 1200) * 10 - 1);
    EXPECT_NE(o.record.slots, field) << "one unit less refuses it";
    EXPECT_LT(o.record.paid(), 1240);
}

TEST(OstrevanOutcome, WithNoBudgetABaseSpinStillAwardsFreeGamesWithoutAWin) {
    Outcome o;
    o.spin(withBonusOn({0, 2, 4}), 0);
    EXPECT_EQ(o.record.paid(), 0);
    EXPECT_EQ(o.record.freeGames, 10);
    EXPECT_EQ(o.record.slots, withBonusOn({0, 2, 4}));
}

} // namespace
