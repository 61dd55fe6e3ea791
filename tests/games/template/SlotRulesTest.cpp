// The template's line and scatter valuation and its outcome draw under the win budget, on the reference game.
#include "games/template/SlotRules.h"

#include "games/classic/CrimblyRules.h"
#include "games/nine_line/MariviqueProperties.h"
#include "games/nine_line/MariviqueRules.h"
#include "games/odd_reel/OddReelBonus.h"
#include "games/template/GameProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

void PrintTo(const SlotRules::LineWin& w, std::ostream* os) {
    *os << "{pay " << w.pay << ", symbol " << w.symbol << ", length " << w.length << "}";
}

namespace {

using Field = SlotRules::Field;
constexpr int W = 11; // wild
constexpr int X = 12; // scatter

const MariviqueRules& rules() {
    return MariviqueRules::instance();
}

// A record with plain starting values and a save counter, so a test sets only what it needs.
struct TestRecord : GameProperties {
    explicit TestRecord(std::function<void()> onSave = {})
        : GameProperties(std::move(onSave), 1, Field(15, 0)) {}
};

// No line pays: reels 1 and 2 share no symbol and hold no wild.
const Field LOSING = fieldOf({{1, 2, 3}, {4, 5, 6}, {7, 8, 0}, {9, 10, 1}, {2, 3, 4}});
// Line 1 (the middle row) is 4, 4, 4, 1, 2: three of symbol 4, 10 bets per line; nothing else pays on line 1.
const Field TEN_ON_LINE_ONE = fieldOf({{0, 4, 1}, {2, 4, 3}, {5, 4, 6}, {7, 1, 8}, {9, 2, 10}});
// Three scatters on reels 1 to 3 and no line win: 5 total bets.
const Field THREE_SCATTERS = fieldOf({{X, 1, 2}, {3, X, 5}, {6, 7, X}, {0, 8, 9}, {1, 2, 3}});
// The middle row is all wilds: far above any small budget.
const Field ALL_WILD_LINE = fieldOf({{9, W, 10}, {9, W, 10}, {9, W, 10}, {9, W, 10}, {9, W, 10}});

TEST(SlotRulesLineWin, PaysTheBestRunFromTheLeftWithTheWildDoublingOnce) {
    struct Case {
        std::vector<int> line;
        SlotRules::LineWin expected;
    };
    const std::vector<Case> cases = {
        {{8, 8, 8, 5, 2}, {20, 8, 3}},   // three of a kind
        {{W, 8, 8, 8, 8}, {800, 8, 5}},  // a leading wild doubles too
        {{W, W, W, W, W}, {9000, W, 5}}, // all wilds: the wild's row, undoubled
        {{W, W, W, W, 1}, {2500, W, 4}}, // four wilds beat five of symbol 1 doubled (200)
        {{W, W, W, 1, 1}, {250, W, 3}},  // three wilds beat five of symbol 1 doubled (200)
        {{W, W, 0, 0, 0}, {200, 0, 5}},  // ties go to the longer run, and five doubled wins
        {{W, W, W, 9, 9}, {1500, 9, 5}}, // 250 ties four of 9 doubled; five doubled wins
        {{9, 9, W, 3, 4}, {50, 9, 3}},   // a wild inside doubles
        {{0, W, 5, 6, 7}, {4, 0, 2}},    // two of symbol 0 doubled
        {{0, 0, 1, 2, 3}, {2, 0, 2}},    // two of symbol 0
        {{1, W, 1, W, 1}, {200, 1, 5}},  // doubled once however many wilds
        {{W, W, W, X, W}, {250, W, 3}},  // the scatter ends the run
        {{X, X, X, 1, 2}, {0, -1, 0}},   // the scatter never pays on a line
        {{W, X, X, 1, 2}, {0, W, 1}},    // a run whose symbol is the scatter pays nothing
        {{W, 1, 2, 3, 4}, {0, 1, 2}},    // two of symbol 1 pay nothing
        {{5, 6, 7, 8, 9}, {0, 5, 1}},    // a zero run still counts as the best of zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MariviqueRules::getLineWin(c.line), c.expected) << testing::PrintToString(c.line);
    }
}

TEST(SlotRulesGetWin, AddsTheScatterAnywhereAndThePlayedLinesOnly) {
    // Two scatters off every line's run, and line 2 (the top row) is three of symbol 8.
    const Field twoScattersTopEights = fieldOf({{8, 1, 2}, {8, 3, X}, {8, X, 4}, {5, 6, 7}, {0, 9, 10}});
    // Line 6 (1, 0, 0, 0, 1) holds 0, 0, 0, 7: the only paying line.
    const Field lateLine = fieldOf({{1, 0, 2}, {0, 3, 4}, {0, 5, 6}, {7, 8, 9}, {10, 1, 2}});
    struct Case {
        std::string name;
        Field field;
        int lines;
        int win;
    };
    const std::vector<Case> cases = {
        {"losing field, nine lines", LOSING, 9, 0},
        {"losing field, one line", LOSING, 1, 0},
        {"two scatters on 5 lines", fieldOf({{1, 2, X}, {4, 5, 6}, {X, 7, 8}, {0, 1, 2}, {3, 4, 5}}), 5, 10},
        {"three scatters on 9 lines", THREE_SCATTERS, 9, 45},
        {"three scatters on 1 line", THREE_SCATTERS, 1, 5},
        {"one scatter pays nothing", fieldOf({{X, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 0}, {1, 2, 3}}), 9, 0},
        {"scatters and line 2 on 1 line", twoScattersTopEights, 1, 2},
        {"scatters and line 2 on 3 lines", twoScattersTopEights, 3, 6 + 20},
        {"line 1 alone", TEN_ON_LINE_ONE, 1, 10},
        {"line 6 unplayed", lateLine, 5, 0},
        {"line 6 played on 7 lines", lateLine, 7, 5},
        {"line 6 played on 9 lines", lateLine, 9, 5},
        {"five scatters", fieldOf({{X, 1, 2}, {X, 3, 4}, {X, 5, 6}, {X, 7, 8}, {X, 9, 10}}), 9, 4500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MariviqueRules::getWin(c.field, c.lines), c.win) << c.name;
    }
    // At a bet of 3 per line two scatters on 5 lines are 30 credits, twice the total bet of 15.
    EXPECT_EQ(MariviqueRules::getWin(cases[2].field, 5) * 3, 2 * 5 * 3);
}

TEST(SlotRulesDraws, EveryColumnHoldsThreeDifferentSymbols) {
    ScriptedRuntime rt;
    for (int i = 0; i < 300; ++i) {
        const int total = (i % 4) * 15;
        const Field field = MariviqueRules::getRandomSlots(total, i % 2 == 0);
        ASSERT_EQ(field.size(), 15u);
        for (int reel = 0; reel < 5; ++reel) {
            const int* c = &field[static_cast<std::size_t>(reel * 3)];
            EXPECT_TRUE(c[0] != c[1] && c[1] != c[2] && c[0] != c[2]) << "reel " << reel << " draw " << i;
        }
    }
}

TEST(SlotRulesDraws, TheShufflePutsTheSymbolsInThePickedOrder) {
    ScriptedRuntime rt;
    // Symbols 0 (index 0), 1 (index 40) and 2 (index 80), then picks 2 of {0,1,2}, 1 of {0,1}, 0 of {1}.
    rt.random.push({numberForIndex(0, 345), numberForIndex(40, 345), numberForIndex(80, 345), 0.9, 0.6, 0.0});
    EXPECT_EQ(MariviqueRules::getRandomColumn(), (std::vector<int>{2, 1, 0}));
    // An excluded symbol is drawn again.
    rt.random.push({numberForIndex(0, 345), numberForIndex(0, 345), numberForIndex(336, 345)});
    EXPECT_EQ(MariviqueRules::getRandomSlot({0}), X);
}

TEST(SlotRulesDraws, LosingFieldsPayNothingOnAnyNumberOfLines) {
    ScriptedRuntime rt;
    for (int i = 0; i < 200; ++i) {
        const Field field = MariviqueRules::getRandomNullSlots();
        for (int lines : {1, 3, 5, 7, 9}) {
            ASSERT_EQ(MariviqueRules::getWin(field, lines), 0);
        }
        ASSERT_LE(rules().scatterCount(field), 1);
    }
}

class SlotRulesOutcome : public ::testing::Test {
protected:
    ScriptedRuntime rt; // first: the record draws its history cards
    TestRecord game;
};

TEST_F(SlotRulesOutcome, AcceptsACandidateWorthExactlyTheBudget) {
    struct Case {
        std::string name;
        int freeGames;
        int paidBefore;
        int bet;
        int lines;
        Field candidate;
        double maxWin;
        bool accepted;
        int paidAfter;
        int freeGamesAfter;
    };
    const std::vector<Case> cases = {
        {"base spin worth 200 units at 200", 0, 0, 2, 1, TEN_ON_LINE_ONE, 200, true, 20, 0},
        {"base spin worth 200 units at 199.99", 0, 0, 2, 1, TEN_ON_LINE_ONE, 199.99, false, 0, 0},
        {"free spin worth 1100 units at 1100", 15, 50, 2, 1, TEN_ON_LINE_ONE, 1100, true, 110, 15},
        {"free spin worth 1100 units at 1099.9", 15, 50, 2, 1, TEN_ON_LINE_ONE, 1099.9, false, 50, 15},
        {"trigger spin at 450", 0, 0, 1, 9, THREE_SCATTERS, 450, true, 45, 15},
        {"trigger spin at 449.9", 0, 0, 1, 9, THREE_SCATTERS, 449.9, false, 0, 0},
        {"retrigger on a free spin", 15, 45, 1, 9, THREE_SCATTERS, 1e9, true, 45 + 3 * 45, 30},
        {"losing candidate at a budget of 0", 0, 0, 1, 9, LOSING, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        game.freeGames = c.freeGames;
        game.freeGame = c.freeGames > 0 ? 5 : 0;
        game.setPaid(c.paidBefore);
        game.betPerLine = c.bet;
        game.lines = c.lines;
        // The refused candidate is followed by a losing one, which any budget takes.
        std::vector<double> pool{0.99};
        const auto first = numbersForField(rules(), c.candidate, c.freeGames);
        const auto second = numbersForField(rules(), LOSING, c.freeGames);
        pool.insert(pool.end(), first.begin(), first.end());
        pool.insert(pool.end(), second.begin(), second.end());
        rt.scriptPool(pool);

        const auto outcome = rules().decideOutcome(game, 88, c.maxWin, 10);
        EXPECT_FALSE(outcome.forcedLoss) << c.name;
        EXPECT_EQ(outcome.candidates, c.accepted ? 1 : 2) << c.name;
        EXPECT_EQ(game.slots, c.accepted ? c.candidate : LOSING) << c.name;
        EXPECT_EQ(game.paid(), c.paidAfter) << c.name;
        EXPECT_EQ(game.freeGames, c.freeGamesAfter) << c.name;
    }
}

TEST_F(SlotRulesOutcome, RetriggerMakesTheNextFreeSpinsDrawWithCutOne) {
    game.freeGames = 15;
    game.freeGame = 5;
    rt.scriptPool([] {
        std::vector<double> pool{0.5};
        const auto n = numbersForField(rules(), THREE_SCATTERS, 15);
        pool.insert(pool.end(), n.begin(), n.end());
        return pool;
    }());
    rules().decideOutcome(game, 96, 1e9, 10);
    EXPECT_EQ(game.freeGames, 30);
    EXPECT_EQ(rules().stripCut(game.freeGames), 1);
}

TEST_F(SlotRulesOutcome, StopsAfter1001RefusedCandidates) {
    for (bool lastFits : {false, true}) {
        std::vector<double> pool{0.99};
        for (int i = 0; i < (lastFits ? 1000 : 1001); ++i) {
            const auto n = numbersForField(rules(), ALL_WILD_LINE);
            pool.insert(pool.end(), n.begin(), n.end());
        }
        if (lastFits) {
            const auto n = numbersForField(rules(), LOSING);
            pool.insert(pool.end(), n.begin(), n.end());
        }
        rt.scriptPool(pool);
        const auto poolBefore = Common::randomPoolSize();
        const auto plainBefore = rt.random.draws();

        const auto outcome = rules().decideOutcome(game, 96, 100, 10);

        EXPECT_EQ(outcome.candidates, 1001) << lastFits;
        EXPECT_EQ(outcome.budgetRefused, !lastFits);
        EXPECT_EQ(poolBefore - Common::randomPoolSize(), 1u + 1001u * 30u) << lastFits;
        EXPECT_EQ(MariviqueRules::getWin(game.slots, 9), 0);
        EXPECT_EQ(game.paid(), 0);
        if (lastFits) {
            EXPECT_EQ(game.slots, LOSING);
            EXPECT_EQ(rt.random.draws(), plainBefore);
        } else {
            EXPECT_GT(rt.random.draws(), plainBefore); // the losing field comes from the platform's source
        }
    }
}

TEST_F(SlotRulesOutcome, WithNoBudgetEveryAcceptedBaseFieldPaysNothing) {
    Common::resetRandomPool();
    for (int i = 0; i < 300; ++i) {
        game.lines = 9;
        game.betPerLine = 1;
        rules().decideOutcome(game, 96, 0, 10);
        ASSERT_EQ(MariviqueRules::getWin(game.slots, 9), 0);
        ASSERT_EQ(game.paid(), 0);
    }
}

TEST_F(SlotRulesOutcome, EachDrawTakesItsOwnRandomSource) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::function<void()> act;
        std::size_t pooled;
        bool plain;
    };
    auto scriptCandidate = [this](double p, const Field& field, int total) {
        return [this, p, field, total] {
            std::vector<double> pool{p};
            const auto n = numbersForField(rules(), field, total);
            pool.insert(pool.end(), n.begin(), n.end());
            rt.scriptPool(pool);
        };
    };
    auto spin = [this](int freeGames, double maxWin) {
        return [this, freeGames, maxWin] {
            game.freeGames = freeGames;
            game.lines = 9;
            game.betPerLine = 1;
            rules().decideOutcome(game, 88, maxWin, 10);
        };
    };
    auto prefill = [this] { rt.scriptPool({}); };
    const std::vector<Case> cases = {
        {"forced loss: its number pooled, its losing field plain", scriptCandidate(0.0, LOSING, 0),
         spin(0, 1e9), 1, true},
        {"accepted candidate: its number and every symbol and pick pooled", scriptCandidate(0.99, LOSING, 0),
         spin(0, 1e9), 31, false},
        {"free spin: the number is drawn though no forced loss applies", scriptCandidate(0.0, LOSING, 15),
         spin(15, 1e9), 31, false},
        {"refused candidates: the losing field is plain", scriptCandidate(0.99, ALL_WILD_LINE, 0),
         spin(0, -1), 1 + 1001 * 30, true},
        {"record's starting field and cards", prefill, [] { MariviqueProperties record{[] {}}; }, 0, true},
        {"reel filler", prefill, [] { MariviqueRules::getRandomSlot({}); }, 0, true},
        {"losing field", prefill, [] { MariviqueRules::getRandomNullSlots(); }, 0, true},
        {"pooled symbol", prefill, [] { MariviqueRules::getRandomSlot({}, 0, false); }, 1, false},
    };
    for (const auto& c : cases) {
        c.prepare();
        const auto poolBefore = Common::randomPoolSize();
        const auto plainBefore = rt.random.draws();
        c.act();
        const auto pooled = poolBefore - Common::randomPoolSize();
        if (c.name.rfind("refused", 0) == 0) {
            EXPECT_GE(pooled, c.pooled) << c.name; // candidates may redraw excluded symbols
        } else {
            EXPECT_EQ(pooled, c.pooled) << c.name;
        }
        EXPECT_EQ(rt.random.draws() > plainBefore, c.plain) << c.name;
    }
}

