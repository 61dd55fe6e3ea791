// The platform's local notifications: scheduling repeating notifications and hearing of them while the app
// runs or when it was opened from one.
#pragma once

#include "platform/Signal.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace vx {

struct NotificationEvent {
    int id = 0;
    std::string value; // the value given when it was scheduled
};

// One schedule request, as the caller gave it.
struct ScheduledNotification {
    int id = 0;
    std::int64_t firstAfterSeconds = 0;
    std::int64_t intervalSeconds = 0;
    std::string title;
    std::string text;
    std::string actionLabel;
    std::string value;
    int number = 0;
    std::string soundFile;

    bool operator==(const ScheduledNotification&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScheduledNotification& n) {
    return out << "{" << n.id << ", +" << n.firstAfterSeconds << "s every " << n.intervalSeconds << "s, \""
               << n.title << "\", \"" << n.text << "\", \"" << n.actionLabel << "\", \"" << n.value << "\", "
               << n.number << ", \"" << n.soundFile << "\"}";
}

class NotificationService {
public:
    virtual ~NotificationService() = default;

    virtual void create() = 0;
    // Returns false when the service could not cancel.
    virtual bool cancelAll() = 0;
    // Shows the notification firstAfterSeconds from now, then every intervalSeconds (0: once); an id that is
    // scheduled already is replaced. Returns whether it was scheduled.
    virtual bool schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                          const std::string& title, const std::string& text, const std::string& actionLabel,
                          const std::string& value, int number, const std::string& soundFile) = 0;

    // A scheduled notification fell due while the app runs.
    Signal<const NotificationEvent&> onReceived;
    // The app was opened or resumed from a notification.
    Signal<const NotificationEvent&> onOpened;
};

} // namespace vx
