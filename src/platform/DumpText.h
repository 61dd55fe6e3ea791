// Number and text formatting for the one-line descriptions of the tree dump.
#pragma once

#include <charconv>
#include <string>

namespace vx::dumptext {

// The shortest text that reads back as the same number ("114", "0.1", "-12.5").
inline std::string number(double v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The text in double quotes, with quotes, backslashes and line breaks escaped so each object stays one line.
inline std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

} // namespace vx::dumptext