// The reference tables, counting the lines valued.
class CountingRules final : public SlotRules {
public:
    CountingRules() : SlotRules("Counting", referenceTables()) {}
    LineWin lineWin(std::span<const int> line) const override {
        ++linesValued;
        return SlotRules::lineWin(line);
    }
    mutable int linesValued = 0;
};

TEST_F(SlotRulesOutcome, TheAcceptedCandidateIsValuedOnceAndOnlyWithinTheOutcome) {
    const CountingRules counting;
    game.lines = 9;
    for (const double maxWin : {1e12, 0.0}) {
        // Above the divisor the forced-loss test never applies, so every spin draws candidates.
        counting.linesValued = 0;
        const SlotRules::Outcome outcome = counting.decideOutcome(game, 200, maxWin, 10);
        ASSERT_FALSE(outcome.forcedLoss);
        ASSERT_FALSE(outcome.budgetRefused);
        EXPECT_EQ(counting.linesValued, 9 * outcome.candidates) << maxWin;
        EXPECT_EQ(game.paid(), counting.fieldWin(game.slots, 9));
    }
    counting.linesValued = 0;
    counting.fieldWin(game.slots, 9);
    counting.fieldWin(game.slots, 9);
    EXPECT_EQ(counting.linesValued, 18);
}

// Three reels, three fixed lines, a wild that stands in without doubling, and no scatter.
class ThreeReelRules final : public SlotRules {
public:
    ThreeReelRules() : SlotRules("ThreeReel", threeReelTables()) {}

private:
    static Tables threeReelTables() {
        Tables t;
        t.reels = 3;
        t.distributionArray = {5, 5, 5, 2};
        t.wildSlotIndex = 3;
        t.wildMultiplier = 1;
        t.nullSlotsDivisor = 121;
        t.payTable = {{0, 0, 5}, {0, 0, 10}, {0, 0, 20}, {0, 0, 100}};
        t.payLines = {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}};
        return t;
    }
};

