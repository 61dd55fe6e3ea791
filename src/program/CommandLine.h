// The command line of the program: its options, its usage text and the default data directory.
#pragma once

#include "app/AppEntry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vx {

class CommandLine {
public:
    struct Result {
        std::optional<AppOptions> options; // none when the arguments are wrong or help was asked for
        bool help = false;
        std::string error; // what is wrong, when options is none and help is false
    };

    static constexpr int MAX_SIDE = 16384;

    // The arguments after the program name. The data directory stays empty when none is given.
    static Result parse(const std::vector<std::string>& args);
    static std::string usage();
    // $XDG_DATA_HOME/vantorix when that is an absolute path, else $HOME/.local/share/vantorix; none when
    // neither is usable.
    static std::optional<std::filesystem::path> defaultDataDir(const char* xdgDataHome, const char* home);
};

} // namespace vx
