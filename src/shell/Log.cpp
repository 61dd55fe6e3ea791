// The sender filter and the trace line format.
#include "shell/Log.h"

#include "platform/DebugSink.h"
#include "platform/Runtime.h"
#include "platform/WallClock.h"

#include <array>
#include <string_view>

namespace {

// Filters trace messages of the form "sender->text" by sender and stamps the rest with the local
// time. Log::write and Log::writes consult this same list, so asking beforehand agrees with what
// is later written.
constexpr std::array<std::string_view, 6> SILENCED{"GameClient", "PageLoader", "InputInterface",
                                                   "Common",     "Terminal",   ""};

bool silencedSender(std::string_view sender) {
    for (std::string_view name : SILENCED) {
        if (sender == name) {
            return true;
        }
    }
    return false;
}

bool silenced(const std::string& message) {
    const auto arrow = message.find("->");
    // A message without an arrow names no sender and is not filtered.
    if (arrow == std::string::npos) {
        return false;
    }
    return silencedSender(std::string_view(message.data(), arrow));
}

} // namespace

void Log::write(const std::string& message) {
    if (silenced(message)) {
        return;
    }
    const vx::Runtime& runtime = vx::Runtime::current();
    // Without a debug output or a clock the message is dropped quietly.
    if (runtime.debug == nullptr || runtime.clock == nullptr) {
        return;
    }
    const vx::LocalTime t = runtime.clock->localTime();
    // The parts are not zero-padded: 9:05:03 and 7 ms is written as 9:5:3.7.
    runtime.debug->write(std::to_string(t.hours) + ":" + std::to_string(t.minutes) + ":" +
                         std::to_string(t.seconds) + "." + std::to_string(t.milliseconds) + "\t" + message);
}

bool Log::writes(std::string_view sender) {
    return !silencedSender(sender);
}
