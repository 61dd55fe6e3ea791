// Noxbury's rules: lines whose wild never doubles, the ship-and-island pay and award, the figures as wilds
// and their walk from spin to spin, the chests beside the ship and the figures, the reels' chances of the
// ship, the island and the shark, losing fields, the budget over a series that counts the chests, and the
// outcome's own loop against its steps.
#include "games/feature_bonus/NoxburyRules.h"
#include "games/feature_bonus/NoxburyProperties.h"
#include "games/feature_bonus/NoxburySpins.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

namespace {

using Field = SlotRules::Field;
using Figures = NoxburyRules::Figures;
using Chest = NoxburyRules::Chest;
// The letters let a field be written as five triples, one per reel from left to right, each read
// from the top row down. A cell therefore lies at index reel * 3 + row, counting both from 0.
constexpr int C = NoxburyRules::CHEST;
constexpr int W = NoxburyRules::WILD;
constexpr int S = NoxburyRules::SCATTER;
constexpr int B = NoxburyRules::BONUS;
constexpr int K = NoxburyRules::SHARK;

const NoxburyRules& rules() {
    return NoxburyRules::instance();
}

class NoxburyRulesTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each TEST_F, so every such test gets its own scripted
    // runtime and no numbers queued by another.
    ScriptedRuntime s;
};

TEST(NoxburyLines, TheWildTakesTheRunsSymbolAtFaceValueAndTheLongerPrefixWinsATie) {
    struct Case {
        std::vector<int> line;
        int pay, symbol, count;
    };
    // W W 0 0 1 reads as four 0s and pays 20. W W W 0 1 could also be four 0s, but its three wilds
    // alone pay 100 and the better reading wins. W W W W 7 is worth 1000 both as four wilds and as
    // five 7s, so the longer run is reported. A wild never stands in for the scatter, ship or
    // shark, which leaves W S S only the lone wild's 2.
    const std::vector<Case> cases = {
        {{W, 1, 2, 3, 4}, 2, W, 1},    {{W, W, 0, 0, 1}, 20, 0, 4}, {{W, W, W, 0, 1}, 100, W, 3},
        {{W, W, W, W, 7}, 1000, 7, 5}, {{W, S, S, 1, 2}, 2, W, 1},  {{0, W, 1, 2, 3}, 2, 0, 2},
        {{B, W, W, 1, 2}, 0, -1, 0},   {{W, K, 1, 2, 3}, 2, W, 1},  {{1, 1, 2, 3, 4}, 0, -1, 0},
        {{C, C, W, 0, 1}, 25, C, 3},
    };
    for (const Case& c : cases) {
        // A line without a win comes back as pay 0, symbol -1 and length 0, which is why B W W
        // expects nothing even though two wilds follow the ship.
        const SlotRules::LineWin win = rules().getLineWin(c.line);
        EXPECT_EQ(win.pay, c.pay) << ::testing::PrintToString(c.line);
        EXPECT_EQ(win.symbol, c.symbol) << ::testing::PrintToString(c.line);
        EXPECT_EQ(win.length, c.count) << ::testing::PrintToString(c.line);
    }
}

