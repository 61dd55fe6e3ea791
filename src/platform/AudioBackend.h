// What makes sounds audible: told when each playback starts and ends, it never decides when a sound
// completes.
#pragma once

#include "platform/SoundChannel.h"

#include <cstdint>
#include <memory>

namespace vx {

struct SoundDef;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A playback began: loops times from startMs to the end of the sound.
    virtual void started(ChannelId id, const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                         int loops) = 0;
    // A playback ended: by stop() (completed false) or after its last loop (completed true).
    virtual void stopped(ChannelId id, bool completed) = 0;
};

} // namespace vx
