// Reads of a game's per-symbol tables: an entry past the table stops a debug build and falls back to a
// harmless value in a release build.
#include "games/template/TableEntry.h"

#include "games/template/ScriptedRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(TableEntry, AnEntryOfTheTableIsReadAsItIs) {
    const std::vector<int> timeouts{579, 743};
    const std::vector<std::vector<int>> rows{{-1, -1, 3}};
    EXPECT_EQ(tableEntry(timeouts, 1, 0, "combsTimeouts"), 743);
    ASSERT_NE(tableRow(rows, 0, "combsTimeoutIndexes"), nullptr);
    EXPECT_EQ(tableRow(rows, 0, "combsTimeoutIndexes")->back(), 3);
}

TEST(TableEntry, AnEntryPastTheTableIsAFault) {
    ScriptedRuntime rt;
    const std::vector<int> timeouts{579, 743};
    const std::vector<std::vector<int>> rows{{0}, {1}};
#ifndef NDEBUG
    EXPECT_THROW(tableEntry(timeouts, 2, 0, "combsTimeouts"), std::out_of_range);
    EXPECT_THROW(tableEntry(timeouts, -1, 0, "combsTimeouts"), std::out_of_range);
    EXPECT_THROW(tableRow(rows, 2, "combsTimeoutIndexes"), std::out_of_range);
#else
    EXPECT_EQ(tableEntry(timeouts, 2, 0, "combsTimeouts"), 0);
    EXPECT_EQ(tableRow(rows, 2, "combsTimeoutIndexes"), nullptr);
#endif
}

} // namespace
