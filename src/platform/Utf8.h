// Character counting and offsets in UTF-8 text, so that carets and edits never split a character.
#pragma once

#include <cstddef>
#include <string>

namespace vx::utf8 {

// The byte index just after the character that starts at byte i. A byte that does not start a well-formed
// sequence counts as one character of its own.
inline std::size_t nextChar(const std::string& s, std::size_t i) {
    if (i >= s.size()) {
        return s.size();
    }
    auto lead = static_cast<unsigned char>(s[i]);
    std::size_t len = lead < 0x80           ? 1
                      : (lead >> 5) == 0x6  ? 2
                      : (lead >> 4) == 0xE  ? 3
                      : (lead >> 3) == 0x1E ? 4
                                            : 1;
    if (i + len > s.size()) {
        return i + 1;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
            return i + 1;
        }
    }
    return i + len;
}

inline std::size_t length(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i = nextChar(s, i)) {
        ++n;
    }
    return n;
}

// The byte index of character number chars (the end of the text when it has fewer).
inline std::size_t offset(const std::string& s, std::size_t chars) {
    std::size_t i = 0;
    while (chars > 0 && i < s.size()) {
        i = nextChar(s, i);
        --chars;
    }
    return i;
}

} // namespace vx::utf8
