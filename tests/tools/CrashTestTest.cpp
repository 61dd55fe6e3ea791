// The crash test's check of a record left by a killed run: whole spins and takes balance, half of one does
// not.
#include "CrashTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CrashTestCheck, OnlyWholeSpinsAndTakesBalance) {
    // 5000 credits on the machine, a stake of 180 units at 88 per cent: each paid spin keeps 21.6 units.
    const crash::Money start{5000, 50000, 595000, 88, "m", "a"};
    const crash::Expectation expected{start, 180, 10};
    struct Row {
        const char* what;
        crash::Money found;
        bool balanced;
    };
    const Row rows[] = {
        {"nothing played", start, true},
        {"a spin", {4820, 50158.4, 595000, 88, "m", "a"}, true},
        {"a spin and its win taken", {5220, 49758.4, 595000, 88, "m", "a"}, true},
        {"the chips collected", {0, 50158.4, 599820, 88, "m", "a"}, true},
        {"a stake without its budget share", {4820, 50000, 595000, 88, "m", "a"}, false},
        {"a budget share without its stake", {5000, 50158.4, 595000, 88, "m", "a"}, false},
        {"a win charged to the budget but not credited", {4820, 49758.4, 595000, 88, "m", "a"}, false},
        {"more spins than presses", {3020, 51742.4, 595000, 88, "m", "a"}, false},
        {"a changed password", {4820, 50158.4, 595000, 88, "x", "a"}, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(!crash::checkMoney(expected, row.found).has_value(), row.balanced) << row.what;
    }
}

TEST(CrashTestCheck, ARecordIsReadOnlyWhole) {
    auto money = crash::parseRecord("4820#50158.4#595000#5000#0#250000#88#0#m#a#0");
    ASSERT_TRUE(money);
    EXPECT_EQ(money->credits, 4820);
    EXPECT_DOUBLE_EQ(money->maxWin, 50158.4);
    EXPECT_EQ(money->balance, 595000);
    EXPECT_FALSE(crash::parseRecord("4820#50158.4#595000"));
    EXPECT_FALSE(crash::parseRecord("x#50158.4#595000#5000#0#250000#88#0#m#a#0"));
}

} // namespace
