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
public:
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
    SoundChannel(ChannelId id, std::shared_ptr<const SoundDef> def, std::int64_t startMs, int loops);
    void begin(EventLoop& loop, AudioBackend* backend);
    void complete();
    bool runtimeAlive() const { return !_timerAlive.expired(); }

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
    // Expires when the loop drops the completion timer, so that a channel outliving its runtime never
    // reaches a loop or backend that is gone.
    std::weak_ptr<void> _timerAlive;
};

using ChannelPtr = std::shared_ptr<SoundChannel>;

} // namespace vx
