// The event loop: timers keyed by due time and creation, frame ticks on the same clock, and posted results.
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace vx {

namespace {

constexpr std::chrono::microseconds REAL_SLICE{500};

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

EventLoop::EventLoop(Mode mode) : _mode(mode) {
    if (_mode == Mode::Real) {
        _realStart = steadyMs();
    }
}

EventLoop::~EventLoop() {
    // Workers still holding a ticket would post to a loop that is gone.
    waitForWork(true);
}

void EventLoop::refreshRealClock() {
    // Outside dispatch the real clock is read afresh, so that a delay counts from the call; inside it the
    // dispatch time is kept, as in virtual time.
    if (_mode == Mode::Real && !_dispatching) {
        _now = std::max(_now, steadyMs() - _realStart);
    }
}

TimerId EventLoop::addTimer(std::int64_t delayMs, std::int64_t periodMs, std::function<void()> fn) {
    refreshRealClock();
    const TimerId id = ++_nextId;
    const std::int64_t due = _now + std::max<std::int64_t>(delayMs, 0);
    _timers.emplace(id, Timer{due, periodMs, std::make_shared<std::function<void()>>(std::move(fn))});
    _queue.emplace(due, id);
    return id;
}

TimerId EventLoop::setTimeout(std::int64_t delayMs, std::function<void()> fn) {
    return addTimer(delayMs, 0, std::move(fn));
}

TimerId EventLoop::setInterval(std::int64_t periodMs, std::function<void()> fn) {
    const std::int64_t period = std::max<std::int64_t>(periodMs, 1);
    return addTimer(period, period, std::move(fn));
}

void EventLoop::cancel(TimerId id) {
    auto it = _timers.find(id);
    if (it == _timers.end()) {
        return;
    }
    _queue.erase({it->second.due, id});
    _timers.erase(it);
}

bool EventLoop::isPending(TimerId id) const {
    return _timers.count(id) != 0;
}

std::size_t EventLoop::pendingTimers() const {
    return _timers.size();
}

void EventLoop::setFrameRate(int fps) {
    refreshRealClock();
    _fps = std::clamp(fps, 1, 1000);
    _frameOrigin = _now;
    _frameIndex = 1;
}

std::int64_t EventLoop::frameTime(std::int64_t index) const {
    return _frameOrigin + index * 1000 / _fps;
}

void EventLoop::skipIdleFrames(bool nowToo) {
    // With nobody listening no frame is run, but the next one keeps its place on the frame grid. While the
    // timers of an instant run, its frame is kept: one of them may start listening, and the frame comes
    // after the timers of its instant.
    auto passed = [&](std::int64_t at) { return nowToo ? at <= _now : at < _now; };
    if (!passed(frameTime(_frameIndex))) {
        return;
    }
    _frameIndex = std::max(_frameIndex, (_now - _frameOrigin) * _fps / 1000);
    while (passed(frameTime(_frameIndex))) {
        ++_frameIndex;
    }
}

void EventLoop::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_postMutex);
    _posted.push_back(std::move(fn));
}

void EventLoop::postDeferred(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_postMutex);
    (_mode == Mode::Real ? _posted : _deferredPosted).push_back(std::move(fn));
}

void EventLoop::beginWork() {
    std::lock_guard<std::mutex> lock(_postMutex);
    ++_outstanding;
}

void EventLoop::endWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        _outstanding = std::max(_outstanding - count, 0);
    }
    _workDone.notify_all();
}

void EventLoop::deferWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        _outstanding = std::max(_outstanding - count, 0);
        _deferred += count;
    }
    _workDone.notify_all();
}

void EventLoop::endDeferredWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        _deferred = std::max(_deferred - count, 0);
    }
    _workDone.notify_all();
}

void EventLoop::waitForWork(bool deferredToo) {
    std::unique_lock<std::mutex> lock(_postMutex);
    _workDone.wait(lock, [&] { return _outstanding == 0 && (!deferredToo || _deferred == 0); });
}

bool EventLoop::runPosted(bool deferredToo) {
    if (_running.empty()) {
        std::lock_guard<std::mutex> lock(_postMutex);
        _running.swap(_posted);
        if (deferredToo) {
            std::move(_deferredPosted.begin(), _deferredPosted.end(), std::back_inserter(_running));
            _deferredPosted.clear();
        }
    }
    if (_running.empty()) {
        return false;
    }
    const bool outer = _dispatching;
    _dispatching = true;
    // The real loop runs posted work a slice at a time, so that a pile of results never holds it from the
    // window for long; what is left runs first at the next step.
    // The virtual loop runs everything: no clock reads on its (the payout check's) path.
    const bool sliced = _mode == Mode::Real;
    const auto sliceEnd =
        sliced ? std::chrono::steady_clock::now() + REAL_SLICE : std::chrono::steady_clock::time_point{};
    while (!_running.empty()) {
        std::function<void()> fn = std::move(_running.front());
        _running.pop_front();
        if (fn) {
            fn();
        }
        if (sliced && !_running.empty() && std::chrono::steady_clock::now() >= sliceEnd) {
            _postedLeft = true;
            break;
        }
    }
    _dispatching = outer;
    return true;
}

