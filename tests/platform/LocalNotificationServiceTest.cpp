// The notification stand-in: its schedule file, received events on the wall clock, opened events at start.
#include "platform/LocalNotificationService.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vx {
namespace {

constexpr std::int64_t DAY_S = 86400;
// schedule() takes seconds, while the wall clock and nextAtMs count milliseconds, so the tests
// need the day in both units.
constexpr std::int64_t DAY_MS = DAY_S * 1000;

// Each test gets its own runtime and an empty event log. The services are locals of the test
// bodies, so they are destroyed before the loop, clock and directory they were given.
class LocalNotificationServiceTest : public ::testing::Test {
protected:
    test::TestRuntime rt;
    std::vector<std::string> events;

    // Turns both signals into text, so that one comparison checks kind, id, order and time. The
    // time is the loop's, in whole seconds: 90'000 ms is written as @90.
    void listen(NotificationService& service) {
        service.onReceived.connect([this](const NotificationEvent& e) {
            events.push_back("received " + std::to_string(e.id) + "@" + std::to_string(rt.loop.now() / 1000));
        });
        service.onOpened.connect([this](const NotificationEvent& e) {
            events.push_back("opened " + std::to_string(e.id) + " " + e.value);
        });
    }

    // Delay and period are both one day, so the first showing comes a day after the call and not
    // at once.
    static bool scheduleDaily(LocalNotificationService& service, int id = 1001) {
        return service.schedule(id, DAY_S, DAY_S, "Daily bonus is ready!", "Click to get daily bonus", "OK",
                                "", 1, "empty.wav");
    }

