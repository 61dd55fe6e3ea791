// The staged-reveal games' rules and records, and the reveal's plan: which scatters are cued, the lights'
// start frames and the covers' removal waits.
#include "games/altered_reels/BevanesseProperties.h"
#include "games/altered_reels/BevanesseRules.h"
#include "games/altered_reels/StagedReveal.h"
#include "games/altered_reels/StagedRevealHarness.h"
#include "games/altered_reels/VesmiraProperties.h"
#include "games/altered_reels/VesmiraRules.h"
#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vx::test::scattersAt;

// Checks the parts of the two staged-reveal games that need no running terminal: their strips,
// budget shares, new records and the static plan of the reveal. The rules are shared instances, so
// the first test draws from both in turn before it measures them. The plan tests call
// StagedReveal's functions directly with a field, a cell or a step. Cells are numbered by reel and
// row but steps by the order of uncovering, and the expected tables depend on keeping the two
// apart.
TEST(StagedRevealRules, EachGameKeepsItsOwnStripWithTheScatterRaisedOnce) {
    ScriptedRuntime rt;
    // Built in either order and drawn from many times, neither strip grows nor raises the other's weight.
    for (int round = 0; round < 3; ++round) {
        // The mix of calls and the three rounds matter: if a strip were built again on each use,
        // or shared by the games, its size or scatter count would have grown by the end.
        VesmiraRules::getRandomSlots(15);
        BevanesseRules::getRandomNullSlots();
        VesmiraRules::getRandomNullSlots();
        BevanesseRules::getRandomSlots(30, false);
    }
    // The casts give both pointers the common base type that the list in the loop needs.
    for (const SlotRules* rules : {static_cast<const SlotRules*>(&BevanesseRules::instance()),
                                   static_cast<const SlotRules*>(&VesmiraRules::instance())}) {
        EXPECT_EQ(rules->strip().size(), 355u) << rules->title();
        EXPECT_EQ(std::count(rules->strip().begin(), rules->strip().end(), 12), 19) << rules->title();
        // The weight in the table must match the entries on the strip. If one were raised without
        // the other, they would differ.
        EXPECT_EQ(rules->tables().distributionArray[12], 19) << rules->title();
    }
    // The contents may be alike, so the addresses are compared to show that each game owns its
    // strip.
    EXPECT_NE(&BevanesseRules::slotsDistribution(), &VesmiraRules::slotsDistribution());
}

TEST(StagedRevealRules, APaidSpinFeedsTheBudgetWithTheProductDividedAfterwards) {
    struct Case {
        double stake;
        double percentage;
        double share;
    };
    // 920 / 100 is 9.2, where 10 × 0.92 gives 9.200000000000001.
    for (const Case c : {Case{10, 92, 9.2}, Case{90, 96, 86.4}, Case{90, 88, 79.2}}) {
        for (const SlotRules* rules : {static_cast<const SlotRules*>(&BevanesseRules::instance()),
                                       static_cast<const SlotRules*>(&VesmiraRules::instance())}) {
            // The comparison is exact on purpose: a tolerance would accept either order of
            // multiplying and dividing.
            EXPECT_EQ(rules->budgetShare(c.stake, c.percentage), c.share)
                << rules->title() << " " << c.stake << " at " << c.percentage;
        }
    }
    // Confirms that the two orders really give different doubles for this case, without which the
    // check above could not tell them apart.
    EXPECT_NE(BevanesseRules::instance().budgetShare(10, 92), 10 * (92.0 / 100));
}

TEST(StagedRevealRules, BothRecordsStartOnALosingFieldUnderTheSameId) {
    ScriptedRuntime rt;
    int saves = 0;
    // Both callbacks raise the same counter, so one check at the end covers the two records.
    BevanesseProperties bevanesse([&saves] { ++saves; });
    VesmiraProperties vesmira([&saves] { ++saves; });
    for (const GameProperties* record :
         {static_cast<const GameProperties*>(&bevanesse), static_cast<const GameProperties*>(&vesmira)}) {
        // Vesmira runs as game 66, but its record carries the id 2 like Bevanesse's.
        EXPECT_EQ(record->gameId, 2);
        EXPECT_EQ(record->lines, 9);
        EXPECT_EQ(record->freeGames, 0);
        // The size is asserted first because getWin is about to read the field.
        ASSERT_EQ(record->slots.size(), 15u);
        EXPECT_EQ(BevanesseRules::getWin(record->slots, 9), 0);
    }
    EXPECT_EQ(saves, 0) << "building a record saves nothing";
}

