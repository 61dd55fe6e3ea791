// The sound registry on the virtual clock with the recording backend: keys, removal, the completion step,
// removing everything while a ring sound chains its win sound, and the endless looping sound.
#include "shell/SoundManager.h"

#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<vx::SoundLogEntry>;
using Names = std::vector<std::string>;

// Makes a new definition on each call. The length decides when the sound ends on the virtual
// clock, so tests set it whenever timing matters.
std::shared_ptr<const vx::SoundDef> sound(const std::string& name, std::int64_t lengthMs = 100) {
    auto def = std::make_shared<vx::SoundDef>();
    def->name = name;
    def->lengthMs = lengthMs;
    return def;
}

class SoundRegistry : public ::testing::Test {
protected:
    // The registry is static and would carry keys and sounds from one test to the next. Resetting
    // it restarts both key counters at one, which many expectations rely on.
    SoundRegistry() { SoundManager::reset(); }
    // The destructor body runs before the members are destroyed, so the sounds are dropped while
    // the runtime and its backend still exist.
    ~SoundRegistry() override { SoundManager::reset(); }

    vx::test::TestRuntime rt;
    vx::EventLoop& loop = rt.loop;
    vx::SoundLog& log = rt.sounds;
};

TEST_F(SoundRegistry, KeysOfBothKindsStartAtOneAndCountSeparately) {
    EXPECT_EQ(SoundManager::initBackgroundSound(sound("SoundReeling")), 1u);
    EXPECT_EQ(SoundManager::initSimpleSound(sound("SoundStopSpin")), 1u);
    EXPECT_EQ(SoundManager::initSimpleSound(sound("SoundBet")), 2u);
    EXPECT_EQ(SoundManager::initBackgroundSound(sound("SoundWait")), 2u);
    EXPECT_EQ(log.playing(), (Names{"SoundReeling", "SoundStopSpin", "SoundBet", "SoundWait"}));

    // Key 2 is SoundBet among the simple sounds, and key 1 below is SoundReeling among the
    // background ones. With a shared counter, these keys would name other sounds.
    SoundManager::removeSimpleSound(2);
    SoundManager::removeBackgroundSound(1);
    EXPECT_EQ(log.playing(), (Names{"SoundStopSpin", "SoundWait"}));
    // A dropped key is not given out again.
    EXPECT_EQ(SoundManager::initSimpleSound(sound("SoundInfo")), 3u);
}

TEST_F(SoundRegistry, RemovingAKeyTwiceOrAnUnknownKeyDoesNothing) {
    const auto loop1 = SoundManager::initBackgroundSound(sound("SoundReeling"));
    const auto once = SoundManager::initSimpleSound(sound("SoundStopSpin"));
    SoundManager::removeBackgroundSound(loop1);
    SoundManager::removeBackgroundSound(loop1);
    SoundManager::removeSimpleSound(once);
    SoundManager::removeSimpleSound(once);
    // Keys start at one, so 0 is not handed out, and 7 lies beyond the single key given in each
    // kind.
    for (SoundManager::Key unknown : {0u, 7u}) {
        SoundManager::removeSimpleSound(unknown);
        SoundManager::removeBackgroundSound(unknown);
        SoundManager::stopSimpleSound(unknown);
        SoundManager::stopBackgroundSound(unknown);
        SoundManager::playSimpleSound(unknown);
        SoundManager::playBackgroundSound(unknown);
    }
    // One stop for each sound: the second removal and the calls with unknown keys leave no trace
    // in the backend.
    EXPECT_EQ(log.entries(), (Entries{{0, "start", "SoundReeling"},
                                      {0, "start", "SoundStopSpin"},
                                      {0, "stop", "SoundReeling"},
                                      {0, "stop", "SoundStopSpin"}}));
}

