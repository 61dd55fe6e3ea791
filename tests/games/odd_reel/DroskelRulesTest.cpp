// Droskel's rules: the strip with its extra man and woman, the draws with barred sexes, the plain and the
// converted reading of a line, the free games of caught frames, and the outcome with frames that leave no
// losing field.
#include "games/odd_reel/DroskelRules.h"
#include "games/odd_reel/DroskelProperties.h"
#include "games/template/OutcomeRuns.h"
#include "games/template/ScriptedRuntime.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "shell/Common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

using Frames = DroskelRules::Frames;
using Field = SlotRules::Field;
// One symbol has two roles: on a line it stands in for others, and three of it on a field win 10
// free games.
constexpr int W = DroskelRules::BONUS; // the wild
constexpr int M = DroskelRules::MAN;
constexpr int F = DroskelRules::WOMAN;

const DroskelRules& rules() {
    return DroskelRules::instance();
}

class DroskelRulesTest : public ::testing::Test {
protected:
    // The pool is reset after the install here and before the uninstall in the destructor, so both
    // resets run with this runtime in place.
    DroskelRulesTest() {
        runtime.random = &random;
        vx::Runtime::install(&runtime);
        Common::resetRandomPool();
    }
    ~DroskelRulesTest() override {
        Common::resetRandomPool();
        vx::Runtime::install(nullptr);
    }

    // Declared before the runtime that points to it, so it is destroyed after it.
    vx::SystemRandom random{15};
    vx::Runtime runtime;
};

int countOf(const std::vector<int>& list, int symbol) {
    return static_cast<int>(std::count(list.begin(), list.end(), symbol));
}

TEST(DroskelStrip, HoldsTheWeightsInOrderThenTheExtraManAndWoman) {
    struct Range {
        int symbol, first, last;
    };
    // The ranges meet without gaps and cover indexes 0 to 126. Only the two ends of each are
    // drawn, which is enough to catch a shifted boundary.
    const std::vector<Range> ranges = {{0, 0, 19},    {1, 20, 39},   {2, 40, 58},   {3, 59, 77},
                                       {4, 78, 93},   {5, 94, 101},  {6, 102, 109}, {7, 110, 113},
                                       {8, 114, 117}, {9, 118, 124}, {M, 125, 125}, {F, 126, 126}};
    // The strip is private; it is read through draws that take one index each.
    vx::ScriptedRandom scripted;
    vx::Runtime runtime;
    runtime.random = &scripted;
    vx::Runtime::install(&runtime);
    for (const Range& r : ranges) {
        for (int index : {r.first, r.last}) {
            // The half aims at the middle of an entry, away from rounding at its edges: index 125
            // gives 125.5 / 127, about 0.988, which scales back to 125.5 and so to entry 125, the
            // man.
            scripted.push((index + 0.5) / 127);
            EXPECT_EQ(rules().getRandomSlot({}, 0, 0, true), r.symbol) << "index " << index;
        }
    }
    // Without a frames record the draw spans indexes 0 to 124: the same number lands 125 / 127 as far.
    scripted.push(124.5 / 125);
    // The number is 0.996. Over all 127 entries it would reach 126.49, the woman, so getting the
    // wild shows that the two extra entries are out of reach.
    EXPECT_EQ(rules().getRandomSlot({}, 0, -1, true), W);
    // The runtime is a local, so it must be uninstalled before it goes out of scope. The checks
    // above are EXPECTs, which let a failing test still get here.
    vx::Runtime::install(nullptr);
}