TEST(NoxburyField, ShipAndIslandPayTheirBonusAndAwardTenFreeGamesButStandForNothingOnAPaidSpinsLines) {
    // The ship on reel 1 row 1 is followed by wilds on line 1: nothing pays there in a paid spin.
    const Field pair = fieldOf({{1, B, 2}, {3, W, 4}, {5, W, 7}, {0, 1, 2}, {3, 4, B}});
    // The pair is worth 45 here, five for each of the nine lines, and the same 45 is the first
    // term of the free-spin sum below.
    EXPECT_EQ(rules().getWin(pair, 9) * 2, 90);
    EXPECT_EQ(rules().freeGamesAward(pair), 10);
    // In a free spin the ship is the wild on its row's three lines: wild, wild, wild on line 1 pays 100, the
    // lone wild 2 on lines 6 and 7.
    EXPECT_EQ(rules().getWin(pair, 9, NoxburyProperties::NO_FIGURES), 45 + 100 + 2 + 2);
    // The ship on reel 1 without an island on reel 5 is only half of the pair and awards no free
    // games.
    EXPECT_EQ(rules().freeGamesAward(fieldOf({{0, B, 1}, {2, 7, 3}, {4, 5, 6}, {0, 1, 2}, {3, 4, 5}})), 0);

    struct Case {
        int scatters, pay;
    };
    for (const Case& c : std::vector<Case>{{1, 0}, {2, 0}, {3, 5}, {4, 20}, {5, 100}}) {
        // Reels 1 and 2 share no symbol and hold no wild, so no line can start a run and whatever
        // is paid comes from the scatters. The field is rebuilt for each case because the loop
        // below overwrites its middle row.
        Field field = fieldOf({{1, 2, 3}, {4, 5, 7}, {1, 2, 3}, {4, 5, 7}, {1, 2, 3}});
        for (int reel = 0; reel < c.scatters; ++reel) {
            field[static_cast<std::size_t>(reel * 3 + 1)] = S;
        }
        // Scatters pay per line played: three of them on seven lines give 5 * 7 = 35.
        EXPECT_EQ(rules().getWin(field, 7), c.pay * 7) << c.scatters << " scatters";
    }
}

TEST(NoxburyField, AFiguresCellIsAWildUnlessASharkStandsOnIt) {
    // Line 1 (row 1): 0, then the figure's cell on reel 2.
    const Field field = fieldOf({{1, 0, 2}, {3, 4, 5}, {1, 7, 2}, {3, 4, 5}, {1, 7, 2}});
    // Figures holds one row for each of reels 2 to 5, with -1 where no figure stands. Entry 0 set
    // to 1 is therefore reel 2, row 1, the cell at index 4.
    const Figures onReel2{1, -1, -1, -1};
    EXPECT_EQ(rules().getWin(field, 1), 0);
    EXPECT_EQ(rules().getWin(field, 1, onReel2), 2);
    Field eaten = field;
    eaten[4] = K;
    EXPECT_EQ(rules().getWin(eaten, 1, onReel2), 0);
}

TEST(NoxburyFigures, EatenFiguresGoTheRestWalkRightAndTheShipReleasesOne) {
    // A shark on reel 4 row 0 and the ship on reel 1 row 2.
    const Field previous = fieldOf({{0, 1, B}, {2, 3, 4}, {5, 7, 0}, {K, 1, 2}, {3, 4, 5}});
    // The ship puts a new figure on reel 2 in its own row 2, while the one already there moves to
    // reel 3 and keeps row 1. The figure on reel 4 row 0 shares its cell with the shark and is
    // gone, and the one on reel 5 walks off the right edge.
    EXPECT_EQ(NoxburyRules::walkFigures({1, -1, 0, 2}, previous), (Figures{2, 1, -1, -1}));
    const Field quiet = fieldOf({{0, 1, 2}, {2, 3, 4}, {5, 7, 0}, {K, 1, 2}, {3, 4, 5}});
    // A shark eats only in its own cell: the figure on reel 4 row 1 passes the one on row 0 and
    // reaches reel 5. Without a ship, reel 2 stays empty.
    EXPECT_EQ(NoxburyRules::walkFigures({-1, -1, 1, 2}, quiet), (Figures{-1, -1, -1, 1}));
}