TEST(SlotRulesShape, ReelsLinesAndTheWildRuleAreParameters) {
    ScriptedRuntime rt;
    const ThreeReelRules rules;
    EXPECT_EQ(rules.strip().size(), 17u);
    EXPECT_EQ(rules.stripCut(0), 0);
    EXPECT_EQ(rules.lineWin(std::vector<int>{3, 0, 0}), (SlotRules::LineWin{5, 0, 3}));
    EXPECT_EQ(rules.lineWin(std::vector<int>{3, 3, 3}), (SlotRules::LineWin{100, 3, 3}));
    EXPECT_EQ(rules.fieldWin({2, 1, 0, 2, 3, 1, 2, 1, 3}, 3), 20 + 10);
    // A line count below zero plays no line, and nothing is read past the lines.
    EXPECT_EQ(rules.fieldWin({2, 1, 0, 2, 3, 1, 2, 1, 3}, -1), 0);
    for (int i = 0; i < 100; ++i) {
        const Field field = rules.drawNullSlots();
        ASSERT_EQ(field.size(), 9u);
        ASSERT_EQ(rules.fieldWin(field, rules.allLines()), 0);
    }
    TestRecord game;
    game.lines = 3;
    const auto outcome = rules.decideOutcome(game, 96, 1e9, 10);
    EXPECT_EQ(game.slots.size(), 9u);
    EXPECT_EQ(game.paid(), rules.fieldWin(game.slots, 3));
    EXPECT_EQ(game.freeGames, 0);
    EXPECT_LE(outcome.candidates, 1);
}

