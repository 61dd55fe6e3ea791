// Named timers on the virtual clock: replacement by name, the two independent kinds, changes made from inside
// callbacks, and clearing on a page change.
#include "shell/IntervalsHolder.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Callbacks run only when a test advances the virtual clock, so each expected time is an exact sum
// and not a tolerance.
class NamedTimers : public ::testing::Test {
protected:
    // Declared before the holder, so the runtime is there when the holder is built and is still
    // there when the holder is destroyed.
    vx::test::TestRuntime rt;
    vx::EventLoop& loop = rt.loop;
    IntervalsHolder timers;
    // What ran, as "label@ms".
    std::vector<std::string> log;

    // The label is copied into the callback, which runs after the caller's string is gone. The
    // time is read when the callback runs, so an entry shows when the timer fired and not when it
    // was set.
    std::function<void()> record(const std::string& label) {
        return [this, label] { log.push_back(label + "@" + std::to_string(loop.now())); };
    }
};

using Calls = std::vector<std::string>;

TEST_F(NamedTimers, ReplacingATimeoutCancelsTheOldOne) {
    timers.addTimeout("MariviqueWaitBonus", 100, record("first"));
    loop.advance(50);
    // The first timer has 50 ms left here. The new one waits its full 100 ms from now and is due
    // at 150; an entry at 100 would mean the old one had survived.
    timers.addTimeout("MariviqueWaitBonus", 100, record("second"));
    loop.advance(300);
    EXPECT_EQ(log, (Calls{"second@150"}));
}

TEST_F(NamedTimers, ReplacingAnIntervalRunsOnlyTheNewOneAtItsOwnDelay) {
    timers.addInterval("PlayAddScrollSound", 40, record("old"));
    loop.advance(20);
    timers.addInterval("PlayAddScrollSound", 30, record("new"));
    // The advance goes from 20 to 110. The new timer is due 30 ms after it was added and then
    // every 30 ms, and the run at 110 shows that a timer due exactly at the end of an advance
    // still fires. The old one would have shown up at 40 and 80.
    loop.advance(90);
    EXPECT_EQ(log, (Calls{"new@50", "new@80", "new@110"}));
}

TEST_F(NamedTimers, RemovingSpentOrUnknownNamesLeavesOtherTimersRunning) {
    timers.addTimeout("MariviqueBeginAutoPlay", 10, record("spent"));
    loop.advance(10);
    timers.addInterval("MariviqueTakeWin", 40, record("take"));
    timers.addTimeout("MariviqueContinueGamble", 100, record("gamble"));
    // This one-shot timer has already run at 10, so its name must count as unknown and its removal
    // must not disturb the two live timers.
    timers.removeTimeout("MariviqueBeginAutoPlay");
    timers.removeTimeout("neverAdded");
    timers.removeInterval("neverAdded");
    // The name was used before, but as a timeout, so there is no interval to remove.
    timers.removeInterval("MariviqueBeginAutoPlay");
    // From 10 to 110: the interval is due at 50 and 90, the timeout at exactly 110.
    loop.advance(100);
    EXPECT_EQ(log, (Calls{"spent@10", "take@50", "take@90", "gamble@110"}));
}

TEST_F(NamedTimers, ARepeatingAndAOneShotTimerOfOneNameAreIndependent) {
    timers.addInterval("shared", 40, record("interval"));
    timers.addTimeout("shared", 100, record("timeout"));
    // Only the timeout of this name goes; the interval keeps its rhythm of 40, 80 and 120.
    timers.removeTimeout("shared");
    loop.advance(120);
    EXPECT_EQ(log, (Calls{"interval@40", "interval@80", "interval@120"}));

    log.clear();
    // The same check the other way round, from 120: the timeout is due at 170, and the interval
    // would have run at 160 had its removal failed.
    timers.addTimeout("shared", 50, record("timeout"));
    timers.removeInterval("shared");
    loop.advance(100);
    EXPECT_EQ(log, (Calls{"timeout@170"}));
}

