// Sounds of the library: each play() makes a new channel on the installed runtime.
#include "platform/Sound.h"

#include "platform/Runtime.h"

namespace vx {

namespace {
ChannelId nextChannelId = 0;
} // namespace

Sound::Sound(std::shared_ptr<const SoundDef> def) : _def(std::move(def)) {}

const std::string& Sound::name() const {
    static const std::string none;
    return _def ? _def->name : none;
}

std::int64_t Sound::lengthMs() const {
    return _def ? _def->lengthMs : 0;
}

ChannelPtr Sound::play(std::int64_t startMs, int loops) const {
    auto channel = std::make_shared<SoundChannel>(SoundChannel::Key{}, ++nextChannelId, _def, startMs, loops);
    // Without a loop there is no clock to time the playback on: the channel stays silent and never completes.
    if (Runtime::installed() && Runtime::current().loop != nullptr) {
        channel->begin(*Runtime::current().loop, Runtime::current().audio);
    }
    return channel;
}

} // namespace vx