TEST_F(SoundRegistry, AOneShotSoundThatEndsIsDroppedBeforeItsCallbackRunsAndOnlyOnce) {
    int calls = 0;
    bool recordedInCallback = true;
    SoundManager::Key key = 0;
    // The callback needs the key that this very call returns, so it captures the variable by
    // reference. The sound ends only later, when the clock is advanced, and by then the key is
    // set.
    key = SoundManager::initSimpleSound(sound("SoundRing0", 300), 0, [&] {
        ++calls;
        recordedInCallback = SoundManager::hasSimpleSound(key);
    });
    // One millisecond before the 300 ms are over, which pins the end exactly.
    loop.advance(299);
    EXPECT_EQ(calls, 0);
    loop.advance(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(recordedInCallback);

    // The sound left the registry when it ended, so neither removal finds it, and its callback
    // must not run a second time.
    SoundManager::removeSimpleSounds();
    SoundManager::removeAllSounds();
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundRegistry, RemovingOneKeySilentlySkipsItsCallback) {
    int calls = 0;
    const auto key = SoundManager::initSimpleSound(sound("SoundRing1", 300), 0, [&] { ++calls; });
    loop.advance(100);
    // Removal by key is silent, unlike removeSimpleSounds, which runs the callbacks. The advance
    // below passes the natural end at 300 to show that it does not fire either.
    SoundManager::removeSimpleSound(key);
    loop.advance(1000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.entries(), (Entries{{0, "start", "SoundRing1"}, {100, "stop", "SoundRing1"}}));
}

TEST_F(SoundRegistry, RemoveSimpleSoundsDropsEachSoundThenRunsItsCallbackInKeyOrder) {
    // Each callback notes how many stops the backend had seen and whether its own sound was still recorded.
    std::vector<std::string> steps;
    auto stops = [this] {
        int n = 0;
        for (const auto& e : log.entries()) {
            n += e.event == "stop";
        }
        return n;
    };
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "SoundWin" + std::to_string(i);
        // The loop variables are captured by value because the callbacks run after the loop has
        // ended. The number i also serves as the key, since the registry was just reset and these
        // are its first three simple sounds.
        SoundManager::initSimpleSound(sound(name), 0, [&steps, &stops, i, name] {
            steps.push_back(name + " after " + std::to_string(stops()) + " stops, recorded " +
                            std::to_string(SoundManager::hasSimpleSound(static_cast<SoundManager::Key>(i))));
        });
    }
    SoundManager::initSimpleSound(sound("SoundBet")); // no callback: silently ended
    SoundManager::removeSimpleSounds();
    // Stop and callback alternate, sound by sound. If all four sounds were stopped first, the
    // first callback would already count 4 stops.
    EXPECT_EQ(steps, (Names{"SoundWin1 after 1 stops, recorded 0", "SoundWin2 after 2 stops, recorded 0",
                            "SoundWin3 after 3 stops, recorded 0"}));
    EXPECT_TRUE(log.playing().empty());
}

TEST_F(SoundRegistry, RemoveAllSoundsSilencesTheWinSoundChainedBehindARingSound) {
    SoundManager::initBackgroundSound(sound("SoundWait", 2000));
    bool chained = false;
    loop.advance(40);
    SoundManager::initSimpleSound(sound("SoundRing1", 1500), 0, [&] {
        chained = true;
        SoundManager::initSimpleSound(sound("SoundWin2", 800));
    });
    // Time is now 100. The ring sound began at 40 and would end by itself at 1540, so its callback
    // can only have run because of the removal.
    loop.advance(60);

    SoundManager::removeAllSounds();

    // The looping sound stops, the ring sound ends through its completion step, its callback starts the
    // chained win sound, and that sound is silenced in the same call.
    EXPECT_TRUE(chained);
    EXPECT_EQ(log.entries(), (Entries{{0, "start", "SoundWait"},
                                      {40, "start", "SoundRing1"},
                                      {100, "stop", "SoundWait"},
                                      {100, "stop", "SoundRing1"},
                                      {100, "start", "SoundWin2"},
                                      {100, "stop", "SoundWin2"}}));
    EXPECT_TRUE(log.playing().empty());
    // The ring sound had key 1, so the chained win sound got key 2.
    EXPECT_FALSE(SoundManager::hasSimpleSound(2));
    // Runs far past the lengths of all three sounds, so a forgotten completion step would add to
    // the six entries.
    loop.advance(5000);
    EXPECT_EQ(log.entries().size(), 6u);
}