TEST_F(NamedTimers, AnIntervalAddedAndRemovedInOneHandlerNeverRuns) {
    timers.addTimeout("click", 10, [this] {
        timers.addInterval("MariviqueRunScrolling", 40, record("scrolling"));
        timers.removeInterval("MariviqueRunScrolling");
    });
    loop.advance(500);
    EXPECT_TRUE(log.empty());
    // An empty log shows only that nothing ran. The count shows that the loop itself holds no
    // leftover timer.
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(NamedTimers, ARepeatingTimerThatRemovesItselfRunsOnce) {
    timers.addInterval("MariviqueEndScrolling", 40, [this] {
        log.push_back("step@" + std::to_string(loop.now()));
        // The timer is removed while its own callback is still running, so the holder and the loop
        // must cope with losing the entry in the middle of a call, and must not schedule the next
        // run afterwards.
        timers.removeInterval("MariviqueEndScrolling");
    });
    loop.advance(400);
    EXPECT_EQ(log, (Calls{"step@40"}));
}

TEST_F(NamedTimers, AOneShotTimerCanReArmItsOwnNameFromItsCallback) {
    int shown = 0;
    // The callback passes itself on by name, so it needs a named std::function captured by
    // reference. Both it and the counter outlive the calls, because the loop is advanced inside
    // this test.
    std::function<void()> showNext = [&] {
        log.push_back("action@" + std::to_string(loop.now()));
        if (++shown < 3) {
            // Added under the name whose timer is running right now. The finished run must not
            // delete this new entry afterwards, or the chain would end at 600 instead of reaching
            // 1800.
            timers.addTimeout("MariviqueWinAnimation", 600, showNext);
        }
    };
    timers.addTimeout("MariviqueWinAnimation", 600, showNext);
    loop.advance(5000);
    EXPECT_EQ(log, (Calls{"action@600", "action@1200", "action@1800"}));
}

TEST_F(NamedTimers, ClearAllCancelsEveryTimerOfBothKinds) {
    timers.addInterval("MariviqueRunScrolling", 40, record("interval1"));
    timers.addInterval("MariviqueShowGambleAnimation", 20, record("interval2"));
    timers.addTimeout("MariviqueWinAnimation", 600, record("timeout1"));
    timers.addTimeout("MariviqueWaitBonus", 3100, record("timeout2"));
    // At 20 the second interval has fired once, so the clearing covers a timer that has already
    // repeated as well as ones that have not yet run.
    loop.advance(20);
    log.clear();

    timers.clearAll();
    loop.advance(5000);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loop.pendingTimers(), 0u);

    // The old names are forgotten: removing them does not touch a new timer.
    timers.addInterval("fresh", 40, record("fresh"));
    for (const char* name : {"MariviqueRunScrolling", "MariviqueWinAnimation", "fresh"}) {
        // Removing a timeout called "fresh" must leave the interval of that name alone. Time
        // stands at 5020, so it runs at 5060 and 5100.
        timers.removeTimeout(name);
    }
    timers.removeInterval("MariviqueRunScrolling");
    loop.advance(80);
    EXPECT_EQ(log, (Calls{"fresh@5060", "fresh@5100"}));
}

TEST_F(NamedTimers, ClearAllFromInsideACallbackStopsTheRest) {
    timers.addInterval("a", 40, [this] {
        log.push_back("a");
        timers.clearAll();
    });
    // Due at 40 like the first, but added after it. The clearing inside the first callback must
    // therefore also stop a timer that is due in the same step.
    timers.addInterval("b", 40, record("b"));
    loop.advance(200);
    EXPECT_EQ(log, (Calls{"a"}));
}

// No fixture here, because the holder has to die while the loop lives on and can still be
// advanced.
TEST(NamedTimersLifetime, DestroyingTheHolderCancelsItsTimers) {
    vx::test::TestRuntime rt;
    int calls = 0;
    {
        IntervalsHolder timers;
        timers.addInterval("tick", 40, [&] { ++calls; });
        timers.addTimeout("once", 40, [&] { ++calls; });
    }
    rt.loop.advance(200);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rt.loop.pendingTimers(), 0u);
}

} // namespace
