// Named timers on the runtime's event loop.
#include "shell/IntervalsHolder.h"

#include "platform/Runtime.h"

#include <utility>

// Maps names to loop timer handles, with repeating and one-shot timers in separate maps, so one
// name can stand for one of each. Adding under a used name cancels the earlier timer of that kind
// before storing the new handle. Destruction cancels everything recorded.
IntervalsHolder::IntervalsHolder() : IntervalsHolder(*vx::Runtime::current().loop) {}

IntervalsHolder::IntervalsHolder(vx::EventLoop& loop) : _loop(loop) {}

// The callbacks point into pages; none may run once the holder is gone.
IntervalsHolder::~IntervalsHolder() {
    clearAll();
}

void IntervalsHolder::addInterval(const std::string& name, std::int64_t delayMs,
                                  std::function<void()> callback) {
    // Must precede the assignment below, which overwrites the only handle kept for the old timer
    // and would leave it running beyond reach.
    removeInterval(name);
    _intervals[name] = _loop.setInterval(delayMs, std::move(callback));
}

void IntervalsHolder::removeInterval(const std::string& name) {
    auto it = _intervals.find(name);
    // An unknown name is ignored, so the first add under a name can pass through here.
    if (it != _intervals.end()) {
        _loop.cancel(it->second);
    }
}

void IntervalsHolder::addTimeout(const std::string& name, std::int64_t delayMs,
                                 std::function<void()> callback) {
    removeTimeout(name);
    _timeouts[name] = _loop.setTimeout(delayMs, std::move(callback));
}

void IntervalsHolder::removeTimeout(const std::string& name) {
    auto it = _timeouts.find(name);
    if (it != _timeouts.end()) {
        _loop.cancel(it->second);
    }
}

void IntervalsHolder::clearAll() {
    for (const auto& [name, id] : _intervals) {
        _loop.cancel(id);
    }
    _intervals.clear();
    for (const auto& [name, id] : _timeouts) {
        _loop.cancel(id);
    }
    _timeouts.clear();
}
