// The static sound registry: keyed tables of looping and one-shot sounds and the one-shot completion step.
#include "shell/SoundManager.h"

#include <utility>
#include <vector>

namespace {

// Rounds of removeSimpleSounds that may each end the sounds started by the previous round's callbacks; a
// callback chain longer than this is cut off silently.
constexpr int MAX_REMOVE_ROUNDS = 8;

template <class Table> std::vector<typename Table::key_type> keysOf(const Table& table) {
    std::vector<typename Table::key_type> keys;
    keys.reserve(table.size());
    for (const auto& entry : table) {
        keys.push_back(entry.first);
    }
    return keys;
}

} // namespace

std::map<SoundManager::Key, std::unique_ptr<SimpleSound>> SoundManager::simpleSounds;
SoundManager::Key SoundManager::simpleSoundIndex = 0;
std::map<SoundManager::Key, std::unique_ptr<BackgroundSound>> SoundManager::backgroundSounds;
SoundManager::Key SoundManager::backgroundSoundIndex = 0;

SoundManager::Key SoundManager::initBackgroundSound(std::shared_ptr<const vx::SoundDef> asset,
                                                    std::int64_t startPosition) {
    const Key key = ++backgroundSoundIndex;
    backgroundSounds[key] = std::make_unique<BackgroundSound>(std::move(asset), startPosition);
    return key;
}

SoundManager::Key SoundManager::initSimpleSound(std::shared_ptr<const vx::SoundDef> asset,
                                                std::int64_t startPosition, CompleteCallback onComplete) {
    const Key key = ++simpleSoundIndex;
    // Most sounds have no callback: their step holds only the key, which needs no room on the heap.
    CompleteCallback step;
    if (onComplete) {
        step = [key, onComplete = std::move(onComplete)] { completeSimpleSound(key, onComplete); };
    } else {
        step = [key] { completeSimpleSound(key, CompleteCallback{}); };
    }
    // Recorded before anything can complete: completion always comes later, from the loop.
    simpleSounds[key] = std::make_unique<SimpleSound>(std::move(asset), startPosition, std::move(step));
    return key;
}

void SoundManager::completeSimpleSound(Key key, const CompleteCallback& onComplete) {
    // The step may be running from the sound's own completion event, and dropping the sound destroys the
    // step's storage; a copy keeps the callback alive while it runs.
    CompleteCallback callback = onComplete;
    removeSimpleSound(key);
    if (callback) {
        callback();
    }
}

void SoundManager::removeBackgroundSound(Key key) {
    auto it = backgroundSounds.find(key);
    if (it == backgroundSounds.end()) {
        return;
    }
    std::unique_ptr<BackgroundSound> sound = std::move(it->second);
    backgroundSounds.erase(it);
    sound->stop();
}

void SoundManager::removeBackgroundSounds() {
    for (Key key : keysOf(backgroundSounds)) {
        removeBackgroundSound(key);
    }
}

void SoundManager::removeSimpleSound(Key key) {
    auto it = simpleSounds.find(key);
    if (it == simpleSounds.end()) {
        return;
    }
    std::unique_ptr<SimpleSound> sound = std::move(it->second);
    simpleSounds.erase(it);
    sound->stop();
}

void SoundManager::removeSimpleSounds() {
    for (int round = 0; round < MAX_REMOVE_ROUNDS && !simpleSounds.empty(); ++round) {
        for (Key key : keysOf(simpleSounds)) {
            auto it = simpleSounds.find(key);
            if (it == simpleSounds.end()) {
                continue; // removed by an earlier callback of this round
            }
            CompleteCallback step = it->second->onSoundComplete();
            step();
        }
    }
    for (Key key : keysOf(simpleSounds)) {
        removeSimpleSound(key);
    }
}

void SoundManager::removeAllSounds() {
    removeBackgroundSounds();
    removeSimpleSounds();
    // A completion callback may have started a looping sound; the callers expect silence.
    removeBackgroundSounds();
}

void SoundManager::stopBackgroundSound(Key key) {
    auto it = backgroundSounds.find(key);
    if (it != backgroundSounds.end()) {
        it->second->stop();
    }
}

void SoundManager::stopSimpleSound(Key key) {
    auto it = simpleSounds.find(key);
    if (it != simpleSounds.end()) {
        it->second->stop();
    }
}

void SoundManager::playBackgroundSound(Key key, std::int64_t position) {
    auto it = backgroundSounds.find(key);
    if (it != backgroundSounds.end()) {
        it->second->play(position);
    }
}

void SoundManager::playSimpleSound(Key key, std::int64_t position) {
    auto it = simpleSounds.find(key);
    if (it != simpleSounds.end()) {
        it->second->play(position);
    }
}

void SoundManager::stopBackgroundSounds() {
    for (auto& [key, sound] : backgroundSounds) {
        sound->stop();
    }
}

void SoundManager::stopSimpleSounds() {
    for (auto& [key, sound] : simpleSounds) {
        sound->stop();
    }
}

void SoundManager::stopAllSounds() {
    stopBackgroundSounds();
    stopSimpleSounds();
}

void SoundManager::playBackgroundSounds() {
    for (auto& [key, sound] : backgroundSounds) {
        sound->play();
    }
}

void SoundManager::playSimpleSounds() {
    for (auto& [key, sound] : simpleSounds) {
        sound->play();
    }
}

void SoundManager::playAllSounds() {
    playBackgroundSounds();
    playSimpleSounds();
}

bool SoundManager::hasBackgroundSound(Key key) {
    return backgroundSounds.count(key) != 0;
}

bool SoundManager::hasSimpleSound(Key key) {
    return simpleSounds.count(key) != 0;
}

void SoundManager::reset() {
    auto simple = std::exchange(simpleSounds, {});
    auto background = std::exchange(backgroundSounds, {});
    simple.clear();
    background.clear();
    simpleSoundIndex = 0;
    backgroundSoundIndex = 0;
}
