// The registry through which every sound is played: looping and one-shot sounds under integer keys, kept for
// the whole run in static tables.
#pragma once

#include "shell/BackgroundSound.h"
#include "shell/SimpleSound.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class SoundManager {
public:
    using Key = unsigned int;
    using CompleteCallback = std::function<void()>;

    SoundManager() = delete;

    // Both return the new key; the first key of each kind is 1 and keys are never reused during a run.
    static Key initBackgroundSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition = 0);
    static Key initSimpleSound(std::shared_ptr<const vx::SoundDef> asset, std::int64_t startPosition = 0,
                               CompleteCallback onComplete = nullptr);

    // Unknown keys are ignored by every keyed operation.
    static void removeBackgroundSound(Key key);
    static void removeBackgroundSounds();
    // Silent: the sound's callback does not run.
    static void removeSimpleSound(Key key);
    // Ends every one-shot sound through its completion step, callbacks included, and then the one-shot
    // sounds those callbacks started, so that afterwards none is left sounding.
    static void removeSimpleSounds();
    static void removeAllSounds();

    static void stopBackgroundSound(Key key);
    static void stopSimpleSound(Key key);
    // -1 resumes from the position kept by the last stop.
    static void playBackgroundSound(Key key, std::int64_t position = -1);
    static void playSimpleSound(Key key, std::int64_t position = -1);
    static void stopBackgroundSounds();
    static void stopSimpleSounds();
    static void stopAllSounds();
    static void playBackgroundSounds();
    static void playSimpleSounds();
    static void playAllSounds();

    static bool hasBackgroundSound(Key key);
    static bool hasSimpleSound(Key key);

    // Silently drops every sound and starts the keys from 1 again: a fresh run for each test.
    static void reset();

private:
    static void completeSimpleSound(Key key, const CompleteCallback& onComplete);

    static std::map<Key, std::unique_ptr<SimpleSound>> simpleSounds;
    static Key simpleSoundIndex;
    static std::map<Key, std::unique_ptr<BackgroundSound>> backgroundSounds;
    static Key backgroundSoundIndex;
};
