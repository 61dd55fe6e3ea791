// The event loop: timers keyed by due time and creation, frame ticks on the same clock, and posted results.
#include "platform/EventLoop.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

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

EventLoop::Timer* EventLoop::live(TimerId id) {
    const TimerId slot = id & SLOT_MASK;
    return id != 0 && slot < _slots.size() && _slots[slot].id == id ? &_slots[slot] : nullptr;
}

const EventLoop::Timer* EventLoop::live(TimerId id) const {
    return const_cast<EventLoop*>(this)->live(id);
}

TimerId EventLoop::addTimer(std::int64_t delayMs, std::int64_t periodMs, std::function<void()> fn) {
    refreshRealClock();
    std::uint32_t slot = 0;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        if (_slots.size() > SLOT_MASK) {
            throw std::length_error("EventLoop: too many timers pending at once");
        }
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    const TimerId id = (++_made << SLOT_BITS) | slot;
    const std::int64_t due = _now + std::max<std::int64_t>(delayMs, 0);
    Timer& timer = _slots[slot];
    timer.id = id;
    timer.due = due;
    timer.period = periodMs;
    if (periodMs > 0) {
        timer.repeating = std::make_shared<std::function<void()>>(std::move(fn));
    } else {
        timer.once = std::move(fn);
    }
    ++_live;
    _heap.push_back({due, id});
    std::push_heap(_heap.begin(), _heap.end());
    return id;
}

void EventLoop::releaseSlot(Timer& timer) {
    const auto slot = static_cast<std::uint32_t>(timer.id & SLOT_MASK);
    timer.id = 0;
    --_live;
    _free.push_back(slot);
    // Stale entries of cancelled timers are dropped as they reach the top; when they pile up (timers far in
    // the future cancelled again and again), the heap is rebuilt from the live ones.
    if (_heap.size() > 2 * _live + 64) {
        std::erase_if(_heap, [this](const Due& d) {
            const Timer* t = live(d.id);
            return t == nullptr || t->due != d.due;
        });
        std::make_heap(_heap.begin(), _heap.end());
    }
}

void EventLoop::dropStale() {
    while (!_heap.empty()) {
        const Due& top = _heap.front();
        const Timer* timer = live(top.id);
        if (timer != nullptr && timer->due == top.due) {
            return;
        }
        std::pop_heap(_heap.begin(), _heap.end());
        _heap.pop_back();
    }
}

TimerId EventLoop::setTimeout(std::int64_t delayMs, std::function<void()> fn) {
    return addTimer(delayMs, 0, std::move(fn));
}

TimerId EventLoop::setInterval(std::int64_t periodMs, std::function<void()> fn) {
    const std::int64_t period = std::max<std::int64_t>(periodMs, 1);
    return addTimer(period, period, std::move(fn));
}

void EventLoop::cancel(TimerId id) {
    Timer* timer = live(id);
    if (timer == nullptr) {
        return;
    }
    // Taken out before they end: what their captures hold may make or cancel timers meanwhile.
    std::function<void()> once = std::move(timer->once);
    std::shared_ptr<std::function<void()>> repeating = std::move(timer->repeating);
    timer->once = nullptr;
    releaseSlot(*timer);
}

bool EventLoop::isPending(TimerId id) const {
    return live(id) != nullptr;
}

std::size_t EventLoop::pendingTimers() const {
    return _live;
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
    _busy.fetch_add(1, std::memory_order_release);
}

void EventLoop::postDeferred(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_postMutex);
    (_mode == Mode::Real ? _posted : _deferredPosted).push_back(std::move(fn));
    _busy.fetch_add(1, std::memory_order_release);
}

void EventLoop::addBusy(long delta) {
    // Unsigned arithmetic wraps, so adding a negative change in two's complement takes it off.
    _busy.fetch_add(static_cast<std::size_t>(delta), std::memory_order_release);
}

void EventLoop::beginWork() {
    std::lock_guard<std::mutex> lock(_postMutex);
    ++_outstanding;
    _busy.fetch_add(1, std::memory_order_release);
}

void EventLoop::endWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        const int before = _outstanding;
        _outstanding = std::max(_outstanding - count, 0);
        addBusy(_outstanding - before);
    }
    _workDone.notify_all();
}

void EventLoop::deferWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        const int before = _outstanding;
        _outstanding = std::max(_outstanding - count, 0);
        addBusy(_outstanding - before);
        _deferred += count;
        addBusy(count);
    }
    _workDone.notify_all();
}

void EventLoop::endDeferredWork(int count) {
    {
        std::lock_guard<std::mutex> lock(_postMutex);
        const int before = _deferred;
        _deferred = std::max(_deferred - count, 0);
        addBusy(_deferred - before);
    }
    _workDone.notify_all();
}

void EventLoop::waitForWork(bool deferredToo) {
    if (_busy.load(std::memory_order_acquire) == 0) {
        return; // no ticket outstanding
    }
    std::unique_lock<std::mutex> lock(_postMutex);
    _workDone.wait(lock, [&] { return _outstanding == 0 && (!deferredToo || _deferred == 0); });
}

bool EventLoop::runPosted(bool deferredToo) {
    if (_running.empty() && _busy.load(std::memory_order_acquire) != 0) {
        std::lock_guard<std::mutex> lock(_postMutex);
        _running.swap(_posted);
        std::size_t taken = _running.size();
        if (deferredToo) {
            taken += _deferredPosted.size();
            std::move(_deferredPosted.begin(), _deferredPosted.end(), std::back_inserter(_running));
            _deferredPosted.clear();
        }
        _busy.fetch_sub(taken, std::memory_order_release);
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
    dropStale();
    if (!_heap.empty()) {
        due = _heap.front().due;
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
        const TimerId id = _heap.front().id;
        std::pop_heap(_heap.begin(), _heap.end());
        _heap.pop_back();
        Timer& timer = *live(id);
        if (timer.period > 0) {
            // Rescheduled before the call, so that the callback can cancel or query it.
            std::int64_t next = timer.due + timer.period;
            if (next <= _now) {
                next = _now + timer.period;
            }
            timer.due = next;
            _heap.push_back({next, id});
            std::push_heap(_heap.begin(), _heap.end());
            auto fn = timer.repeating;
            (*fn)();
        } else {
            std::function<void()> fn = std::move(timer.once);
            timer.once = nullptr;
            releaseSlot(timer);
            fn();
        }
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