TEST(DroskelLines, ThePlainAndTheConvertedReading) {
    const std::array<int, 5> none{};
    // A nonzero mark makes its cell count as a man in the converted reading. For 2 2 2 2 2 that
    // leaves only two 2s before the break, so the plain 125 wins; for M M 4 M M it joins five men
    // for 5000, where the plain reading has two men for 10.
    const std::array<int, 5> thirdFramed{0, 0, M, 0, 0};
    struct Case {
        std::vector<int> line;
        const std::array<int, 5>* marks;
        int pay, symbol, count;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{W, M, F, M, M}, nullptr, 10, M, 2, "base game: the woman breaks the run of men"},
        {{W, M, F, M, M}, &none, 5000, M, 5, "free spin: men and women pay as one"},
        {{2, 2, 2, 2, 2}, &thirdFramed, 125, 2, 5, "the plain reading beats a frame that breaks the run"},
        {{M, M, 4, M, M}, &thirdFramed, 5000, M, 5, "a framed cell stands for a man"},
        {{F, F, 3, 0, 1}, &none, 10, M, 2, "equal pays: the converted reading's symbol"},
        {{W, 5, W, 6, 1}, nullptr, 20, 5, 3, "wilds take the run's symbol"},
        {{W, 3, W, 3, W}, nullptr, 125, 3, 5, "and never double it"},
        {{W, W, W, W, W}, nullptr, 0, -1, 0, "wilds alone pay nothing"},
    };
    for (const Case& c : cases) {
        const SlotRules::LineWin win = rules().getLineWin(c.line, c.marks);
        EXPECT_EQ(win.pay, c.pay) << c.what;
        // Symbol and length are compared for paying lines only, so the -1 and 0 of the last case
        // are not checked.
        if (c.pay > 0) {
            EXPECT_EQ(win.symbol, c.symbol) << c.what;
            EXPECT_EQ(win.length, c.count) << c.what;
        }
    }
}

TEST_F(DroskelRulesTest, FieldsKeepTheReelRulesInTheBaseGameAndWithFrames) {
    // The three settings are the base game (no record), a free spin with nothing framed, and a
    // free spin with frames. A frame's sign gives the sex, minus for a man, and its size is the
    // row plus one: 1 is a woman on row 0, -2 a man on row 1.
    const std::vector<std::optional<Frames>> framesList = {std::nullopt, Frames{}, Frames{1, -2, 0, 3, -1}};
    for (const auto& frames : framesList) {
        for (int spin = 0; spin < 4000; ++spin) {
            const Field field = rules().getRandomSlots(frames, spin % 2 == 0);
            for (int reel = 0; reel < 5; ++reel) {
                // A field is stored reel by reel, three rows each, so a cell's index is reel * 3 +
                // row.
                std::vector<int> column(field.begin() + reel * 3, field.begin() + reel * 3 + 3);
                std::vector<int> sorted = column;
                // Sorting a copy brings equal symbols together, so one pass over neighbours finds
                // a repeat wherever it stood.
                std::sort(sorted.begin(), sorted.end());
                ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a repeat";
                ASSERT_FALSE(countOf(column, M) && countOf(column, F)) << "a man and a woman on one reel";
                // Reels count from 0 here, so these are the second and fourth. With no repeats on
                // a reel either, a field holds at most three bonus symbols.
                if (reel == 1 || reel == 3) {
                    ASSERT_EQ(countOf(column, W), 0) << "the bonus symbol on reel " << reel + 1;
                }
                const int barred = DroskelRules::barredSymbol(frames, reel);
                // Zero or less means that nothing is barred. In the last setting the first reel's
                // frame of 1 bars the woman there, while a man may still land.
                if (barred > 0) {
                    ASSERT_EQ(countOf(column, barred), 0) << "the framed sex on its own reel";
                }
            }
        }
    }
}

TEST_F(DroskelRulesTest, OnlyTheOtherSexInTheFramedCellCatchesAFrame) {
    const Frames manOnReel3{0, 0, -2, 0, 0};
    int womenByRow[3] = {0, 0, 0};
    for (int spin = 0; spin < 6000; ++spin) {
        const Field field = rules().getRandomSlots(manOnReel3, true);
        for (int row = 0; row < 3; ++row) {
            womenByRow[row] += field[static_cast<std::size_t>(2 * 3 + row)] == F ? 1 : 0;
        }
        // The frame -2 on the third reel is row 1, so its cell is 2 * 3 + 1 = 7. A woman on row 0
        // or 2 of that reel catches nothing.
        const bool caught = field[7] == F;
        EXPECT_EQ(DroskelRules::caughtFrames(manOnReel3, field).size(), caught ? 1u : 0u);
        EXPECT_EQ(rules().freeGamesWon(field, manOnReel3),
                  (caught ? 10 : 0) + (countOf(field, W) == 3 ? 10 : 0));
    }
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(womenByRow[row], 0) << "a woman may land on row " << row;
    }
    const Field threeBonusAndTwoCaught{W, 0, 1, F, 2, 3, W, M, 4, 5, 6, 0, W, 1, 2};
    EXPECT_EQ(rules().freeGamesWon(threeBonusAndTwoCaught, Frames{0, -1, -2, 0, 0}), 30);
}

