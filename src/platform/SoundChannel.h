// One playback of a sound: its position, stopping it, and the event raised when all its loops are done.
#pragma once

#include "platform/EventLoop.h"
#include "platform/Signal.h"

#include <cstdint>
#include <memory>

namespace vx {

class AudioBackend;
struct SoundDef;

using ChannelId = std::uint64_t;

class SoundChannel : public std::enable_shared_from_this<SoundChannel> {
    struct Key {}; // only Sound makes channels
public:
    SoundChannel(Key, ChannelId id, std::shared_ptr<const SoundDef> def, std::int64_t startMs, int loops);
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    ChannelId id() const { return _id; }
    // Milliseconds from the start of the sound: where this playback is now, where it was stopped, or the end
    // of the sound once it has completed.
    std::int64_t position() const;
    // Ends the playback; a stopped channel never raises onComplete. Stopping twice is harmless.
    void stop();
    bool isPlaying() const { return _playing; }

    // Raised once, on the loop, when the last loop has played; never after stop().
    Signal<> onComplete;

private:
    friend class Sound;
    // The completion timer's function. It holds the channel, so a playback whose handle was dropped still
    // sounds to its end, and tells it when the loop lets it go (fired, cancelled or the loop gone), so that a
    // channel outliving its runtime never reaches a loop or backend that is gone. The loop moves its
    // functions and never copies them.
    struct Completion {
        std::shared_ptr<SoundChannel> self;
        explicit Completion(std::shared_ptr<SoundChannel> channel) : self(std::move(channel)) {}
        Completion(Completion&&) = default;
        Completion(const Completion&) = default; // asked for by std::function, never used by the loop
        ~Completion();
        void operator()() const { self->complete(); }
    };
    void begin(EventLoop& loop, AudioBackend* backend);
    void complete();
    bool runtimeAlive() const { return _timerHeld; }

    ChannelId _id;
    std::shared_ptr<const SoundDef> _def;
    std::int64_t _startMs;
    int _loops;
    std::int64_t _spanMs = 0; // one loop: from the start position to the end of the sound
    std::int64_t _startedAt = 0;
    std::int64_t _stoppedPosition = 0;
    bool _playing = false;
    EventLoop* _loop = nullptr;
    AudioBackend* _backend = nullptr;
    TimerId _timer = 0;
    bool _timerHeld = false; // the loop holds the completion timer
};

using ChannelPtr = std::shared_ptr<SoundChannel>;

} // namespace vx
