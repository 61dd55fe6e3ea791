// Named repeating and one-shot timers of the page on screen, so a page can replace or cancel a timer by name
// and a page change can cancel them all at once.
#pragma once

#include "platform/EventLoop.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class IntervalsHolder {
public:
    // Uses the event loop of the installed runtime.
    IntervalsHolder();
    explicit IntervalsHolder(vx::EventLoop& loop);
    ~IntervalsHolder();
    IntervalsHolder(const IntervalsHolder&) = delete;
    IntervalsHolder& operator=(const IntervalsHolder&) = delete;

    void addInterval(const std::string& name, std::int64_t delayMs, std::function<void()> callback);
    void removeInterval(const std::string& name);
    void addTimeout(const std::string& name, std::int64_t delayMs, std::function<void()> callback);
    void removeTimeout(const std::string& name);
    void clearAll();

private:
    vx::EventLoop& _loop;
    // A recorded handle stays after its timer has been cancelled or has fired; the loop never reuses
    // handles, so cancelling through an old entry touches no other timer.
    std::map<std::string, vx::TimerId> _intervals;
    std::map<std::string, vx::TimerId> _timeouts;
};
