// The notification service of the desktop runtime: scheduled notifications fall due on the loop's timers
// while the app runs; a launch from a notification is raised once the app has started.
#pragma once

#include "platform/EventLoop.h"
#include "platform/NotificationService.h"

#include <map>
#include <memory>

namespace vx {

// Notifications live only as long as the program: a notification due after the program has ended is never
// shown, since there is no system tray to show it in.
class LocalNotifications : public NotificationService {
public:
    // The loop must outlive the service.
    explicit LocalNotifications(EventLoop& loop);
    ~LocalNotifications() override;

    void create() override {}
    bool cancelAll() override;
    bool schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                  const std::string& title, const std::string& text, const std::string& actionLabel,
                  const std::string& value, int number, const std::string& soundFile) override;

    // Raises onOpened on the loop, as when the user opened the app from a notification (id 0: which one is
    // not known).
    void openedFromNotification();

    // What is scheduled now, by id.
    const std::map<int, ScheduledNotification>& scheduled() const { return _scheduled; }

private:
    void fire(int id);

    EventLoop& _loop;
    std::map<int, ScheduledNotification> _scheduled;
    std::map<int, TimerId> _timers;
    std::shared_ptr<LocalNotifications*> _self;
};

} // namespace vx
