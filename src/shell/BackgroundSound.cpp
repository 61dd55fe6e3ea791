// A looping sound restarted from the beginning each time its platform loops are spent.
#include "shell/BackgroundSound.h"

#include <utility>

BackgroundSound::BackgroundSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition)
    : _sound(std::move(asset)) {
    play(startPosition);
}

BackgroundSound::~BackgroundSound() {
    stop();
}

void BackgroundSound::play(std::int64_t position) {
    if (_isPlaying) {
        stop();
    }
    if (position == -1) {
        position = _currentPosition;
    }
    _channel = _sound.play(position, maxLoop);
    _completeToken = _channel->onComplete.connect([this] { onComplete(); });
    _isPlaying = true;
}

void BackgroundSound::stop() {
    if (!_isPlaying) {
        return;
    }
    _currentPosition = _channel->position();
    _channel->onComplete.disconnect(_completeToken);
    _channel->stop();
    _isPlaying = false;
}

void BackgroundSound::onComplete() {
    stop();
    // A sound of no length would complete again at the same instant, for ever.
    if (_sound.lengthMs() > 0) {
        play(0);
    }
}
