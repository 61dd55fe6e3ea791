// The digit keys play a game as its control buttons do: open it from the lobby, spin, double up, take, and
// the long press that starts autoplay.
#include "games/template/SlotGameHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vx::test::SlotGameHarness;

// Two of symbol 0 on line 1: 2 credits at bet 1, presented for 579 ms.
const SlotRules::Field TWO{1, 0, 6, 2, 0, 7, 3, 4, 5, 1, 2, 6, 4, 5, 3};

class SlotGameKeys : public ::testing::Test {
protected:
    void key(const std::string& name, std::int64_t holdMs = 0) {
        h->stage().keyDown(name);
        h->advance(holdMs);
        h->stage().keyUp(name);
    }

    SlotGameHarness h{1000};
};

TEST_F(SlotGameKeys, DigitKeysOpenSpinDoubleUpAndTake) {
    key("0");
    ASSERT_NE(h.game(), nullptr) << "key 0 in the lobby opens the selected game";
    ASSERT_EQ(h.status(), SlotGame::GS_IDLE);

    std::vector<double> numbers = vx::test::spinOf(h.game()->slotRules(), TWO);
    numbers.push_back(0.005); // the double-up's test: a right pick
    vx::test::scriptPool(h->runtime().random, numbers);
    const std::int32_t credits = h.terminal().credits();
    h->stage().keyDown("7");
    EXPECT_EQ(h->lamps()[7], InputInterface::LAMP_PRESSED);
    h->stage().keyUp("7");
    EXPECT_EQ(h.status(), SlotGame::GS_BUSY) << "key 7 spins";
    EXPECT_LT(h.terminal().credits(), credits);
    h->advance(SlotGameHarness::LANDING_MS + 579);
    ASSERT_EQ(h.status(), SlotGame::GS_WIN);
    EXPECT_EQ(h.record().paid(), 2);

    key("8");
    h->advance(260);
    ASSERT_EQ(h.status(), SlotGame::GS_GAMBLE) << "key 8 doubles up";
    key("2");
    EXPECT_EQ(h.record().paid(), 4) << "key 2 picks red";
    h->advance(600);
    ASSERT_EQ(h.status(), SlotGame::GS_GAMBLE);

    const std::int32_t before = h.terminal().credits();
    key("7");
    EXPECT_EQ(h.terminal().credits(), before + 40) << "key 7 takes the doubled win";
    h->advance(5000);
    EXPECT_EQ(h.status(), SlotGame::GS_IDLE);
}

TEST_F(SlotGameKeys, AKeyHeldPastTheLongPressTimeGivesTheLongCode) {
    key("0");
    ASSERT_NE(h.game(), nullptr);
    vx::test::scriptPool(h->runtime().random, std::vector<double>(40, 0.0)); // forced losses
    key("7", 2000);
    EXPECT_FALSE(h.game()->isAutoPlay()) << "2000 ms is still a short press: a spin";
    h->advance(5000);
    ASSERT_EQ(h.status(), SlotGame::GS_IDLE);
    key("7", 2001);
    EXPECT_TRUE(h.visible("auto_mc")) << "over 2000 ms is code 17, autoplay";
    h->advance(1000);
    EXPECT_TRUE(h.game()->isAutoPlay());
    key("7");
    EXPECT_FALSE(h.game()->isAutoPlay()) << "key 7 stops autoplay";
}

} // namespace