TEST_F(NoxburyRulesTest, ChestsPayOncePerCollectorWithTheirOwnMultipliers) {
    struct Case {
        const char* name;
        Field field;
        Figures figures;
        std::vector<Chest> chests; // multipliers left 0: any of the table
    };
    // A Chest lists the collector's reel counted from 0, the chest's distance from it in reels and
    // in rows, and the multiplier. In the first case {2, -1, 1, 0} is a chest one reel left of and
    // one row below the figure on reel 3, so diagonal neighbours count, and {2, 0, 0, 0} is the
    // one under the figure itself. In the second a single chest is listed twice, once for the ship
    // and once for the figure.
    const std::vector<Case> cases = {
        {"beside and under a figure on reel 3 row 0",
         fieldOf({{0, 1, 2}, {3, C, 4}, {C, 5, 7}, {0, 1, 2}, {3, 4, 5}}),
         {-1, 0, -1, -1},
         {{2, -1, 1, 0}, {2, 0, 0, 0}}},
        {"between the ship and a figure",
         fieldOf({{0, B, 1}, {2, C, 3}, {4, 5, 7}, {0, 1, 2}, {3, 4, 5}}),
         {-1, 1, -1, -1},
         {{0, 1, 0, 0}, {2, -1, 0, 0}}},
        {"beside a figure eaten by a shark",
         fieldOf({{0, 1, 2}, {3, C, 4}, {K, 5, 7}, {0, 1, 2}, {3, 4, 5}}),
         {-1, 0, -1, -1},
         {}},
        {"far from every collector",
         fieldOf({{0, 1, 2}, {3, 4, 5}, {7, 0, 1}, {C, 2, 3}, {4, 5, 7}}),
         {0, -1, -1, 2},
         {}},
    };
    const std::vector<int>& multies = NoxburyRules::chestMulties();
    for (const Case& c : cases) {
        std::vector<Chest> chests = rules().genChestsWin(c.field, c.figures);
        // The sizes must agree before the loop indexes both lists, so a mismatch ends the test
        // here.
        ASSERT_EQ(chests.size(), c.chests.size()) << c.name;
        for (std::size_t i = 0; i < chests.size(); ++i) {
            EXPECT_NE(std::find(multies.begin(), multies.end(), chests[i].multi), multies.end()) << c.name;
            // The multiplier is drawn at random, so it is checked against the table and then
            // cleared to let the rest of the chest be compared exactly.
            chests[i].multi = 0;
            EXPECT_EQ(chests[i], c.chests[i]) << c.name;
        }
    }
}

TEST_F(NoxburyRulesTest, ChestMultipliersFollowTheirWeights) {
    // The distribution holds each multiplier index as many times as its weight, so one even pick
    // among the 54 entries gives index 0 with a chance of 7/54 and index 14 with 1/54.
    const std::vector<int>& distribution = NoxburyRules::chestDistribution();
    ASSERT_EQ(distribution.size(), 54u);
    EXPECT_EQ(std::count(distribution.begin(), distribution.end(), 0), 7);
    EXPECT_EQ(std::count(distribution.begin(), distribution.end(), 14), 1);
    EXPECT_TRUE(std::is_sorted(distribution.begin(), distribution.end()));
}

TEST_F(NoxburyRulesTest, EachReelShowsTheShipTheIslandAndTheSharkAtItsOwnChances) {
    struct Case {
        int reel;
        bool freeGames;
        double bonus; // chance of symbol 10
        double shark;
    };
    // Each denominator counts just the entries that can show in that case. Reel 1 has 128 in a
    // paid spin, 4 of them ships; a free spin adds 5 ships and 10 sharks, making 9 and 10 out of
    // 143. Reel 5 grows from 126 to 138 by 2 islands and 10 sharks, while reel 3 has no symbol 10
    // at all.
    const std::vector<Case> cases = {
        {0, false, 4.0 / 128, 0}, {0, true, 9.0 / 143, 10.0 / 143}, {2, false, 0, 0},
        {2, true, 0, 10.0 / 134}, {4, false, 2.0 / 126, 0},         {4, true, 4.0 / 138, 10.0 / 138},
    };
    constexpr int DRAWS = 60000;
    for (const Case& c : cases) {
        int bonus = 0;
        int shark = 0;
        for (int i = 0; i < DRAWS; ++i) {
            const int symbol = rules().getRandomSlot({}, c.reel, c.freeGames);
            bonus += symbol == B ? 1 : 0;
            shark += symbol == K ? 1 : 0;
        }
        // Five standard deviations of the count.
        auto near = [](int count, double p) {
            // For 4/128 the expected count is 1875 and the margin about 213. For a chance of 0 the
            // margin shrinks to 0.5, so a single forbidden symbol fails the test.
            return std::abs(count - DRAWS * p) <= 5 * std::sqrt(DRAWS * p * (1 - p)) + 0.5;
        };
        EXPECT_TRUE(near(bonus, c.bonus))
            << "reel " << c.reel + 1 << " free " << c.freeGames << ": " << bonus;
        EXPECT_TRUE(near(shark, c.shark))
            << "reel " << c.reel + 1 << " free " << c.freeGames << ": " << shark;
    }
}