TEST(SlotRulesBudget, SharesFollowEachGamesOrderOfOperations) {
    const auto& t = rules();
    EXPECT_DOUBLE_EQ(t.budgetShare(90, 88), 79.2);
    EXPECT_EQ(t.budgetShare(90, 96), 90 * (96.0 / 100));
    EXPECT_EQ(t.budgetShare(90, 96), 86.39999999999999);
}

} // namespace

// Three symbols that each pay alone: no field can lose.
class NeverLosingRules final : public SlotRules {
public:
    NeverLosingRules() : SlotRules("NeverLosing", tables()) {}
    static Tables tables() {
        Tables t;
        t.reels = 3;
        t.distributionArray = {1, 1, 1};
        t.payTable = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
        t.payLines = {{1, 1, 1}};
        return t;
    }
};

TEST(SlotRulesNullSlots, TheSearchForALosingFieldEndsWithAnErrorWhenTheTablesCannotLose) {
    ScriptedRuntime rt;
    const NeverLosingRules rules;
    EXPECT_THROW(rules.drawNullSlots(), std::logic_error);
}

// The same tables decided in one loop (every step the template's) and through the virtual steps: a step
// replaced only to count its calls keeps a class on them, though it names itself to the template.
class OneLoopRules final : public SlotRules {
public:
    explicit OneLoopRules(Tables t) : SlotRules("OneLoop", std::move(t), StepsOf<OneLoopRules>{}) {}
};