TEST_F(DroskelRulesTest, LosingFieldsPayNothingOnAnyLineAndNeverHoldThreeBonusSymbols) {
    for (int i = 0; i < 300; ++i) {
        const std::optional<Frames> frames =
            i % 2 ? std::optional<Frames>(Frames{2, 0, -3, 0, 1}) : std::nullopt;
        const std::optional<Field> field = rules().findNullSlots(frames);
        // An ASSERT, because the next lines dereference the field.
        ASSERT_TRUE(field);
        EXPECT_EQ(rules().getWin(*field, 9, frames), 0);
        EXPECT_NE(countOf(*field, W), 3);
    }
}

TEST_F(DroskelRulesTest, FreeSpinsSkipTheForcedLossCountTheSeriesWinAndAddTheirFreeGames) {
    DroskelProperties record([] {});
    record.freeGames = 10;
    record.freeGame = 3;
    record.setPaid(40);
    record.bonusFrames = Frames{0, 0, -2, 0, 0};
    int added = 0;
    for (int spin = 0; spin < 400; ++spin) {
        const int before = record.freeGames;
        const int paidBefore = record.paid();
        // A budget that holds only the series' win so far: every free spin must then pay 0.
        const SlotRules::Outcome outcome = rules().decideOutcome(record, 88, 400, 10);
        EXPECT_FALSE(outcome.forcedLoss);
        EXPECT_EQ(record.paid(), paidBefore);
        EXPECT_EQ(record.freeGames - before, rules().freeGamesWon(record.slots, record.bonusFrames));
        added += record.freeGames - before;
        // Put back so that each spin starts from the same count and the difference above is that
        // spin's own gain.
        record.freeGames = 10;
    }
    EXPECT_GT(added, 0) << "bonus symbols and catches still add free games";
}

TEST_F(DroskelRulesTest, FramesThatLeaveNoLosingFieldLapseForTheSpin) {
    // Men's frames on row 0 of reels 1 and 2: line 2 pays two men on every field.
    DroskelProperties record([] {});
    record.freeGames = 10;
    record.freeGame = 2;
    // Both frames are men on the top row, so the first two cells of that line read as men whatever
    // lands, and two men already pay 10.
    record.bonusFrames = Frames{-1, -1, 0, 0, 0};
    ASSERT_FALSE(rules().findNullSlots(record.bonusFrames)) << "no losing field exists under these frames";
    const SlotRules::Outcome outcome = rules().decideOutcome(record, 88, 0, 10);
    EXPECT_TRUE(outcome.budgetRefused);
    ASSERT_TRUE(record.bonusFrames);
    // The record keeps a frames value of zeros instead of losing it, so the spin still counts as a
    // free spin and its lines still get the converted reading.
    EXPECT_EQ(*record.bonusFrames, Frames{}) << "the frames lapse to zeros";
    EXPECT_EQ(record.paid(), 0);
    EXPECT_EQ(rules().getWin(record.slots, 9, record.bonusFrames), 0);
    EXPECT_EQ(record.freeGames, 10 + rules().freeGamesWon(record.slots, record.bonusFrames));
}

// What a decided spin leaves on the record and how it was reached.
struct DecidedSpin {
    Field slots;
    int paid = 0;
    int freeGames = 0;
    std::optional<Frames> frames;
    bool forcedLoss = false;
    int candidates = 0;
    bool budgetRefused = false;
    int topSlot = -1;
    bool lapsed = false; // the frames left no losing field
    // The defaulted comparison covers all members, so a member added here is compared too.
    bool operator==(const DecidedSpin&) const = default;
};

// The frames that a free spin's start leaves: each reel's man or woman of the field before.
Frames framesLeftBy(const Field& slots) {
    Frames frames{};
    for (int reel = 0; reel < 5; ++reel) {
        for (int row = 0; row < 3; ++row) {
            const int symbol = slots[static_cast<std::size_t>(reel * 3 + row)];
            if (symbol == M || symbol == F) {
                // The added one keeps row 0 apart from 0, which means no frame: a woman on row 0
                // gives 1, a man on row 1 gives -2. One value per reel is enough because a reel
                // never holds both sexes or a repeat.
                frames[static_cast<std::size_t>(reel)] = symbol == F ? row + 1 : -(row + 1);
            }
        }
    }
    return frames;
}