TEST_F(NoxburyRulesTest, ColumnsNeverRepeatASymbolAndAFigureNeverStandsOnAScatterOrAnIsland) {
    for (int i = 0; i < 3000; ++i) {
        const int figureRow = i % 3;
        // The row cycles through 0, 1 and 2 over the loop, so reels 2, 4 and 5 each have a figure
        // on every row in turn, while reel 3 stays without one.
        const Figures figures{figureRow, -1, (figureRow + 1) % 3, figureRow};
        const Field field = rules().getRandomSlots(figures);
        for (int reel = 0; reel < 5; ++reel) {
            const auto column = field.begin() + reel * 3;
            std::vector<int> sorted(column, column + 3);
            // Sorting brings equal symbols together, so adjacent_find reaching the end proves that
            // the three cells differ.
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
            if (reel > 0 && reel < 4) {
                EXPECT_EQ(std::count(column, column + 3, B), 0);
            }
            // Reel 1 has no entry in Figures, hence the shift by one and the check that reel is
            // above 0 before indexing.
            if (reel > 0 && figures[static_cast<std::size_t>(reel - 1)] >= 0) {
                const int under = *(column + figures[static_cast<std::size_t>(reel - 1)]);
                EXPECT_NE(under, S);
                EXPECT_NE(under, B);
            }
        }
        // Called without figures, getRandomSlots draws for a paid spin, where sharks must not
        // appear.
        const Field paid = rules().getRandomSlots();
        EXPECT_EQ(std::count(paid.begin(), paid.end(), K), 0);
    }
}

TEST_F(NoxburyRulesTest, LosingFieldsPayNothingAndAFreeSpinsOneHoldsNoShipAndNoChestBesideACollector) {
    const Figures figures{0, 2, -1, 1};
    for (int i = 0; i < 300; ++i) {
        const Field paid = rules().getRandomNullSlots();
        EXPECT_EQ(rules().getWin(paid, 9), 0);
        EXPECT_EQ(std::count(paid.begin(), paid.end(), K), 0);
        const Field free = rules().getRandomNullSlots(figures);
        // The field has to be scored with the same figures it was drawn for, since they act as
        // wilds and could turn a losing line into a paying one.
        EXPECT_EQ(rules().getWin(free, 9, figures), 0);
        EXPECT_TRUE(rules().genChestsWin(free, figures).empty());
        // A row of -1 means no ship on reel 1. One there would be a wild and a collector in this
        // spin and would release another figure in the next.
        EXPECT_EQ(NoxburyRules::bonusRow(free, 0), -1);
    }
}

TEST_F(NoxburyRulesTest, ANewRecordStartsWithoutFiguresChestsOrWin) {
    // The constructor takes the callback that runs when the record is saved; an empty one is
    // enough where saves are not counted.
    const NoxburyProperties record([] {});
    EXPECT_EQ(rules().getWin(record.slots, 9), 0);
    EXPECT_EQ(record.cordwicks, NoxburyProperties::NO_FIGURES);
    EXPECT_TRUE(record.chests.empty());
    EXPECT_EQ(record.paid(), 0);
    EXPECT_TRUE(record.isTaken);
    EXPECT_EQ(record.gameId, 17);
}

std::vector<double> spinNumbers(const Field& field, bool freeSpin,
                                const std::vector<int>& multiIndexes = {}) {
    // The first number returned decides the forced loss and the field's cells follow, an order
    // that lets a test change the loss draw alone through index 0.
    return vx::test::noxburySpin(field, freeSpin, multiIndexes);
}

