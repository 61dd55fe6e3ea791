// A sound of the asset library that can be played any number of times, each playback timed on the runtime's
// loop from the sound's length.
#pragma once

#include "platform/AssetLibrary.h"
#include "platform/AudioBackend.h"
#include "platform/SoundChannel.h"
#include "platform/SoundLog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vx {

class Sound {
public:
    // A null definition makes a sound of no length: it still plays and completes on the clock.
    explicit Sound(std::shared_ptr<const SoundDef> def);

    const std::string& name() const;
    std::int64_t lengthMs() const;
    const std::shared_ptr<const SoundDef>& def() const { return _def; }

    // Starts a playback on the installed runtime's loop and audio backend. Each loop plays from startMs
    // (clamped to the sound) to the end; loops below 1 count as 1. Completion comes after
    // loops x (length - startMs) ms, also when the backend cannot make it audible.
    ChannelPtr play(std::int64_t startMs = 0, int loops = 1) const;

private:
    std::shared_ptr<const SoundDef> _def;
};

} // namespace vx
