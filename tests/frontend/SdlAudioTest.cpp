// The tones synthesized from sound definitions: wave, volume, length, loops and sweep.
#include "frontend/SdlAudio.h"
#include "platform/AssetLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Sounds are rendered into a plain buffer without opening a device, and the tests measure the
// samples: peak level, last non-zero index and number of sign changes. At 8000 samples a second
// one millisecond is 8 samples, which is how the lengths below turn into indices.
constexpr int RATE = 8000;

std::vector<float> play(const vx::SoundDef& def, std::int64_t startMs, int loops, int samples) {
    auto shared = std::make_shared<const vx::SoundDef>(def);
    vx::SdlAudio::Voice voice = vx::SdlAudio::makeVoice(shared, startMs, loops, RATE);
    std::vector<float> out(static_cast<std::size_t>(samples), 0.0f);
    // In two blocks, as the device asks for them.
    vx::SdlAudio::mix(voice, out.data(), samples / 2, RATE);
    // The voice has to carry its position over from the first block; the subtraction gives this
    // block the extra sample when the count is odd.
    vx::SdlAudio::mix(voice, out.data() + samples / 2, samples - samples / 2, RATE);
    return out;
}

// Searching from the end means that zeros inside the wave do not matter. A silent buffer gives -1.
int lastSounding(const std::vector<float>& samples) {
    for (int i = static_cast<int>(samples.size()) - 1; i >= 0; --i) {
        if (samples[static_cast<std::size_t>(i)] != 0) {
            return i;
        }
    }
    return -1;
}

int crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        // Zero counts as positive, so a wave that touches zero and goes back up adds no crossing.
        n += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    }
    return n;
}

TEST(SdlAudio, ASquareToneHasItsVolumeAndEndsWithItsLength) {
    vx::SoundDef def;
    def.wave = "square";
    def.frequency = 500;
    def.volume = 0.5;
    def.lengthMs = 50; // 400 samples
    auto out = play(def, 0, 1, 1000);
    EXPECT_FLOAT_EQ(std::abs(out[100]), 0.5f);
    EXPECT_FLOAT_EQ(std::abs(out[300]), 0.5f);
    EXPECT_EQ(lastSounding(out), 399);
}

TEST(SdlAudio, LoopsReplayFromTheStartPosition) {
    vx::SoundDef def;
    def.frequency = 440;
    def.lengthMs = 50;
    // Starting at 25 of 50 ms leaves 25 x 8 = 200 samples a loop. If later loops went back to the
    // beginning, the last sample would be 200 + 400 + 400 - 1 = 999.
    auto out = play(def, 25, 3, 2000);
    // Three loops of the second half: 3 x 200 samples.
    EXPECT_EQ(lastSounding(out), 599);
}

TEST(SdlAudio, ASweepRisesTowardsItsEndFrequency) {
    vx::SoundDef def;
    def.frequency = 200;
    def.endFrequency = 1600;
    def.lengthMs = 1000;
    auto out = play(def, 0, 1, RATE);
    int early = crossings(out, 0, RATE / 4);
    int late = crossings(out, 3 * RATE / 4, RATE);
    // A linear rise would average 375 Hz in the first quarter and 1425 Hz in the last, about 187
    // crossings against 712, so a factor of 3 leaves some margin.
    EXPECT_GT(late, 3 * early) << early << " vs " << late;
}

TEST(SdlAudio, NoiseAndTriangleStayWithinTheirVolume) {
    for (const char* wave : {"noise", "triangle", "sine"}) {
        vx::SoundDef def;
        def.wave = wave;
        def.volume = 0.25;
        def.lengthMs = 100;
        auto out = play(def, 0, 1, 800);
        float peak = 0;
        for (float v : out) {
            peak = std::max(peak, std::abs(v));
        }
        EXPECT_LE(peak, 0.25f + 1e-6f) << wave;
        // The lower bound catches a wave that is silent, which the upper bound alone would let
        // through.
        EXPECT_GT(peak, 0.1f) << wave;
    }
}

} // namespace