TEST_F(NoxburyRulesTest, TheBudgetCoversTheWholeSeriesChestsIncluded) {
    const Field shipOnRow1 = fieldOf({{0, B, 1}, {2, 3, 4}, {5, 7, 0}, {1, 2, 3}, {4, 5, 7}});
    // A chest beside the figure that the ship releases onto reel 2 row 1.
    const Field chestField = fieldOf({{1, 2, 3}, {4, 7, 5}, {0, C, 2}, {3, 4, 5}, {7, 0, 1}});
    const int tenfold = 8; // the index of ×10
    struct Case {
        double maxWin;
        bool taken;
    };
    // The candidate is worth (40 + 10 × 9) × 10 units.
    for (const Case& c : std::vector<Case>{{1300, true}, {1299, false}}) {
        NoxburyProperties record([] {});
        record.freeGames = 10;
        record.freeGame = 3;
        record.setPaid(40);
        record.slots = shipOnRow1;
        s.scriptPool(spinNumbers(chestField, true, {tenfold}));
        const SlotRules::Outcome outcome = rules().decideOutcome(record, 88, c.maxWin, 10);
        // The figure comes from the ship in the field before this spin, not from the new one, and
        // it is placed whether or not the first candidate is accepted.
        EXPECT_EQ(record.cordwicks, (Figures{1, -1, -1, -1}));
        if (c.taken) {
            EXPECT_EQ(outcome.candidates, 1);
            EXPECT_EQ(record.slots, chestField);
            EXPECT_EQ(record.chests, (std::vector<Chest>{{1, 1, 0, 10}}));
            // The whole gain is the chest's 10 * 9 = 90 on top of the 40 already won, as the field
            // itself has no paying line.
            EXPECT_EQ(record.paid(), 130);
        } else {
            EXPECT_GT(outcome.candidates, 1) << "the chest puts the first candidate over the budget";
        }
    }
}

TEST_F(NoxburyRulesTest, ASeriesWinAlreadyOverTheBudgetLosesWithTheFiguresInPlace) {
    NoxburyProperties record([] {});
    record.freeGames = 10;
    record.freeGame = 5;
    record.setPaid(40);
    record.cordwicks = {2, -1, 0, -1};
    record.slots = fieldOf({{0, 1, 2}, {3, 4, 5}, {7, 0, 1}, {2, 3, 4}, {5, 7, 0}});
    // The 40 already won are worth 40 * 10 = 400 against a budget of 399, so even a spin that adds
    // nothing is over it.
    const SlotRules::Outcome outcome = rules().decideOutcome(record, 88, 399, 10);
    EXPECT_TRUE(outcome.budgetRefused);
    // The refusal does not stop the walk: the figures on reels 2 and 4 each move one reel right
    // and keep their rows.
    EXPECT_EQ(record.cordwicks, (Figures{-1, 2, -1, 0}));
    EXPECT_EQ(record.paid(), 40);
    EXPECT_TRUE(record.chests.empty());
    EXPECT_EQ(rules().getWin(record.slots, 9, record.cordwicks), 0);
}

TEST_F(NoxburyRulesTest, APaidSpinNeverPaysChestsAndAtNinetySixPerCentLosesOutrightAThirdOfTheTime) {
    NoxburyProperties record([] {});
    const Field chestByShip = fieldOf({{0, B, 1}, {2, C, 3}, {4, 5, 7}, {0, 1, 2}, {3, 4, 5}});
    s.scriptPool(spinNumbers(chestByShip, false));
    // The huge budget rules out a refusal, which leaves the forced-loss draw as the only thing
    // that could reject the field.
    EXPECT_FALSE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    EXPECT_EQ(record.slots, chestByShip);
    EXPECT_TRUE(record.chests.empty());
    EXPECT_EQ(record.paid(), 0);
    // The ship has landed, but it releases a figure only when a later spin walks from this field.
    EXPECT_EQ(record.cordwicks, NoxburyProperties::NO_FIGURES);

    std::vector<double> lose = spinNumbers(chestByShip, false);
    // A draw below the threshold loses, so the two values 1e-9 to either side of 1/3 pin it down
    // while the rest of the numbers stay the same.
    lose[0] = 1.0 / 3 - 1e-9;
    s.scriptPool(lose);
    EXPECT_TRUE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
    lose[0] = 1.0 / 3 + 1e-9;
    s.scriptPool(lose);
    EXPECT_FALSE(rules().decideOutcome(record, 96, 1e9, 10).forcedLoss);
}