void EventLoop::settle() {
    for (;;) {
        waitForWork(false);
        if (!runPosted(false)) {
            return;
        }
    }
}

bool EventLoop::settleAll() {
    bool ran = false;
    for (;;) {
        _onIdleWait.emit();
        waitForWork(true);
        if (!runPosted(true)) {
            return ran;
        }
        ran = true;
    }
}

bool EventLoop::nextDue(std::int64_t& due, bool& isFrame) {
    bool found = false;
    if (!_queue.empty()) {
        due = _queue.begin()->first;
        isFrame = false;
        found = true;
    }
    // On virtual time a frame that lies behind the clock was due while nobody listened: the one who listens
    // now started since. On the real clock a late frame still runs once (the missed ones are dropped then).
    if (_onFrame.empty() || _mode == Mode::Virtual) {
        skipIdleFrames(false);
    }
    if (!_onFrame.empty()) {
        const std::int64_t frameAt = frameTime(_frameIndex);
        // At one instant the timers run before the frame.
        if (!found || frameAt < due) {
            due = frameAt;
            isFrame = true;
            found = true;
        }
    }
    return found;
}

bool EventLoop::runNextDueUpTo(std::int64_t limit) {
    std::int64_t due = 0;
    bool isFrame = false;
    if (!nextDue(due, isFrame) || due > limit) {
        return false;
    }
    _now = std::max(_now, due);
    const bool outer = _dispatching;
    _dispatching = true;
    if (isFrame) {
        ++_frameIndex;
        if (_mode == Mode::Real) {
            // A stalled real loop drops the frames it missed instead of running them in a burst.
            while (frameTime(_frameIndex) <= _now) {
                ++_frameIndex;
            }
        }
        _onFrame.emit();
    } else {
        const TimerId id = _queue.begin()->second;
        _queue.erase(_queue.begin());
        auto it = _timers.find(id);
        auto fn = it->second.fn;
        if (it->second.period > 0) {
            // Rescheduled before the call, so that the callback can cancel or query it.
            std::int64_t next = it->second.due + it->second.period;
            if (next <= _now) {
                next = _now + it->second.period;
            }
            it->second.due = next;
            _queue.emplace(next, id);
        } else {
            _timers.erase(it);
        }
        (*fn)();
    }
    _dispatching = outer;
    return true;
}

void EventLoop::advance(std::int64_t ms) {
    if (_mode == Mode::Real) {
        stepRealtime(0);
        return;
    }
    const std::int64_t target = _now + std::max<std::int64_t>(ms, 0);
    for (;;) {
        settle();
        if (runNextDueUpTo(target)) {
            continue;
        }
        // Idle: only now does the loop wait for deferred work, whose results may make more work due.
        if (!settleAll()) {
            break;
        }
    }
    _now = target;
    if (_onFrame.empty()) {
        skipIdleFrames(true);
    }
    settle();
}

void EventLoop::runPending() {
    if (_mode == Mode::Virtual) {
        advance(0);
        return;
    }
    _postedLeft = false;
    runPosted(true);
    while (!_postedLeft && runNextDueUpTo(_now)) {
        runPosted(true);
    }
}

std::int64_t EventLoop::stepRealtime(std::int64_t maxWaitMs) {
    if (_mode == Mode::Real) {
        _now = std::max(_now, steadyMs() - _realStart);
        if (_onFrame.empty()) {
            skipIdleFrames(true);
        }
    }
    runPending();
    if (!_running.empty()) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        if (!_posted.empty()) {
            return 0;
        }
    }
    std::int64_t wait = std::max<std::int64_t>(maxWaitMs, 0);
    std::int64_t due = 0;
    bool isFrame = false;
    if (nextDue(due, isFrame)) {
        const std::int64_t now = _mode == Mode::Real ? steadyMs() - _realStart : _now;
        wait = std::min(wait, std::max<std::int64_t>(due - now, 0));
    }
    return wait;
}

void EventLoop::drainWork() {
    settleAll();
}

} // namespace vx