class SteppedRules final : public SlotRules {
public:
    explicit SteppedRules(Tables t) : SlotRules("Stepped", std::move(t), StepsOf<SteppedRules>{}) {}
    LineWin lineWin(std::span<const int> line) const override {
        ++linesValued;
        return SlotRules::lineWin(line);
    }
    mutable int linesValued = 0;
};

using DecidedSpin = DecidedOutcome;

// Paid spins and free series at changing budgets, bets and lines, from one seeded source.
std::vector<DecidedSpin> playSpins(const SlotRules& rules, std::uint64_t seed) {
    SeededRuntime rt(seed);
    TestRecord game;
    std::vector<DecidedSpin> spins;
    const std::array<double, 4> budgets{1e9, 400, 40, 0};
    for (int i = 0; i < 400; ++i) {
        game.betPerLine = 1 + i % 3;
        game.lines = 1 + i % rules.allLines();
        if (game.freeGames > 0 && ++game.freeGame > game.freeGames) {
            game.freeGames = game.freeGame = 0;
        }
        // A series now and then, whatever the scatters drew, so that every game's free spins are met.
        if (game.freeGames == 0 && i % 100 == 50) {
            game.freeGames = rules.tables().freeGames;
        }
        // A free spin refused by a small budget draws every candidate, so most free spins have room.
        const double budget =
            game.freeGames > 0 && i % 8 != 0 ? 1e9 : budgets[static_cast<std::size_t>(i / 7 % 4)];
        const SlotRules::Outcome outcome = rules.decideOutcome(game, i % 2 == 0 ? 88 : 96, budget, 10);
        spins.push_back({game.slots, game.paid(), game.freeGames, outcome.forcedLoss, outcome.candidates,
                         outcome.budgetRefused, rules.topSlotIndex()});
    }
    return spins;
}

