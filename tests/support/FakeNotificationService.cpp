// The scripted notification service of tests.
#include "support/FakeNotificationService.h"

#include <algorithm>

namespace vx {

// Logs each request before deciding its outcome, so a refused call still shows in the log, while
// the scheduled list changes only on success. The raise methods emit their event within the test's
// own call and touch neither list.
void FakeNotificationService::create() {
    calls.push_back("create");
}

bool FakeNotificationService::cancelAll() {
    calls.push_back("cancelAll");
    if (failCancel) {
        return false;
    }
    scheduled.clear();
    return true;
}

bool FakeNotificationService::schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                                       const std::string& title, const std::string& text,
                                       const std::string& actionLabel, const std::string& value, int number,
                                       const std::string& soundFile) {
    calls.push_back("schedule " + std::to_string(id));
    if (failSchedule) {
        return false;
    }
    // Removing the old entry first keeps ids unique; the replacement goes to the end, so
    // scheduling 1, 2, 1 leaves 2, 1.
    std::erase_if(scheduled, [id](const ScheduledNotification& n) { return n.id == id; });
    scheduled.push_back(
        {id, firstAfterSeconds, intervalSeconds, title, text, actionLabel, value, number, soundFile});
    return true;
}

void FakeNotificationService::raiseReceived(int id, const std::string& value) {
    onReceived.emit({id, value});
}

void FakeNotificationService::raiseOpened(int id, const std::string& value) {
    onOpened.emit({id, value});
}

} // namespace vx
