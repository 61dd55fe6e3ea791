// The loop's clock, timers, frame ticks, posted results and work tickets, all on virtual time.
#include "platform/EventLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vx {
namespace {

// The default loop runs on virtual time: it starts at 0 and moves only when a test advances it, so
// the times in the logs are exact.
class EventLoopTest : public ::testing::Test {
protected:
    EventLoop loop;
    std::vector<std::string> calls;

    // The time is read when the callback runs, not when it is made, so "a@30" tells when the loop
    // called it.
    std::function<void()> record(std::string what) {
        return [this, what] { calls.push_back(what + "@" + std::to_string(loop.now())); };
    }
};

TEST_F(EventLoopTest, TimersRunByDueTimeThenByCreation) {
    loop.setTimeout(30, record("a"));
    loop.setTimeout(10, record("b"));
    loop.setTimeout(10, record("c"));
    loop.setTimeout(-5, record("d")); // below 0 counts as 0
    loop.setInterval(10, record("e"));
    loop.advance(25);
    // At 10 three timers are due and run in the order they were made: b, c, e. The interval comes
    // round again at 20, while a, due at 30, lies beyond this advance.
    EXPECT_EQ(calls, (std::vector<std::string>{"d@0", "b@10", "c@10", "e@10", "e@20"}));
    EXPECT_EQ(loop.now(), 25);
    calls.clear();
    loop.advance(5);
    // The interval keeps its place by creation even after it has fired: a still goes first when
    // both fall due at 30.
    EXPECT_EQ(calls, (std::vector<std::string>{"a@30", "e@30"})); // a was made first
}

TEST_F(EventLoopTest, ACancelledTimerNeverFiresEvenWhenDueInTheSameTick) {
    // Captured by reference because the first timer is made before the victim's handle exists.
    // Both are due at 10, so the cancellation comes while the loop is already handling that
    // instant.
    TimerId victim = 0;
    loop.setTimeout(10, [&] {
        calls.push_back("canceller");
        loop.cancel(victim);
    });
    victim = loop.setTimeout(10, record("victim"));
    loop.advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"canceller"}));
    EXPECT_FALSE(loop.isPending(victim));
}

TEST_F(EventLoopTest, ReplacingATimerFromItsOwnCallbackRunsOnlyTheNewOne) {
    TimerId current = 0;
    int rounds = 0;
    // A std::function held by reference, so that the timer's callback can arm the next one. Each
    // is set 40 ms after the last fired, giving 40, 80 and 120; the third round arms nothing.
    std::function<void()> arm = [&] {
        current = loop.setTimeout(40, [&] {
            calls.push_back("fire@" + std::to_string(loop.now()));
            if (++rounds < 3) {
                loop.cancel(current); // spent: harmless
                arm();
            }
        });
    };
    arm();
    const TimerId replaced = loop.setTimeout(40, record("replaced"));
    loop.cancel(replaced);
    loop.advance(1000);
    EXPECT_EQ(calls, (std::vector<std::string>{"fire@40", "fire@80", "fire@120"}));
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(EventLoopTest, ARepeatingTimerThatCancelsItselfIsNotCalledAgain) {
    TimerId self = 0;
    self = loop.setInterval(40, [&] {
        calls.push_back("tick@" + std::to_string(loop.now()));
        // Unlike a timeout, an interval is still pending during its own callback, so the
        // cancellation there is what stops the next period.
        EXPECT_TRUE(loop.isPending(self));
        loop.cancel(self);
    });
    loop.advance(400);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick@40"}));
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(EventLoopTest, ARepeatingTimerCancelledBeforeItsFirstPeriodNeverRuns) {
    const TimerId id = loop.setInterval(40, record("never"));
    loop.setTimeout(0, [&] { loop.cancel(id); });
    loop.advance(200);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventLoopTest, HandlesAreNeverReusedAndStaleHandlesAreHarmless) {
    std::set<TimerId> seen;
    for (int i = 0; i < 50; ++i) {
        // Mixes intervals with timeouts and cancels every third, so after the advance the set
        // holds handles of cancelled, spent and still repeating timers.
        const TimerId id = i % 2 ? loop.setInterval(5, [] {}) : loop.setTimeout(5, [] {});
        EXPECT_TRUE(seen.insert(id).second);
        if (i % 3 == 0) {
            loop.cancel(id);
        }
    }
    loop.advance(5);
    const TimerId keep = loop.setTimeout(10, record("kept"));
    // Cancels all the old handles. If the new timer had been given one of their values, this would
    // cancel it too, and "kept@15" would be missing.
    for (TimerId stale : seen) {
        loop.cancel(stale);
    }
    loop.cancel(999999);
    EXPECT_TRUE(seen.insert(keep).second);
    loop.advance(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept@15"}));
}

TEST_F(EventLoopTest, TimersCancelledInBulkLeaveTheOthersInTheirOrder) {
    loop.setTimeout(20, record("b"));
    std::vector<TimerId> far;
    for (int i = 0; i < 500; ++i) {
        far.push_back(loop.setTimeout(1000 + i, record("far")));
    }
    loop.setTimeout(10, record("a"));
    int ticks = 0;
    TimerId tick = 0;
    tick = loop.setInterval(15, [&] {
        calls.push_back("tick@" + std::to_string(loop.now()));
        if (++ticks == 2) {
            loop.cancel(tick);
        }
    });
    for (TimerId id : far) {
        loop.cancel(id);
    }
    loop.setTimeout(20, record("c"));
    // Left are b, a, the interval and c; the 500 far timers no longer count.
    EXPECT_EQ(loop.pendingTimers(), 4u);
    loop.advance(2000);
    // b and c are both due at 20 and keep their order although one was made before the bulk
    // cancellation and the other after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a@10", "tick@15", "b@20", "c@20", "tick@30"}));
    EXPECT_EQ(loop.pendingTimers(), 0u);
}

TEST_F(EventLoopTest, ATimerMadeInACallbackWithNoDelayRunsAtThatInstant) {
    // inner falls due at 10 as well but was made after sibling, so it runs second. later is due at
    // 20, past the end of the advance.
    loop.setTimeout(10, [&] {
        loop.setTimeout(0, record("inner"));
        loop.setTimeout(10, record("later"));
    });
    loop.setTimeout(10, record("sibling"));
    loop.advance(15);
    EXPECT_EQ(calls, (std::vector<std::string>{"sibling@10", "inner@10"}));
}

TEST_F(EventLoopTest, FramesTickAtTheFrameRateAfterTimersOfTheSameInstant) {
    // 25 frames a second makes one every 40 ms, so the second frame meets the timer at 80, and the
    // timer goes first.
    loop.setFrameRate(25);
    loop.onFrame().connect(record("frame"));
    loop.setTimeout(80, record("timer"));
    loop.advance(120);
    EXPECT_EQ(calls, (std::vector<std::string>{"frame@40", "timer@80", "frame@80", "frame@120"}));
}

TEST_F(EventLoopTest, FramesKeepTheirGridWhileNobodyListens) {
    loop.setFrameRate(30);
    loop.advance(50);
    // Connected at 50, after the frame at 33 went by unheard. The next one comes at 66, on the old
    // grid, not 33 ms after the connection. The third is at 100, not 99, so the rounding does not
    // add up.
    loop.onFrame().connect(record("frame"));
    loop.advance(50);
    // 30 fps: frames fall due at 33, 66, 100 ms.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame@66", "frame@100"}));
}

TEST_F(EventLoopTest, PostedWorkRunsInOrderBeforeLaterTimers) {
    // Work posted from a timer runs before the clock moves on, so both results still carry the
    // time 0.
    loop.setTimeout(0, [&] {
        loop.post(record("posted1"));
        loop.post(record("posted2"));
    });
    loop.setTimeout(1, record("timer"));
    loop.advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"posted1@0", "posted2@0", "timer@1"}));
}

