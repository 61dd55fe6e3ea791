// Local notifications fall due on the loop's clock, repeat, are replaced by id and cancelled.
#include "frontend/LocalNotifications.h"

#include <gtest/gtest.h>

namespace {

// Time is moved by hand: a test schedules notifications, advances the event loop's clock and
// compares what arrived with what was due. The fixture connects to both signals before a test body
// runs, so received ids pile up in order and openings are counted. Due times are given in seconds
// while the loop advances in milliseconds, hence the day of 86,400,000 ms.
constexpr std::int64_t DAY_MS = 86400LL * 1000;

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        notifications.onReceived.connect(
            [this](const vx::NotificationEvent& e) { received.push_back(e.id); });
        notifications.onOpened.connect([this](const vx::NotificationEvent&) { ++opened; });
    }

    void schedule(int id, std::int64_t first, std::int64_t interval) {
        EXPECT_TRUE(notifications.schedule(id, first, interval, "Daily bonus is ready!",
                                           "Click to get daily bonus", "OK", "", 1, "empty.wav"));
    }

    vx::EventLoop loop;
    // Built on the loop, so it is declared after it and destroyed before it.
    vx::LocalNotifications notifications{loop};
    std::vector<int> received;
    int opened = 0;
};

TEST_F(LocalNotificationsTest, ARepeatingNotificationFallsDueAtItsTimes) {
    schedule(1001, 86400, 86400);
    loop.advance(DAY_MS - 1);
    EXPECT_TRUE(received.empty());
    loop.advance(1);
    EXPECT_EQ(received, std::vector<int>{1001});
    loop.advance(DAY_MS);
    EXPECT_EQ(received, (std::vector<int>{1001, 1001}));
    ASSERT_EQ(notifications.scheduled().count(1001), 1u);
    EXPECT_EQ(notifications.scheduled().at(1001).title, "Daily bonus is ready!");
}

TEST_F(LocalNotificationsTest, SchedulingAnIdAgainReplacesItAndCancelAllStopsEverything) {
    schedule(1001, 10, 0);
    loop.advance(5000);
    // The clock stands at 5000 ms, so the replacement falls due at 15000. Had the first schedule
    // survived, it would have fired at 10000, where the list is still expected to be empty.
    schedule(1001, 10, 0);
    loop.advance(5000);
    EXPECT_TRUE(received.empty()) << "the first schedule was replaced";
    loop.advance(5000);
    EXPECT_EQ(received, std::vector<int>{1001});
    loop.advance(60000);
    EXPECT_EQ(received.size(), 1u) << "a one-time notification shows once";
    EXPECT_TRUE(notifications.scheduled().empty());

    // Cancelled before its first second is up; left in place, it would have repeated during the
    // 5000 ms that follow.
    schedule(7, 1, 1);
    EXPECT_TRUE(notifications.cancelAll());
    loop.advance(5000);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(LocalNotificationsTest, ALaunchFromANotificationArrivesOnTheLoop) {
    notifications.openedFromNotification();
    // The call by itself reaches no handler; the signal comes when the loop runs its pending work.
    EXPECT_EQ(opened, 0);
    loop.runPending();
    EXPECT_EQ(opened, 1);
}

} // namespace