// What one outcome left on the record and in the rules.
struct DecidedSpin {
    Field slots;
    int paid = 0;
    int freeGames = 0;
    Figures figures{};
    std::vector<Chest> chests;
    // This is the running total since the start of the run, so one extra or missing save shows in
    // every later spin too.
    int saves = 0;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    // The defaulted operator compares all members, so a new one joins the check by itself, but
    // PrintTo has to be extended by hand.
    bool operator==(const DecidedSpin&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DecidedSpin.
void PrintTo(const DecidedSpin& d, std::ostream* os) {
    *os << ::testing::PrintToString(d.slots) << " paid " << d.paid << ", free games " << d.freeGames
        << ", figures " << ::testing::PrintToString(d.figures) << ", chests "
        << ::testing::PrintToString(d.chests) << ", saves " << d.saves << ", forced loss " << d.forcedLoss
        << ", candidates " << d.candidates << ", refused " << d.budgetRefused << ", top slot " << d.topSlot;
}

// A series every 60 spins; its figures go at its end. Most free spins have room, so that their figures walk
// and their chests pay.
PlayedOutcomes<DecidedSpin> playSpins(bool stepwise) {
    OutcomeSchedule schedule;
    // Both runs start from the same seed, without which their spins could not be compared one by
    // one.
    schedule.seed = 11;
    schedule.seriesEvery = 60;
    schedule.seriesGames = NoxburyRules::FREE_GAMES;
    // The number of lines cycles from 1 to 9, so spin 8 plays nine and spin 9 plays one again.
    schedule.lines = [](int spin) { return 1 + spin % 9; };
    int saves = 0;
    return playOutcomes(
        rules(), stepwise, schedule, [&saves] { return NoxburyProperties([&saves] { ++saves; }); },
        [&saves](const NoxburyProperties& record, const SlotRules::Outcome& outcome, bool) {
            return DecidedSpin{record.slots,          record.paid(),      record.freeGames,
                               record.cordwicks,      record.chests,      saves,
                               outcome.forcedLoss,    outcome.candidates, outcome.budgetRefused,
                               rules().topSlotIndex()};
        },
        [](NoxburyProperties& record, int, bool starts) {
            if (!starts) {
                record.cordwicks = NoxburyProperties::NO_FIGURES;
            }
        },
        [](NoxburyProperties&, int) {});
}

TEST(NoxburyOutcome, TheOwnLoopDecidesAsTheStepsDoWithTheSameNumbers) {
    const PlayedOutcomes<DecidedSpin> expected = playSpins(true);
    const PlayedOutcomes<DecidedSpin> decided = playSpins(false);
    // The spins meet what the loop must match: figures walking, chests paid, losing free spins.
    const auto seen = [&](auto&& shows) {
        return std::count_if(expected.spins.begin(), expected.spins.end(), shows);
    };
    // These three checks keep the comparison from passing on a run that never reached the harder
    // paths. A figure enters on reel 2, so one at index 3, reel 5, has walked three times.
    EXPECT_GT(seen([](const DecidedSpin& d) { return !d.chests.empty(); }), 0);
    EXPECT_GT(seen([](const DecidedSpin& d) { return d.freeGames > 0 && d.budgetRefused; }), 0);
    EXPECT_GT(seen([](const DecidedSpin& d) { return d.figures[3] >= 0; }), 0);
    expectSameOutcomes(decided, expected);
}

} // namespace
