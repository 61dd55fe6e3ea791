// The sender filter and the trace line of the debug log.
#include "shell/Log.h"

#include "platform/DebugSink.h"
#include "platform/Runtime.h"
#include "platform/WallClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A clock that stands still, so the time at the front of a trace line can be compared as exact
// text.
class FixedClock : public vx::WallClock {
public:
    explicit FixedClock(vx::LocalTime time) : _time(time) {}
    std::int64_t nowMs() const override { return 0; }
    vx::LocalTime localTime() const override { return _time; }

private:
    vx::LocalTime _time;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runtime gets plain pointers to the sink and the clock, which are members of the
        // fixture and so outlive each test body.
        runtime.debug = &sink;
        runtime.clock = &clock;
        vx::Runtime::install(&runtime);
    }
    // The installed runtime is a member of this fixture, so it is taken out before the fixture is
    // destroyed and the global pointer would be left dangling.
    void TearDown() override { vx::Runtime::install(nullptr); }

    vx::CaptureSink sink;
    FixedClock clock{{9, 5, 3, 7}};
    vx::Runtime runtime;
};

TEST_F(LogTest, DropsSilencedSendersAndWritesTheRest) {
    struct Case {
        std::string message;
        bool written;
    };
    // The sender is the text before the first arrow and must match exactly.
    // "Shop->Terminal->nested" is therefore written, and so is "Terminal ->spaced" with its extra
    // blank. An empty sender is dropped, while a message with no arrow has no sender to filter and
    // is written.
    const std::vector<Case> cases = {
        {"Terminal->onSave", false},
        {"GameClient->initGame 3", false},
        {"PageLoader->load", false},
        {"InputInterface->code 7", false},
        {"Common->rand", false},
        {"->no sender", false},
        {"Terminal", true},
        {"InputInterface without arrow", true},
        {"MariviqueGame->spin", true},
        {"Terminal ->spaced", true},
        {"Shop->Terminal->nested", true},
        {"", true},
    };
    for (const auto& c : cases) {
        // Emptied for each row, so the count below belongs to this message alone.
        sink.lines.clear();
        Log::write(c.message);
        if (c.written) {
            ASSERT_EQ(sink.lines.size(), 1u) << '"' << c.message << '"';
            EXPECT_EQ(sink.lines[0], "9:5:3.7\t" + c.message);
        } else {
            EXPECT_TRUE(sink.lines.empty()) << '"' << c.message << '"';
        }
    }
}

TEST_F(LogTest, WritesTheTimeWithoutLeadingZeros) {
    FixedClock late{{23, 59, 10, 450}};
    // The runtime is already installed, so the next write reads the time from this clock. Only the
    // milliseconds have three digits here because the value does; nothing is padded.
    runtime.clock = &late;
    Log::write("Shop->done");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "23:59:10.450\tShop->done");
}

} // namespace
