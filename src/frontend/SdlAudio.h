// Sound output of the window: synthesizes each playing sound's tone and mixes them on the SDL audio device.
#pragma once

#include "platform/AudioBackend.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vx {

struct SoundDef;

// Only the audio callback runs on SDL's audio thread; it shares the list of voices with the loop thread
// under one mutex. Without an audio device every playback stays silent.
class SdlAudio : public AudioBackend {
public:
    static constexpr int SAMPLE_RATE = 44100;

    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const { return _device != 0; }
    // Why there is no sound, when there is none.
    const std::string& problem() const { return _problem; }

    void started(ChannelId id, const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                 int loops) override;
    void stopped(ChannelId id, bool completed) override;

    // One voice's tone, exposed for tests: `count` samples into out (added to what is there), advancing it.
    struct Voice {
        std::shared_ptr<const SoundDef> def;
        std::int64_t startSample = 0;
        std::int64_t lengthSamples = 0;
        std::int64_t position = 0; // in samples from the start of the sound
        int loopsLeft = 1;
        double phase = 0;
        double held = 0; // the current value of a noise wave
        std::uint32_t noiseState = 0x9E3779B9u;
    };
    static Voice makeVoice(const std::shared_ptr<const SoundDef>& def, std::int64_t startMs, int loops,
                           int sampleRate);
    static void mix(Voice& voice, float* out, int count, int sampleRate);

private:
    static void callback(void* self, Uint8* stream, int len);
    void fill(Sint16* out, int count);

    SDL_AudioDeviceID _device = 0;
    int _rate = SAMPLE_RATE;
    std::string _problem;
    std::mutex _mutex;
    std::map<ChannelId, Voice> _voices;
    std::vector<float> _mixBuffer;
};

} // namespace vx
