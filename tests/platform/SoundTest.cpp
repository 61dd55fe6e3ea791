// Playback timed on the virtual clock: completion after every loop, stop, position and the sound log.
#include "platform/Sound.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <optional>

namespace vx {
namespace {

// Checks playback against a virtual clock, so lengths and loop counts become exact millisecond
// times without real waiting. A definition goes into Sound, play returns a channel, and advancing
// the runtime's loop carries that channel to its completion, while starts and stops are read back
// from the runtime's sound log. The tests create the TestRuntime before calling play, which is
// given no reference to it.
std::shared_ptr<const SoundDef> soundOf(const std::string& name, std::int64_t lengthMs) {
    auto def = std::make_shared<SoundDef>();
    def->name = name;
    def->lengthMs = lengthMs;
    return def;
}

// For a start within the sound, completesAt is (lengthMs - startMs) * loops, with a negative start
// taken as 0 and fewer than one loop as one: (100 - 25) * 2 = 150.
struct CompletionCase {
    std::int64_t lengthMs;
    std::int64_t startMs;
    int loops;
    std::int64_t completesAt;
};

std::ostream& operator<<(std::ostream& out, const CompletionCase& c) {
    return out << "length " << c.lengthMs << ", start " << c.startMs << ", loops " << c.loops;
}

TEST(Sound, CompletesOnceAfterEveryLoopFromItsStartPosition) {
    const CompletionCase cases[] = {
        {100, 0, 3, 300},                     // three loops of the whole sound
        {100, 25, 2, 150},                    // each loop replays from the start position
        {100, 0, 0, 100},                     // fewer than one loop plays once
        {100, -20, 1, 100}, {100, 150, 4, 0}, // a start past the end has nothing left to play
        {0, 0, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        test::TestRuntime rt;
        std::optional<std::int64_t> completedAt;
        int completions = 0;
        auto channel = Sound(soundOf("SoundWait", c.lengthMs)).play(c.startMs, c.loops);
        // Connecting after play is early enough even for rows that complete at time 0, because
        // completion waits for the loop to advance.
        channel->onComplete.connect([&] {
            completedAt = rt.loop.now();
            ++completions;
        });
        EXPECT_TRUE(channel->isPlaying());
        // Runs a second past the expected end, so a repeated completion would be counted.
        rt.loop.advance(c.completesAt + 1000);
        EXPECT_EQ(completedAt, c.completesAt);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(channel->isPlaying());
        EXPECT_EQ(channel->position(), std::max<std::int64_t>(c.lengthMs, 0));
        EXPECT_EQ(rt.sounds.entries(), (std::vector<SoundLogEntry>{{0, "start", "SoundWait"}}));
        EXPECT_TRUE(rt.sounds.playing().empty());
    }
}

TEST(Sound, PositionRunsWithinEachLoop) {
    test::TestRuntime rt;
    auto channel = Sound(soundOf("SoundReeling", 100)).play(30, 2);
    EXPECT_EQ(channel->position(), 30);
    rt.loop.advance(50);
    EXPECT_EQ(channel->position(), 80);
    // Of 80 ms played, 70 finish the first pass from 30 to 100; the second starts at 30 again, not
    // at 0.
    rt.loop.advance(30);
    EXPECT_EQ(channel->position(), 40); // 10 ms into the second loop
}

TEST(Sound, StopKeepsThePositionAndPreventsCompletion) {
    test::TestRuntime rt;
    bool completed = false;
    auto channel = Sound(soundOf("SoundWait", 100)).play(0, 3);
    channel->onComplete.connect([&] { completed = true; });
    rt.loop.advance(140);
    channel->stop();
    // A repeated stop must add no second log entry.
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(channel->position(), 40);
    rt.loop.advance(1000);
    EXPECT_FALSE(completed);
    EXPECT_EQ(channel->position(), 40);
    EXPECT_EQ(rt.sounds.entries(),
              (std::vector<SoundLogEntry>{{0, "start", "SoundWait"}, {140, "stop", "SoundWait"}}));
    EXPECT_EQ(rt.loop.pendingTimers(), 0u);
}

TEST(Sound, TheLogTellsWhichPlaybacksSoundNow) {
    test::TestRuntime rt;
    auto wait = Sound(soundOf("SoundWait", 1000)).play(0, 1000);
    auto bet = Sound(soundOf("SoundBet", 50)).play();
    auto ring = Sound(soundOf("SoundRing0", 500)).play();
    EXPECT_EQ(rt.sounds.playing(), (std::vector<std::string>{"SoundWait", "SoundBet", "SoundRing0"}));
    // By 60 the 50 ms bet has ended by itself, while the ring has 440 ms left.
    rt.loop.advance(60);
    wait->stop();
    EXPECT_EQ(rt.sounds.playing(), (std::vector<std::string>{"SoundRing0"}));
}

TEST(Sound, APlaybackWithoutDefinitionOrHandleStillCompletesOnTheClock) {
    test::TestRuntime rt;
    int completions = 0;
    // The returned channel is dropped at once, so playback must not depend on the caller holding
    // it. Without a definition it completes as soon as the loop runs.
    Sound(nullptr).play()->onComplete.connect([&] { ++completions; });
    Sound(soundOf("SoundBet", 50)).play()->onComplete.connect([&] { ++completions; });
    rt.loop.advance(0);
    EXPECT_EQ(completions, 1);
    rt.loop.advance(50);
    EXPECT_EQ(completions, 2);
}

TEST(Sound, AChannelThatOutlivesItsRuntimeCanStillBeStopped) {
    ChannelPtr channel;
    {
        test::TestRuntime rt;
        channel = Sound(soundOf("SoundWait", 100)).play(0, 1000);
        rt.loop.advance(10);
    }
    channel->stop(); // reaches neither the loop nor the log, both gone
    EXPECT_FALSE(channel->isPlaying());
}

} // namespace
} // namespace vx
