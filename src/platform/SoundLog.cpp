// The silent backend of tests: every start and every stop, with the loop's time.
#include "platform/SoundLog.h"

#include "platform/AssetLibrary.h"
#include "platform/EventLoop.h"

namespace vx {

// Keeps two records of playbacks: a timed history, and a map by id of what still sounds. A start
// enters both; an end leaves the map, and adds to the history only if it came early.
std::ostream& operator<<(std::ostream& out, const SoundLogEntry& entry) {
    return out << entry.timeMs << " " << entry.event << " " << entry.libraryName;
}

SoundLog::SoundLog(const EventLoop& loop) : _loop(loop) {}

void SoundLog::started(ChannelId id, const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                       int loops) {
    const std::string name = def ? def->name : std::string();
    _entries.push_back({_loop.now(), "start", name});
    // stopped() gets only the id, so the name is kept here for its entry.
    _playing[id] = name;
}

void SoundLog::stopped(ChannelId id, bool completed) {
    auto it = _playing.find(id);
    const std::string name = it != _playing.end() ? it->second : std::string();
    // An unknown id still logs a stop, with an empty name.
    if (!completed) {
        _entries.push_back({_loop.now(), "stop", name});
    }
    if (it != _playing.end()) {
        _playing.erase(it);
    }
}

std::vector<std::string> SoundLog::playing() const {
    std::vector<std::string> names;
    // The map yields ascending ids, which is start order as long as later starts get higher ids.
    for (const auto& [id, name] : _playing) {
        names.push_back(name);
    }
    return names;
}

} // namespace vx
