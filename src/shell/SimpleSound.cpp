// A one-shot sound: one playback per play(), its completion handed to the kept callback.
#include "shell/SimpleSound.h"

#include <utility>

// Starts playing on construction and keeps the channel of the latest playback, so that stop() can
// record where it was and play() can resume there.
SimpleSound::SimpleSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition,
                         CompleteCallback onSoundComplete)
    : _sound(std::move(asset)), _onSoundComplete(std::move(onSoundComplete)) {
    play(startPosition);
}

SimpleSound::~SimpleSound() {
    stop();
}

void SimpleSound::play(std::int64_t position) {
    // Stopping first also updates the kept position, so play(-1) during playback restarts from the
    // current point.
    if (_isPlaying) {
        stop();
    }
    if (position == -1) {
        position = _currentPosition;
    }
    _channel = _sound.play(position, 1);
    if (_onSoundComplete) {
        _completeToken = _channel->onComplete.connect(_onSoundComplete);
    }
    _isPlaying = true;
}

void SimpleSound::stop() {
    if (!_isPlaying) {
        return;
    }
    _currentPosition = _channel->position();
    // Disconnected before the channel is stopped, so that stopping cannot set off the completion
    // callback.
    _channel->onComplete.disconnect(_completeToken);
    _channel->stop();
    _isPlaying = false;
}
