// Game id 69 is game 3 under other names: the same tables and waits, its own title, sounds, pages and record.
// The behaviour both share is tested for both in WenderlooGameTest.
#include "games/nine_line/ThalveryGame.h"
#include "games/nine_line/NineLineHarness.h"
#include "games/nine_line/WenderlooGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::test::NineLineHarness;

// The names are checked as literals, but sounds, waits and reel stops are compared with the other
// game's configuration, so a change made to just one of the two fails here.
TEST(ThalveryGame, IsWenderlooUnderItsOwnNames) {
    const SlotGame::Config thalvery = ThalveryGame::thalveryConfig();
    const SlotGame::Config wenderloo = WenderlooGame::wenderlooConfig();
    EXPECT_EQ(thalvery.title, "Thalvery");
    EXPECT_EQ(thalvery.shortForm, "THV");
    EXPECT_EQ(thalvery.infoPagesClass, (std::vector<std::string>{"ThalveryPayTable", "ThalveryInfo"}));
    EXPECT_EQ(thalvery.combsSounds, wenderloo.combsSounds);
    EXPECT_EQ(thalvery.combsTimeouts, wenderloo.combsTimeouts);
    EXPECT_EQ(thalvery.combsTimeoutIndexes, wenderloo.combsTimeoutIndexes);
    EXPECT_EQ(thalvery.rings, wenderloo.rings);
    EXPECT_EQ(thalvery.stopScrollingArray, wenderloo.stopScrollingArray);
    EXPECT_EQ(thalvery.waitShowBonusTimeout, wenderloo.waitShowBonusTimeout);
    EXPECT_EQ(thalvery.waitHideBonusTimeout, wenderloo.waitHideBonusTimeout);
    // The cast brings both addresses to one pointer type. The rules must be two objects, although
    // the strips they draw from are equal in content.
    EXPECT_NE(&ThalveryGame::rules(), static_cast<const SlotRules*>(&WenderlooGame::rules()))
        << "each keeps its own strip";
    EXPECT_EQ(ThalveryGame::slotsDistribution(), WenderlooGame::slotsDistribution());
}

// Scatters on reels 1 and 2 land at steps 19 and 25. The landing sounds are numbered by the order
// of the scatters, not by reel, so reel 1 plays BonusSlot1.
TEST(ThalveryGame, OpensFromTheLastTileOfTheLobbyAndPlaysOnItsOwnRecord) {
    NineLineHarness h("Thalvery", 69, 1000);
    h.send(2); // back from the first tile to the last
    h.send(0);
    ASSERT_NE(dynamic_cast<ThalveryGame*>(h.game()), nullptr);
    EXPECT_EQ(h.terminal().gameId, 69);
    // This is a copy, taken before the spin. A reference would follow any change and make the
    // final comparison pass even if the spin had written into game 3's record.
    const std::vector<int> wenderlooField = GameProperties::of(h.terminal(), 3).slots;
    h.scriptSpin(vx::test::withScatters({1, 2}));
    h.send(7);
    EXPECT_TRUE(h.input().ctrlBlocking().count("ThalveryScrolling"));
    const NineLineHarness::Steps steps = h.runReels(45);
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundTHVBonusSlot1"), std::vector<int>{19});
    EXPECT_EQ(NineLineHarness::stepsOf(steps, "SoundTHVBonusSlot2"), std::vector<int>{25});
    EXPECT_EQ(h.record().slots, vx::test::withScatters({1, 2}));
    EXPECT_EQ(GameProperties::of(h.terminal(), 3).slots, wenderlooField);
}

} // namespace
