// A playback timed on the loop: one completion timer for all its loops, cancelled by stop().
#include "platform/SoundChannel.h"

#include "platform/AssetLibrary.h"
#include "platform/AudioBackend.h"

#include <algorithm>

namespace vx {

// Times a playback by the loop's clock and only tells the backend when it starts and stops, so a
// null backend leaves the timing unchanged. begin() sets one timer whose callback holds the
// channel, and either stop() or complete() ends the playback: the first to run clears _playing,
// which makes the other return at once. Only complete() raises onComplete.
SoundChannel::SoundChannel(Key, ChannelId id, std::shared_ptr<const SoundDef> def, std::int64_t startMs,
                           int loops)
    : _id(id), _def(std::move(def)), _startMs(startMs), _loops(std::max(loops, 1)) {
    const std::int64_t length = _def ? std::max<std::int64_t>(_def->lengthMs, 0) : 0;
    _startMs = std::clamp<std::int64_t>(_startMs, 0, length);
    _spanMs = length - _startMs;
    _stoppedPosition = _startMs;
}

SoundChannel::~SoundChannel() = default;

SoundChannel::Completion::~Completion() {
    // A moved-from Completion has a null self and leaves the flag alone.
    if (self) {
        self->_timerHeld = false;
    }
}

void SoundChannel::begin(EventLoop& loop, AudioBackend* backend) {
    _loop = &loop;
    _backend = backend;
    _startedAt = loop.now();
    _playing = true;
    _timerHeld = true;
    _timer = loop.setTimeout(_spanMs * _loops, Completion(shared_from_this()));
    if (_backend != nullptr) {
        _backend->started(_id, _def, _startMs, _loops);
    }
}

std::int64_t SoundChannel::position() const {
    if (!_playing || !runtimeAlive()) {
        return _stoppedPosition;
    }
    // With no span the remainder below would divide by zero.
    if (_spanMs == 0) {
        return _startMs;
    }
    const std::int64_t elapsed = std::max<std::int64_t>(_loop->now() - _startedAt, 0);
    // Starting at 200 in a 1000 ms sound the span is 800, so 1700 ms elapsed gives 200 + 100 =
    // 300.
    return _startMs + elapsed % _spanMs;
}

void SoundChannel::stop() {
    if (!_playing) {
        return;
    }
    // Cancelling drops the timer's hold on this channel; keep it alive until the end of the call.
    auto keep = shared_from_this();
    // Read while _playing is still true; after that position() would return the old stored value.
    _stoppedPosition = position();
    _playing = false;
    if (runtimeAlive()) {
        _loop->cancel(_timer);
        if (_backend != nullptr) {
            _backend->stopped(_id, false);
        }
    }
    _timer = 0;
}

void SoundChannel::complete() {
    if (!_playing) {
        return;
    }
    _playing = false;
    _timer = 0;
    _stoppedPosition = _startMs + _spanMs;
    if (_backend != nullptr) {
        _backend->stopped(_id, true);
    }
    onComplete.emit();
}

} // namespace vx