TEST_F(SoundRegistry, RemoveAllSoundsEndsCallbackChainsAndLoopingSoundsTheyStart) {
    // A callback that starts another sound with the same callback, for ever, and one that starts music.
    int restarts = 0;
    // Held in a named std::function so that it can hand itself to each new sound. Every completion
    // thus creates another sound with a callback to run.
    std::function<void()> again = [&] {
        ++restarts;
        SoundManager::initSimpleSound(sound("SoundWait"), 0, again);
    };
    SoundManager::initSimpleSound(sound("SoundWait"), 0, again);
    SoundManager::initSimpleSound(sound("SoundRing2"), 0,
                                  [] { SoundManager::initBackgroundSound(sound("SoundMVQBonusMusic")); });

    SoundManager::removeAllSounds();

    // The callbacks do run, but a removal that followed the chain to its end would not return. The
    // test fixes only that the number of rounds is limited, not its exact value.
    EXPECT_GT(restarts, 0);
    EXPECT_LT(restarts, 100);
    EXPECT_TRUE(log.playing().empty());
    const auto count = log.entries().size();
    // A sound left over from the chain would end within this time and start the next one, so the
    // number of entries would grow.
    loop.advance(10000);
    EXPECT_EQ(log.entries().size(), count);
}

TEST_F(SoundRegistry, AStoppedSoundResumesWhereItStoppedOrFromAGivenPosition) {
    struct Row {
        std::int64_t position;
        std::int64_t endsAt; // resumed at 1000; the sound is 100 ms long and stopped at 30
    };
    // At -1 the sound goes on from 30 and has 70 ms left, so it ends at 1070. From 0 it plays all
    // 100 ms to 1100, and from 90 only 10 ms to 1010.
    for (Row row : {Row{-1, 1070}, Row{0, 1100}, Row{90, 1010}}) {
        SoundManager::reset();
        // The rows share one loop whose time keeps growing, so each row measures from its own
        // start.
        const std::int64_t start = loop.now();
        std::int64_t endedAt = -1;
        const auto key =
            SoundManager::initSimpleSound(sound("SoundInfo"), 0, [&] { endedAt = loop.now() - start; });
        loop.advance(30);
        SoundManager::stopSimpleSound(key);
        loop.advance(970);
        // At 1000 the sound's 100 ms are long past, yet a stopped sound must not complete. The -1
        // here means that the callback has not run.
        EXPECT_EQ(endedAt, -1) << "position " << row.position;
        SoundManager::playSimpleSound(key, row.position);
        loop.advance(200);
        EXPECT_EQ(endedAt, row.endsAt) << "position " << row.position;
    }
}

TEST_F(SoundRegistry, ALoopingSoundResumesWhereItStopped) {
    // Used directly, without the registry, to reach its position and channel.
    BackgroundSound music(sound("SoundMVQBonusMusic", 100));
    loop.advance(1030);
    music.stop();
    // 1030 ms are ten full passes of 100 ms and 30 ms of the next. The position counts within the
    // current pass.
    EXPECT_EQ(music.currentPosition(), 30);
    EXPECT_FALSE(music.isPlaying());
    loop.advance(500);
    // Without an argument it goes on from the stored 30; the 500 ms spent stopped do not count.
    // The explicit 0 further down starts from the beginning instead.
    music.play();
    EXPECT_EQ(music.channel()->position(), 30);
    music.play(0);
    EXPECT_EQ(music.channel()->position(), 0);
}

TEST_F(SoundRegistry, ALoopingSoundWhoseLoopsRunOutStartsAgainUnderItsKey) {
    const auto key = SoundManager::initBackgroundSound(sound("SoundReeling", 100));
    // One millisecond before the last loop runs out, there is still only the first start. The end
    // falls at 100000, so maxLoop is 1000 here.
    loop.advance(100 * BackgroundSound::maxLoop - 1);
    EXPECT_EQ(log.entries().size(), 1u);
    loop.advance(1);
    EXPECT_EQ(log.entries(), (Entries{{0, "start", "SoundReeling"}, {100000, "start", "SoundReeling"}}));
    // The restart keeps the key, so a caller that stored it can still remove the sound, as happens
    // below.
    EXPECT_TRUE(SoundManager::hasBackgroundSound(key));
    EXPECT_EQ(log.playing(), (Names{"SoundReeling"}));

    SoundManager::removeBackgroundSound(key);
    EXPECT_EQ(log.entries().back(), (vx::SoundLogEntry{100000, "stop", "SoundReeling"}));
    EXPECT_TRUE(log.playing().empty());
}

TEST_F(SoundRegistry, ALoopingSoundOfNoLengthDoesNotRestartForEver) {
    // With a length of 0, all loops are over at once. Restarting at each end would then go round
    // without the clock moving, so only the first start is expected.
    SoundManager::initBackgroundSound(sound("SoundEmpty", 0));
    loop.advance(1000);
    EXPECT_EQ(log.entries(), (Entries{{0, "start", "SoundEmpty"}}));
}

} // namespace