    // Moves the wall clock without running the loop through a day of frames.
    void jumpWallClock(std::int64_t ms) { rt.clock.setBase(rt.clock.nowMs() - rt.loop.now() + ms); }
};

TEST_F(LocalNotificationServiceTest, ADueNotificationIsReceivedAtEachShowingWhileTheAppRuns) {
    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    listen(service);
    ASSERT_TRUE(scheduleDaily(service));
    EXPECT_TRUE(std::filesystem::exists(service.scheduleFile()));

    // The showing is due a day after scheduling, so this jump leaves 90 s to go. Loop time does
    // not move with it, so timers already set keep their remaining wait.
    jumpWallClock(DAY_MS - 90'000);
    rt.loop.advance(60'000); // the check set before the jump
    EXPECT_TRUE(events.empty());
    // 60'000 + 29'999 ms is one millisecond short of the 90'000 left. A check that rounded its
    // wait down would show the notification too early here.
    rt.loop.advance(29'999);
    EXPECT_TRUE(events.empty());
    rt.loop.advance(1);
    EXPECT_EQ(events, (std::vector<std::string>{"received 1001@90"}));
    ASSERT_EQ(service.entries().size(), 1u);
    // The showing fell exactly on its due time, so the next one lies a full period after the
    // present moment.
    EXPECT_EQ(service.entries()[0].nextAtMs, rt.clock.nowMs() + DAY_MS);
}

// The handler changes the schedule while the service is still raising the event from it, so the
// service must not rely on its old entry after the call.
TEST_F(LocalNotificationServiceTest, AListenerCanScheduleAnewFromTheReceivedEvent) {
    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    service.onReceived.connect([&](const NotificationEvent&) {
        events.push_back("received");
        EXPECT_TRUE(service.cancelAll());
        EXPECT_TRUE(service.schedule(1001, 10, 0, "again", "", "OK", "", 1, "empty.wav"));
    });
    ASSERT_TRUE(service.schedule(1001, 5, 0, "once", "", "OK", "", 1, "empty.wav"));
    rt.loop.advance(5'000);
    EXPECT_EQ(events.size(), 1u);
    ASSERT_EQ(service.entries().size(), 1u);
    EXPECT_EQ(service.entries()[0].request.title, "again");
    // The handler scheduled 10 s at loop time 5'000, so the second showing falls at 15'000.
    rt.loop.advance(10'000);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(LocalNotificationServiceTest, TheScheduleOutlivesTheRunAndMissedShowingsRaiseNothing) {
    {
        LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
        ASSERT_TRUE(scheduleDaily(service));
        ASSERT_TRUE(service.schedule(7, 60, 0, "once", "", "OK", "", 1, "empty.wav"));
    }
    // The loop has not advanced since the two calls, so this is still the moment they were
    // scheduled at.
    const std::int64_t scheduledAt = rt.clock.nowMs();
    jumpWallClock(2 * DAY_MS + 5'000); // the app was off for two days
    LocalNotificationService next(rt.loop, rt.clock, rt.storageDir);
    listen(next);
    ASSERT_EQ(next.entries().size(), 1u); // the one-shot was shown while the app was off
    EXPECT_EQ(next.entries()[0].request.title, "Daily bonus is ready!");
    // After two days and 5 s the showings of days 1 and 2 are past. The entry keeps its original
    // rhythm and moves to day 3, not to a day after the restart.
    EXPECT_EQ(next.entries()[0].nextAtMs, scheduledAt + 3 * DAY_MS);
    rt.loop.advance(60'000);
    EXPECT_TRUE(events.empty());
}

TEST_F(LocalNotificationServiceTest, CancelAllEmptiesTheScheduleFile) {
    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    listen(service);
    ASSERT_TRUE(service.schedule(1, 1, 1, "a", "", "OK", "", 1, ""));
    // The same id again replaces the entry instead of adding a second one.
    ASSERT_TRUE(service.schedule(1, 2, 2, "replaced", "", "OK", "", 1, ""));
    ASSERT_EQ(service.entries().size(), 1u);
    EXPECT_EQ(service.entries()[0].request.title, "replaced");
    ASSERT_TRUE(service.cancelAll());
    rt.loop.advance(10'000);
    EXPECT_TRUE(events.empty());
    // A second service on the same directory reads the file afresh, which shows that cancelAll
    // reached the disk and not just the memory of the first.
    EXPECT_TRUE(LocalNotificationService(rt.loop, rt.clock, rt.storageDir).entries().empty());
}

TEST_F(LocalNotificationServiceTest, RefusedRequestsLeaveTheScheduleAsItWas) {
    // A plain file stands at the path used as storage directory, so the schedule cannot be
    // written. schedule() must then return false and keep no entry in memory either.
    std::ofstream(rt.storageDir / "blocker") << "a file where the directory should be";
    LocalNotificationService unwritable(rt.loop, rt.clock, rt.storageDir / "blocker");
    EXPECT_FALSE(scheduleDaily(unwritable));
    EXPECT_TRUE(unwritable.entries().empty());

    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    ASSERT_TRUE(scheduleDaily(service));
    // A negative delay and a negative period are refused, while a period of 0 is valid and means a
    // single showing.
    EXPECT_FALSE(service.schedule(2, -1, 0, "t", "", "OK", "", 1, ""));
    EXPECT_FALSE(service.schedule(2, 1, -5, "t", "", "OK", "", 1, ""));
    EXPECT_EQ(service.entries().size(), 1u);
}

TEST_F(LocalNotificationServiceTest, AnUnreadableScheduleFileCountsAsEmpty) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the service reads it.
    std::ofstream(rt.storageDir / LocalNotificationService::SCHEDULE_FILE) << "{ not json";
    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    EXPECT_TRUE(service.entries().empty());
    ASSERT_FALSE(rt.debug.lines.empty());
    EXPECT_TRUE(scheduleDaily(service));
}

TEST_F(LocalNotificationServiceTest, StartingFromANotificationRaisesOpenedOnTheLoop) {
    LocalNotificationService service(rt.loop, rt.clock, rt.storageDir);
    listen(service);
    ASSERT_TRUE(service.schedule(1001, DAY_S, DAY_S, "t", "x", "OK", "payload", 1, "empty.wav"));
    // The caller gives just the id; the event's value comes from the stored entry. The event waits
    // for the loop, so listeners do not run inside this call.
    service.startedFromNotification(1001);
    EXPECT_TRUE(events.empty());
    rt.loop.advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"opened 1001 payload"}));
}

} // namespace
} // namespace vx
