// The calendar clock in milliseconds since the epoch, and the local time of day for trace lines.
#pragma once

#include <cstdint>

namespace vx {

class EventLoop;

struct LocalTime {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t nowMs() const = 0;
    virtual LocalTime localTime() const = 0;
};

// The system clock.
class SystemClock : public WallClock {
public:
    std::int64_t nowMs() const override;
    LocalTime localTime() const override;
};

// A settable base plus the loop's virtual time, so that tests control both.
class LoopClock : public WallClock {
public:
    LoopClock(const EventLoop& loop, std::int64_t baseMs = 1'800'000'000'000);
    void setBase(std::int64_t baseMs) { _base = baseMs; }
    std::int64_t nowMs() const override;
    LocalTime localTime() const override; // UTC of nowMs(), so tests do not depend on the machine's zone

private:
    const EventLoop& _loop;
    std::int64_t _base;
};

} // namespace vx
