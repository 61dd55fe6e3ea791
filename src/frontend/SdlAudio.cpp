// Tone synthesis from the library's sound definitions and mixing in the SDL audio callback.
#include "frontend/SdlAudio.h"

#include "platform/AssetLibrary.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vx {

namespace {

// Turns playing sounds into samples on demand. started builds a Voice from a sound definition and
// files it under its channel id, and stopped removes it. SDL's audio thread calls callback, whose
// fill lets mix add each voice to a float buffer and then converts the sum to 16-bit samples. Both
// threads reach the voices only under _mutex. A voice that has played out stays in the map, adding
// nothing, until stopped is called or its id is reused.
constexpr double TWO_PI = 6.283185307179586;
// Short fades at both ends of a sound keep its edges from clicking.
constexpr double FADE_SECONDS = 0.004;

} // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _problem = SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Zero allowed changes makes SDL convert to the wanted format itself, so the callback can rely
    // on mono 16-bit samples.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        _problem = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The device opens paused; _rate has to be set before unpausing, because the audio thread
    // reads it without the lock.
    _rate = have.freq;
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudio::~SdlAudio() {
    if (_device != 0) {
        // Closing waits for a running callback, so nothing touches the voices afterwards.
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudio::started(ChannelId id, const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                       int loops) {
    if (_device == 0 || !def) {
        return;
    }
    Voice voice = makeVoice(def, startMs, loops, _rate);
    voice.noiseState ^= static_cast<std::uint32_t>(id * 2654435761u);
    std::lock_guard<std::mutex> lock(_mutex);
    _voices[id] = std::move(voice);
}

void SdlAudio::stopped(ChannelId id, bool) {
    if (_device == 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _voices.erase(id);
}

SdlAudio::Voice SdlAudio::makeVoice(const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                                    int loops, int sampleRate) {
    Voice voice;
    voice.def = def;
    voice.lengthSamples = std::max<std::int64_t>(0, def->lengthMs) * sampleRate / 1000;
    // A start past the end is clamped to the length, and mix then plays nothing. At 44100 Hz, 500
    // ms gives sample 22050.
    voice.startSample = std::clamp<std::int64_t>(startMs * sampleRate / 1000, 0, voice.lengthSamples);
    voice.position = voice.startSample;
    voice.loopsLeft = std::max(1, loops);
    return voice;
}

void SdlAudio::mix(Voice& voice, float* out, int count, int sampleRate) {
    const SoundDef& def = *voice.def;
    double volume = std::clamp(def.volume, 0.0, 1.0);
    double length = static_cast<double>(voice.lengthSamples);
    double fade = FADE_SECONDS * sampleRate;
    for (int i = 0; i < count; ++i) {
        if (voice.position >= voice.lengthSamples) {
            // loopsLeft counts the current pass too, so 3 means two restarts. The second test ends
            // voices with nothing to play, which a restart would put straight back at the end.
            if (voice.loopsLeft <= 1 || voice.startSample >= voice.lengthSamples) {
                return;
            }
            --voice.loopsLeft;
            voice.position = voice.startSample;
        }
        double t = static_cast<double>(voice.position);
        double frequency = def.frequency;
        // The pitch slides linearly over the sound: from 400 to 800 Hz, it is 600 halfway through.
        // An end frequency of 0 keeps it constant.
        if (def.endFrequency > 0 && length > 0) {
            frequency += (def.endFrequency - def.frequency) * t / length;
        }
        voice.phase += std::max(0.0, frequency) / sampleRate;
        bool wrapped = voice.phase >= 1;
        voice.phase -= std::floor(voice.phase);
        double value;
        if (def.wave == "square") {
            value = voice.phase < 0.5 ? 1 : -1;
        } else if (def.wave == "triangle") {
            value = 4 * std::abs(voice.phase - 0.5) - 1;
        } else if (def.wave == "noise") {
            // Sample-and-hold noise: a new random level once per period gives the noise a pitch.
            if (wrapped || voice.held == 0) {
                voice.noiseState ^= voice.noiseState << 13;
                voice.noiseState ^= voice.noiseState >> 17;
                voice.noiseState ^= voice.noiseState << 5;
                voice.held = static_cast<double>(voice.noiseState) / 2147483647.5 - 1;
            }
            value = voice.held;
        } else {
            value = std::sin(TWO_PI * voice.phase);
        }
        // At 44100 Hz a fade spans 176.4 samples. The smallest term wins, so a sound shorter than
        // two fades never reaches full volume.
        double envelope = std::min({1.0, (t + 1) / fade, (length - t) / fade});
        out[i] += static_cast<float>(value * volume * std::max(0.0, envelope));
        ++voice.position;
    }
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
    static_cast<SdlAudio*>(self)->fill(reinterpret_cast<Sint16*>(stream),
                                       len / static_cast<int>(sizeof(Sint16)));
}

void SdlAudio::fill(Sint16* out, int count) {
    // Only the audio thread touches the buffer; it grows once to the device's block size.
    std::vector<float>& mixed = _mixBuffer;
    mixed.assign(static_cast<std::size_t>(count), 0.0f);
    {
        // The lock covers the mixing only; the conversion below works on the thread's own buffer
        // and does not hold up started or stopped.
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& entry : _voices) {
            mix(entry.second, mixed.data(), count, _rate);
        }
    }
    // Voices are summed unscaled, so two at full level can reach 2.0; the clamp flattens that to
    // 32767 instead of letting the conversion overflow.
    for (int i = 0; i < count; ++i) {
        out[i] = static_cast<Sint16>(
            std::lround(std::clamp(mixed[static_cast<std::size_t>(i)], -1.0f, 1.0f) * 32767));
    }
}

} // namespace vx
