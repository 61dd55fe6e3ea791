// The end of a run: whatever ends it, the writes handed to the store reach the file.
#include "app/AppEntry.h"

#include "app/StoreFile.h"
#include "properties/PropertiesHolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(AppEnd, AnExceptionThatEndsTheRunStillLeavesEveryWriteInTheStore) {
    vx::test::TestRuntime rt;
    PropertiesHolder::resetInstance();
    try {
        StopAppAtExit stop;
        PropertiesHolder::instance().setValue("terminal_data", "the last record");
        throw std::runtime_error("a fault in the middle of the run");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(vx::test::StoreFile::read(rt.storageDir)["terminal_data"], "the last record");
    PropertiesHolder::resetInstance();
}

} // namespace
