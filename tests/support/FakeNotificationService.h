// A scripted notification service for tests: records what it was asked, can refuse, raises events on demand.
#pragma once

#include "platform/NotificationService.h"

#include <string>
#include <vector>

namespace vx {

class FakeNotificationService : public NotificationService {
public:
    void create() override;
    bool cancelAll() override;
    bool schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                  const std::string& title, const std::string& text, const std::string& actionLabel,
                  const std::string& value, int number, const std::string& soundFile) override;

    // Raise the events at once, as the platform would between other events.
    void raiseReceived(int id = 0, const std::string& value = "");
    void raiseOpened(int id = 0, const std::string& value = "");

    // Every call in order, failed ones too: "create", "cancelAll", "schedule 1001".
    std::vector<std::string> calls;
    // What is scheduled now: cancelAll empties it, a scheduled id is replaced.
    std::vector<ScheduledNotification> scheduled;
    bool failCancel = false;
    bool failSchedule = false;
};

} // namespace vx