// 700 spins; a free spin takes the frames the field before leaves, and now and then frames under which no
// field loses, which then lapse.
PlayedOutcomes<DecidedSpin> playSpins(bool stepwise) {
    OutcomeSchedule schedule;
    schedule.seed = 5;
    schedule.spins = 700;
    schedule.seriesGames = DroskelRules::FREE_GAMES;
    // The lines cycle from 1 to 9: spin 0 plays 1, spin 8 plays 9, and spin 9 is back at 1.
    schedule.lines = [](int spin) { return 1 + spin % 9; };
    const Frames noLosingField{-1, -1, 0, 0, 0};
    // Shared by two of the callbacks below: the last one sets it when it places the frames, and
    // the one that builds the DecidedSpin reads it. It works only if the frames are placed before
    // the spin is decided and read afterwards.
    bool framedAsNoLosing = false;
    return playOutcomes(
        rules(), stepwise, schedule, [] { return DroskelProperties([] {}); },
        [&](const DroskelProperties& game, const SlotRules::Outcome& outcome, bool) {
            // The values are matched to members by position, and several neighbours are ints, so a
            // swapped pair would still compile.
            return DecidedSpin{game.slots,
                               game.paid(),
                               game.freeGames,
                               game.bonusFrames,
                               outcome.forcedLoss,
                               outcome.candidates,
                               outcome.budgetRefused,
                               rules().topSlotIndex(),
                               framedAsNoLosing && game.bonusFrames == Frames{}};
        },
        [](DroskelProperties& game, int, bool starts) {
            if (!starts) {
                game.bonusFrames.reset();
            }
        },
        [&](DroskelProperties& game, int spin) {
            if (game.freeGames > 0) {
                // Both remainders are zero on multiples of 24 only. Otherwise the frames come from
                // the slots still on the record, so this must run before the new field replaces
                // them.
                game.bonusFrames = spin % 8 == 0 && spin % 3 == 0 ? noLosingField : framesLeftBy(game.slots);
            }
            // Compared by value, so the flag is also set if the previous field happens to leave
            // these same frames; with no frames on the record it is false.
            framedAsNoLosing = game.bonusFrames == noLosingField;
        });
}

TEST(DroskelOutcome, DecidesInItsOwnLoopAsItsStepsDoWithTheSameNumbers) {
    // Both runs use the same seed and schedule, so a difference between them comes from the way
    // the outcome is decided.
    const PlayedOutcomes<DecidedSpin> expected = playSpins(true);
    const PlayedOutcomes<DecidedSpin> decided = playSpins(false);
    expectSameOutcomes(decided, expected);
    int freeSpins = 0;
    int forcedLosses = 0;
    int refused = 0;
    int lapses = 0;
    for (const DecidedSpin& spin : expected.spins) {
        // Frames on the record mark a free spin, even when they are all zeros. Counting one run is
        // enough, since the two have just been compared.
        freeSpins += spin.frames ? 1 : 0;
        forcedLosses += spin.forcedLoss ? 1 : 0;
        refused += spin.budgetRefused ? 1 : 0;
        lapses += spin.lapsed ? 1 : 0;
    }
    // The run meets every path: free spins with frames, forced losses, refusals and lapsed frames.
    EXPECT_GT(freeSpins, 100);
    EXPECT_GT(forcedLosses, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(lapses, 0);
}

TEST(DroskelRecord, StartsOnALosingFieldWithoutFramesAndSavesOnlyOnAChangeOfPaid) {
    vx::SystemRandom random(3);
    vx::Runtime runtime;
    runtime.random = &random;
    // Installed before the record is built, so that a draw made during its construction has a
    // source.
    vx::Runtime::install(&runtime);
    int saves = 0;
    DroskelProperties record([&saves] { ++saves; });
    EXPECT_FALSE(record.bonusFrames);
    EXPECT_EQ(record.lines, 9);
    EXPECT_EQ(record.slots.size(), 15u);
    EXPECT_EQ(rules().getWin(record.slots, 9), 0);
    // The record already stands at 0, so this changes nothing and must not save; the 5 below is
    // the first change.
    record.setPaid(0);
    EXPECT_EQ(saves, 0);
    record.setPaid(5);
    EXPECT_EQ(saves, 1);
    vx::Runtime::install(nullptr);
}

} // namespace
