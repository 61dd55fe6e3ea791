// The one event loop of the app: a millisecond clock, timers, frame ticks and results handed back by workers.
#pragma once

#include "platform/Signal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vx {

using TimerId = std::uint64_t;

// Time is virtual in tests (it moves only through advance) and real in the app (stepRealtime follows the
// steady clock). Everything runs on the thread that drives the loop; only post() and the work tickets may be
// used from other threads.
class EventLoop {
public:
    enum class Mode { Virtual, Real };

    explicit EventLoop(Mode mode = Mode::Virtual);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Mode mode() const { return _mode; }

    // Milliseconds since the loop was made.
    std::int64_t now() const { return _now; }

    // Timers. Handles are never reused; cancelling an unknown, spent or cancelled handle is harmless. A timer
    // cancelled before it fires never fires, even when it is due in the same tick. Timers that fall due at
    // the same time run in the order they were made. A delay below 0 counts as 0; a repeating timer's period
    // is at least 1 ms.
    TimerId setTimeout(std::int64_t delayMs, std::function<void()> fn);
    TimerId setInterval(std::int64_t periodMs, std::function<void()> fn);
    void cancel(TimerId id);
    bool isPending(TimerId id) const;
    std::size_t pendingTimers() const;

    // Frame ticks at the stage frame rate, on the same clock as the timers.
    void setFrameRate(int fps);
    int frameRate() const { return _fps; }
    Signal<>& onFrame() { return _onFrame; }

    // Hands a function to the loop thread; safe from any thread. It runs at the loop's current time, before
    // any timer that falls due later, in the order posted.
    void post(std::function<void()> fn);
    // The same for a result nothing due on the loop waits for. The real loop runs it like any posted
    // function; the virtual loop keeps it until it is idle (nothing left due within its advance), so that
    // the moment it runs never depends on how fast the worker was: it may then run after work posted later.
    void postDeferred(std::function<void()> fn);

    // Outstanding work on another thread whose result will come back through post(). In virtual time,
    // advance() waits for every outstanding ticket before it runs the next timer or frame, so results arrive
    // deterministically in the next step of the test.
    void beginWork();
    void endWork(int count = 1); // call after the result has been posted; `count` tickets at once
    // Turns an outstanding ticket into a deferred one: its result will come through postDeferred(), and the
    // virtual loop waits for it only once it is idle.
    void deferWork(int count = 1);
    void endDeferredWork(int count = 1); // call after the result has been posted
    // Emitted on the loop thread whenever the loop is about to wait for deferred work: on the virtual loop
    // once it is idle (nothing due within its advance), and in drainWork(). Work that must never hold the
    // virtual loop from a due step may begin then, under a deferred ticket taken in the listener.
    Signal<>& onIdleWait() { return _onIdleWait; }

    // Virtual time: runs everything due up to now + ms, in time order (posted work first at each instant).
    void advance(std::int64_t ms);
    // Runs posted work and timers due at the current time without moving the clock.
    void runPending();

    // Real time: runs what is due by the steady clock; returns ms until the next due timer or frame (capped).
    std::int64_t stepRealtime(std::int64_t maxWaitMs = 16);
    // Blocks until every outstanding worker ticket is done, then runs what was posted (used at exit).
    void drainWork();

    void quit() { _quit = true; }
    bool quitRequested() const { return _quit; }

private:
    // A timer lives in a slot of a pool, found from its handle: the low bits of a handle name the slot, the
    // high bits count the timers made, so handles grow with creation and are never reused while slots are.
    static constexpr int SLOT_BITS = 24;
    static constexpr TimerId SLOT_MASK = (TimerId{1} << SLOT_BITS) - 1;
    struct Timer {
        TimerId id = 0; // 0 while the slot is free
        std::int64_t due = 0;
        std::int64_t period = 0; // 0 for one-shot
        std::function<void()> once;
        // Shared so that a repeating callback can cancel its own timer while it runs.
        std::shared_ptr<std::function<void()>> repeating;
    };
    // An entry of the due-time heap; it is stale once its timer is cancelled (or fired) and is then dropped
    // when it reaches the top.
    struct Due {
        std::int64_t due;
        TimerId id;
        // The heap keeps the greatest on top, so the earliest due, then the first made, is "greatest".
        bool operator<(const Due& o) const { return due != o.due ? due > o.due : id > o.id; }
    };

    Timer* live(TimerId id);
    const Timer* live(TimerId id) const;
    void releaseSlot(Timer& timer);
    void dropStale();
    TimerId addTimer(std::int64_t delayMs, std::int64_t periodMs, std::function<void()> fn);
    void refreshRealClock();
    bool runPosted(bool deferredToo);
    void settle();
    bool settleAll();
    bool runNextDueUpTo(std::int64_t limit);
    bool nextDue(std::int64_t& due, bool& isFrame);
    std::int64_t frameTime(std::int64_t index) const;
    void skipIdleFrames(bool nowToo);
    void waitForWork(bool deferredToo);
    void addBusy(long delta); // under the mutex

    Mode _mode;
    std::int64_t _now = 0;
    std::int64_t _realStart = 0;
    TimerId _made = 0;                // timers made so far
    std::vector<Timer> _slots;        // the pool; grows, never shrinks
    std::vector<std::uint32_t> _free; // free slots, reused last freed first
    std::vector<Due> _heap;           // due times of live timers, and stale entries
    std::size_t _live = 0;            // timers pending
    int _fps = 30;
    std::int64_t _frameOrigin = 0; // frame k falls due at _frameOrigin + k * 1000 / _fps
    std::int64_t _frameIndex = 1;
    Signal<> _onFrame;
    Signal<> _onIdleWait;
    bool _quit = false;
    bool _dispatching = false;

    mutable std::mutex _postMutex;
    std::condition_variable _workDone;
    std::deque<std::function<void()>> _posted;
    // The virtual loop's deferred results, run once it is idle (the real loop keeps them in _posted).
    std::deque<std::function<void()>> _deferredPosted;
    // Taken from _posted and not yet run (loop thread only).
    std::deque<std::function<void()>> _running;
    int _outstanding = 0;
    int _deferred = 0;
    // Posted functions not yet taken plus outstanding tickets of either kind, changed under the mutex: while
    // it reads 0 the loop has nothing to wait for or take, and skips the mutex (the usual case by far).
    std::atomic<std::size_t> _busy{0};
    bool _postedLeft = false; // the real loop's slice of posted work ran out
};

} // namespace vx
