// Debug trace lines with the local time, filtered by the class that sends them.
#pragma once

#include <string>
#include <string_view>

class Log {
public:
    // Drops a message whose text before its first "->" is a silenced sender (or empty); writes any other as
    // "h:m:s.ms", a tab and the message to the runtime's debug output.
    static void write(const std::string& message);
    // Whether a sender's messages are written at all: a sender that traces often asks first, so that a
    // silenced message costs nothing to build.
    static bool writes(std::string_view sender);
};
