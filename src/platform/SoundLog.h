// A silent audio backend that records every start and stop, for tests.
#pragma once

#include "platform/AudioBackend.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vx {

class EventLoop;

struct SoundLogEntry {
    std::int64_t timeMs = 0;
    std::string event; // "start" or "stop"; a playback that completes by itself adds no entry
    std::string libraryName;

    bool operator==(const SoundLogEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SoundLogEntry& entry);

class SoundLog : public AudioBackend {
public:
    explicit SoundLog(const EventLoop& loop);

    void started(ChannelId id, const std::shared_ptr<const SoundDef>& def, std::int64_t startMs,
                 int loops) override;
    void stopped(ChannelId id, bool completed) override;

    const std::vector<SoundLogEntry>& entries() const { return _entries; }
    // Library names of the playbacks that are sounding now, in the order they started.
    std::vector<std::string> playing() const;
    void clear() { _entries.clear(); }

private:
    const EventLoop& _loop;
    std::vector<SoundLogEntry> _entries;
    std::map<ChannelId, std::string> _playing;
};

} // namespace vx