TEST(StagedRevealPlan, CuesEachScatterThatCanStillBeOneOfThree) {
    struct Case {
        std::vector<int> cells;
        std::vector<std::string> cues; // by step, "" for none
    };
    // Turns pairs of step and name into a full list of 15 names; steps that are not mentioned stay
    // empty and so must be silent.
    auto cues = [](std::initializer_list<std::pair<int, const char*>> at) {
        std::vector<std::string> byStep(StagedReveal::CELLS);
        for (const auto& [step, name] : at) {
            byStep[static_cast<std::size_t>(step)] = name;
        }
        return byStep;
    };
    // The number in a cue counts the scatters so far, silent ones included. With at most one
    // scatter per reel, cell 13 after a single scatter is silent: it lies on the last reel, and
    // the one cell still covered, 14, is on that reel too, so a third cannot follow. Cell 11 is on
    // reel 3 and leaves the last reel open, so it sounds.
    const std::vector<Case> cases = {
        {{}, cues({})},
        // Cells 0, 4 and 8 come at steps 0, 4 and 9.
        {{0, 4, 8}, cues({{0, "BVNBonusSlot1"}, {4, "BVNBonusSlot2"}, {9, "BVNBonusSlot3"}})},
        // A first scatter at step 10 or 11 is silent, a second one sounds.
        {{10}, cues({})},
        {{12}, cues({})},
        {{1, 10}, cues({{1, "BVNBonusSlot1"}, {10, "BVNBonusSlot2"}})},
        {{1, 12}, cues({{1, "BVNBonusSlot1"}, {11, "BVNBonusSlot2"}})},
        // Step 12 (cell 11) sounds after one scatter, step 13 (cell 13) only after two.
        {{11}, cues({})},
        {{2, 11}, cues({{3, "BVNBonusSlot1"}, {12, "BVNBonusSlot2"}})},
        {{2, 13}, cues({{3, "BVNBonusSlot1"}})},
        {{2, 5, 13}, cues({{3, "BVNBonusSlot1"}, {6, "BVNBonusSlot2"}, {13, "BVNBonusSlot3"}})},
        // Step 14 sounds only as the third or a later scatter.
        {{14}, cues({})},
        {{0, 14}, cues({{0, "BVNBonusSlot1"}})},
        {{0, 3, 14}, cues({{0, "BVNBonusSlot1"}, {2, "BVNBonusSlot2"}, {14, "BVNBonusSlot3"}})},
        {{0, 3, 6, 9, 14},
         cues({{0, "BVNBonusSlot1"},
               {2, "BVNBonusSlot2"},
               {5, "BVNBonusSlot3"},
               {8, "BVNBonusSlot4"},
               {14, "BVNBonusSlot5"}})},
    };
    for (const Case& c : cases) {
        // 12 is the symbol that scattersAt places, and the last argument is the text to which the
        // scatter's number is added.
        const auto planned = StagedReveal::planSounds(scattersAt(c.cells), 12, "BVNBonusSlot");
        EXPECT_EQ(std::vector<std::string>(planned.begin(), planned.end()), c.cues)
            << "scatters at " << ::testing::PrintToString(c.cells);
    }
}

TEST(StagedRevealPlan, LightsStartPerAntiDiagonalAndLastCoversOfADiagonalStayLonger) {
    // By cell, reel × 3 + row.
    const std::vector<int> lights = {1, 3, 5, 3, 5, 1, 5, 1, 3, 1, 3, 5, 3, 5, 1};
    // Listed by step, not by cell. The last steps of the diagonals, 0, 2, 5, 8, 11 and 13, wait
    // 650 ms. Step 14 is alone on its diagonal but waits 450, which the length of the whole reveal
    // relies on.
    const std::vector<int> hideMs = {650, 450, 650, 450, 450, 650, 450, 450,
                                     650, 450, 450, 650, 450, 650, 450};
    // The same index stands for a cell in the first check and for a step in the second.
    for (int i = 0; i < StagedReveal::CELLS; ++i) {
        EXPECT_EQ(StagedReveal::lightsFrame(i), lights[static_cast<std::size_t>(i)]) << "cell " << i;
        EXPECT_EQ(StagedReveal::hideDelay(i), hideMs[static_cast<std::size_t>(i)]) << "step " << i;
    }
    // Every cell once, by ascending anti-diagonal.
    std::vector<int> order(StagedReveal::bonusSpinOrder.begin(), StagedReveal::bonusSpinOrder.end());
    for (std::size_t s = 1; s < order.size(); ++s) {
        const int before = order[s - 1] / 3 + order[s - 1] % 3;
        const int now = order[s] / 3 + order[s] % 3;
        // Within one diagonal the reel must rise, so cell 1 comes before cell 3, and 2 before 4
        // before 6.
        EXPECT_TRUE(now > before || (now == before && order[s] / 3 > order[s - 1] / 3)) << "step " << s;
    }
    // After sorting, place i must hold i, which fails if a cell is missing or listed twice. The
    // order has to be checked before this, as sorting destroys it.
    std::sort(order.begin(), order.end());
    for (int i = 0; i < StagedReveal::CELLS; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

} // namespace