TEST(SlotRulesOneLoop, DecidesAsTheVirtualStepsDoWithTheSameNumbers) {
    SlotRules::Tables plainDraws = SlotRules::referenceTables();
    plainDraws.plainDraws = true;
    plainDraws.forcedLossInPaidSpinsOnly = true;
    plainDraws.freeGamesReachWholeStrip = true;
    SlotRules::Tables oddReel = OddReelBonus::tables({20, 20, 15, 15, 15, 8, 7, 6, 6, 7}, 9,
                                                     {{0, 0, 5, 20, 100},
                                                      {0, 0, 5, 20, 100},
                                                      {0, 0, 10, 40, 150},
                                                      {0, 0, 10, 40, 150},
                                                      {0, 0, 10, 40, 150},
                                                      {0, 5, 20, 75, 400},
                                                      {0, 5, 25, 100, 750},
                                                      {0, 5, 50, 200, 2000},
                                                      {0, 10, 100, 1000, 5000},
                                                      {0, 0, 0, 0, 0}},
                                                     120);
    SlotRules::Tables favouredFillers = SlotRules::referenceTables();
    favouredFillers.favouredColumns.extraTickets = std::vector<int>(13, 30);
    favouredFillers.favouredColumns.percentage = 60;
    favouredFillers.favouredColumns.oncePerColumn = {11, 12};
    favouredFillers.favouredColumns.fillersFavoured = true;
    const std::vector<std::pair<std::string, SlotRules::Tables>> cases = {
        {"reference", SlotRules::referenceTables()},
        {"plain draws, whole strip in free spins", plainDraws},
        {"scatter on some reels, wild in free spins", oddReel},
        {"three-reel favoured columns with the field bonus", CrimblyRules::familyTables()},
        {"favoured columns on five reels", favouredFillers},
    };
    for (const auto& [name, tables] : cases) {
        const OneLoopRules oneLoop(tables);
        const SteppedRules stepped(tables);
        const std::vector<DecidedSpin> expected = playSpins(stepped, 7);
        EXPECT_GT(stepped.linesValued, 0) << name;
        const std::vector<DecidedSpin> decided = playSpins(oneLoop, 7);
        ASSERT_EQ(decided.size(), expected.size()) << name;
        for (std::size_t i = 0; i < decided.size(); ++i) {
            ASSERT_EQ(decided[i], expected[i]) << name << ", spin " << i;
        }
    }
}

TEST(SlotRulesOneLoop, TheSearchForALosingFieldEndsWithAnErrorThereToo) {
    ScriptedRuntime rt;
    const OneLoopRules rules(NeverLosingRules::tables());
    TestRecord game;
    // A forced loss at once: the pooled number is below the threshold.
    rt.scriptPool({0.0});
    EXPECT_THROW(rules.decideOutcome(game, 88, 1e9, 10), std::logic_error);
}