TEST_F(EventLoopTest, AdvanceWaitsForOutstandingWorkBeforeMovingTheClock) {
    std::string result;
    loop.beginWork();
    // The yields make it likely that advance is already waiting when the result arrives.
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            std::this_thread::yield();
        }
        // Posting has to come before endWork: the other way round the loop could find no work
        // outstanding and move the clock before the result is queued.
        loop.post([&] { result = "done@" + std::to_string(loop.now()); });
        loop.endWork();
    });
    loop.setTimeout(1, [&] { calls.push_back("timer sees " + result); });
    loop.advance(10);
    worker.join();
    // Had the clock not waited, the timer at 1 would have found the result still empty.
    EXPECT_EQ(calls, (std::vector<std::string>{"timer sees done@0"}));
}

TEST_F(EventLoopTest, DeferredWorkIsWaitedForOnlyOnceNothingElseIsDue) {
    // However early the worker posts its result, it runs after every timer due within the advance.
    loop.beginWork();
    // Turns the work begun above into deferred work, which the worker then closes with
    // endDeferredWork instead of endWork.
    loop.deferWork();
    std::thread worker([&] {
        loop.postDeferred(record("deferred"));
        loop.endDeferredWork();
    });
    loop.setTimeout(1, record("timer"));
    loop.setTimeout(3, [&] {
        calls.push_back("timer@3");
        loop.post(record("posted"));
    });
    loop.advance(5);
    worker.join();
    // The deferred result runs at 3, after the last timer and the work it posted, and before the
    // clock goes on to 5.
    EXPECT_EQ(calls, (std::vector<std::string>{"timer@1", "timer@3", "posted@3", "deferred@3"}));
    EXPECT_EQ(loop.now(), 5);
}

TEST_F(EventLoopTest, DrainWorkRunsResultsOfEveryTicket) {
    std::vector<std::thread> workers;
    int results = 0;
    for (int i = 0; i < 8; ++i) {
        // Counted here and not in the thread: otherwise drainWork could find nothing outstanding
        // before the workers have started.
        loop.beginWork();
        workers.emplace_back([&] {
            // The counter needs no lock because the posted functions run on the thread that drains
            // the loop, not on the workers.
            loop.post([&] { ++results; });
            loop.endWork();
        });
    }
    loop.drainWork();
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_EQ(results, 8);
    EXPECT_EQ(loop.now(), 0);
}

TEST(EventLoopReal, StepRunsWhatTheSteadyClockMadeDue) {
    EventLoop loop(EventLoop::Mode::Real);
    int fired = 0;
    loop.setTimeout(0, [&] { ++fired; });
    const TimerId far = loop.setTimeout(60'000, [&] { ++fired; });
    // The far timer is a minute away, so the wait returned is held to the 16 ms passed in. A range
    // is checked because real time goes by during the step.
    const std::int64_t wait = loop.stepRealtime(16);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(loop.isPending(far));
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, 16);
}

} // namespace
} // namespace vx
