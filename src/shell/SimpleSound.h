// One one-shot sound of the sound registry: a single playback that may run a callback when it ends.
#pragma once

#include "platform/Signal.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

#include <cstdint>
#include <functional>
#include <memory>

class SimpleSound {
public:
    using CompleteCallback = std::function<void()>;

    explicit SimpleSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition = 0,
                         CompleteCallback onSoundComplete = nullptr);
    ~SimpleSound();
    SimpleSound(const SimpleSound&) = delete;
    SimpleSound& operator=(const SimpleSound&) = delete;

    // -1 resumes from the kept position.
    void play(std::int64_t position = -1);
    // Keeps the position for a later play(); a stopped playback never reports completion.
    void stop();

    const vx::Sound& sound() const { return _sound; }
    const vx::ChannelPtr& channel() const { return _channel; }
    std::int64_t currentPosition() const { return _currentPosition; }
    bool isPlaying() const { return _isPlaying; }
    const CompleteCallback& onSoundComplete() const { return _onSoundComplete; }

private:
    vx::Sound _sound;
    vx::ChannelPtr _channel;
    vx::ListenerToken _completeToken = 0;
    CompleteCallback _onSoundComplete;
    std::int64_t _currentPosition = 0;
    bool _isPlaying = false;
};
