// The system's calendar clock and the loop-driven clock of tests.
#include "platform/WallClock.h"

#include "platform/EventLoop.h"

#include <chrono>
#include <ctime>

namespace vx {

namespace {

LocalTime fromTm(const std::tm& tm, std::int64_t ms) {
    LocalTime t;
    t.hours = tm.tm_hour;
    t.minutes = tm.tm_min;
    t.seconds = tm.tm_sec;
    t.milliseconds = static_cast<int>(((ms % 1000) + 1000) % 1000);
    return t;
}

std::time_t secondsOf(std::int64_t ms) {
    // Rounds towards the past, so that a time before the epoch keeps its second.
    return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
}

} // namespace

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::localTime() const {
    const std::int64_t ms = nowMs();
    const std::time_t secs = secondsOf(ms);
    std::tm tm{};
    localtime_r(&secs, &tm);
    return fromTm(tm, ms);
}

LoopClock::LoopClock(const EventLoop& loop, std::int64_t baseMs) : _loop(loop), _base(baseMs) {}

std::int64_t LoopClock::nowMs() const {
    return _base + _loop.now();
}

LocalTime LoopClock::localTime() const {
    const std::int64_t ms = nowMs();
    const std::time_t secs = secondsOf(ms);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fromTm(tm, ms);
}

} // namespace vx
