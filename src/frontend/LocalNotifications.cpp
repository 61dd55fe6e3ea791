// Local notifications kept on the loop's timers.
#include "frontend/LocalNotifications.h"

#include <algorithm>

namespace vx {

namespace {

// Keeps scheduled notifications in one map and their loop timers in another, both by id. A timer
// that falls due calls fire, which arms the next round or drops the entry and then raises
// onReceived. Callbacks hold a weak pointer to _self, so one that runs after the service is gone
// does nothing.
constexpr std::int64_t MS_PER_SECOND = 1000;
// Far enough for any schedule and safe from overflow on the millisecond clock.
constexpr std::int64_t MAX_SECONDS = 100LL * 365 * 86400;

} // namespace

LocalNotifications::LocalNotifications(EventLoop& loop)
    : _loop(loop), _self(std::make_shared<LocalNotifications*>(this)) {}

LocalNotifications::~LocalNotifications() {
    for (const auto& entry : _timers) {
        _loop.cancel(entry.second);
    }
}

bool LocalNotifications::cancelAll() {
    for (const auto& entry : _timers) {
        _loop.cancel(entry.second);
    }
    _timers.clear();
    _scheduled.clear();
    return true;
}

bool LocalNotifications::schedule(int id, std::int64_t firstAfterSeconds, std::int64_t intervalSeconds,
                                  const std::string& title, const std::string& text,
                                  const std::string& actionLabel, const std::string& value, int number,
                                  const std::string& soundFile) {
    // An id has one timer at most: scheduling it again cancels the old timer, which would
    // otherwise fire for the new entry too.
    if (auto old = _timers.find(id); old != _timers.end()) {
        _loop.cancel(old->second);
        _timers.erase(old);
    }
    firstAfterSeconds = std::clamp<std::int64_t>(firstAfterSeconds, 0, MAX_SECONDS);
    intervalSeconds = std::clamp<std::int64_t>(intervalSeconds, 0, MAX_SECONDS);
    _scheduled[id] = {id,     firstAfterSeconds, intervalSeconds, title, text, actionLabel, value,
                      number, soundFile};
    std::weak_ptr<LocalNotifications*> self = _self;
    _timers[id] = _loop.setTimeout(firstAfterSeconds * MS_PER_SECOND, [self, id] {
        if (auto alive = self.lock()) {
            (*alive)->fire(id);
        }
    });
    return true;
}

void LocalNotifications::fire(int id) {
    auto it = _scheduled.find(id);
    if (it == _scheduled.end()) {
        return;
    }
    // The value is copied out now, since the entry may be erased before the event is raised.
    NotificationEvent event{id, it->second.value};
    if (it->second.intervalSeconds > 0) {
        std::weak_ptr<LocalNotifications*> self = _self;
        _timers[id] = _loop.setTimeout(it->second.intervalSeconds * MS_PER_SECOND, [self, id] {
            if (auto alive = self.lock()) {
                (*alive)->fire(id);
            }
        });
    } else {
        _timers.erase(id);
        _scheduled.erase(it);
    }
    // Raised last, when both maps are settled, so a handler may call schedule or cancelAll;
    // cancelAll then also stops the repeat armed above.
    onReceived.emit(event);
}

void LocalNotifications::openedFromNotification() {
    std::weak_ptr<LocalNotifications*> self = _self;
    // No timer id is kept for a posted call, so the destructor cannot cancel it and the weak
    // pointer is the guard.
    _loop.post([self] {
        if (auto alive = self.lock()) {
            (*alive)->onOpened.emit(NotificationEvent{});
        }
    });
}

} // namespace vx
