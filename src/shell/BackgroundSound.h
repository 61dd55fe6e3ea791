// One looping sound of the sound registry: it plays until it is removed, starting again from the beginning
// whenever its loops run out.
#pragma once

#include "platform/Signal.h"
#include "platform/Sound.h"
#include "platform/SoundChannel.h"

#include <cstdint>
#include <memory>

class BackgroundSound {
public:
    // The loop count asked of the platform for each playback.
    static constexpr int maxLoop = 1000;

    explicit BackgroundSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition = 0);
    ~BackgroundSound();
    BackgroundSound(const BackgroundSound&) = delete;
    BackgroundSound& operator=(const BackgroundSound&) = delete;

    // -1 resumes from the kept position.
    void play(std::int64_t position = -1);
    // Keeps the position for a later play().
    void stop();

    const vx::Sound& sound() const { return _sound; }
    const vx::ChannelPtr& channel() const { return _channel; }
    std::int64_t currentPosition() const { return _currentPosition; }
    bool isPlaying() const { return _isPlaying; }

private:
    void onComplete();

    vx::Sound _sound;
    vx::ChannelPtr _channel;
    vx::ListenerToken _completeToken = 0;
    std::int64_t _currentPosition = 0;
    bool _isPlaying = false;
};
