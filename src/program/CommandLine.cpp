// Parses the program's options into AppOptions.
#include "program/CommandLine.h"

#include <charconv>

namespace vx {

namespace {

// Accepts a text only when all of it is one decimal int. from_chars stops at the first character
// it cannot use, so "12a" ends before the "a" and gives none, as do an empty text, a leading space
// or "+", and a number too large for int. A minus sign passes, so callers check the range
// themselves.
std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string CommandLine::usage() {
    return "usage: vantorix [--data-dir DIR] [--size WxH] [--fullscreen] [--from-notification]\n"
           "                [--billing sandbox|absent|unsupported|fail:N] [--offscreen SCRIPT]\n"
           "  --data-dir DIR       where the terminal keeps its data (default $XDG_DATA_HOME/vantorix,\n"
           "                       or ~/.local/share/vantorix)\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --fullscreen         fill the screen\n"
           "  --from-notification  start as if opened from the daily-bonus notification\n"
           "  --billing MODE       in-app billing: sandbox (purchases succeed, the default), absent,\n"
           "                       unsupported, or fail:N (purchases fail with error number N)\n"
           "  --offscreen SCRIPT   run SCRIPT without a window on virtual time, then exit\n";
}

// Reads the arguments once, left to right, filling a local AppOptions; the first wrong one ends
// the parse. When an option is repeated, the last one wins.
CommandLine::Result CommandLine::parse(const std::vector<std::string>& args) {
    Result result;
    AppOptions options;
    // Returns a copy of result whose options is still none, which is how main tells an error from
    // a usable command line.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop's own step then passes it. The next argument is
        // taken whatever it looks like: "--data-dir --fullscreen" names a directory
        // "--fullscreen".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Later arguments are not looked at, but an earlier wrong one has already returned its
            // error.
            result.help = true;
            return result;
        }
        if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--from-notification") {
            options.fromNotification = true;
        } else if (arg == "--data-dir") {
            auto dir = value();
            if (!dir || dir->empty()) {
                return fail("--data-dir needs a directory");
            }
            options.dataDir = *dir;
        } else if (arg == "--size") {
            auto size = value();
            if (!size) {
                return fail("--size needs WIDTHxHEIGHT, e.g. 1280x720");
            }
            // For "1280x720" x is 4, giving "1280" and "720". With no "x" both sides are none;
            // "1280x720x2" fails because "720x2" is not wholly a number.
            std::size_t x = size->find('x');
            auto w = x == std::string::npos ? std::nullopt : parseInt(size->substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : parseInt(size->substr(x + 1));
            if (!w || !h || *w < 1 || *h < 1 || *w > MAX_SIDE || *h > MAX_SIDE) {
                return fail("--size needs WIDTHxHEIGHT with sides from 1 to " + std::to_string(MAX_SIDE) +
                            ", not \"" + *size + "\"");
            }
            options.width = *w;
            options.height = *h;
        } else if (arg == "--billing") {
            auto mode = value();
            if (!mode) {
                return fail("--billing needs sandbox, absent, unsupported or fail:N");
            }
            if (*mode == "sandbox") {
                options.billing = BillingMode::Sandbox;
            } else if (*mode == "absent") {
                options.billing = BillingMode::Absent;
            } else if (*mode == "unsupported") {
                options.billing = BillingMode::Unsupported;
            } else if (mode->rfind("fail:", 0) == 0 && parseInt(mode->substr(5))) {
                // The prefix must stand at the start, and the number was already parsed in the
                // condition, so the dereference below has a value. "fail:7" stores 7; "fail:" is
                // refused.
                options.billing = BillingMode::Fail;
                options.billingError = *parseInt(mode->substr(5));
            } else {
                return fail("--billing needs sandbox, absent, unsupported or fail:N, not \"" + *mode + "\"");
            }
        } else if (arg == "--offscreen") {
            auto script = value();
            if (!script || script->empty()) {
                return fail("--offscreen needs a script file");
            }
            options.offscreenScript = *script;
        } else {
            return fail("unknown argument \"" + arg + "\"");
        }
    }
    // Set only once every argument has been accepted. dataDir may still be empty here; main then
    // fills it from defaultDataDir.
    result.options = options;
    return result;
}

std::optional<std::filesystem::path> CommandLine::defaultDataDir(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME counts as unset: "data" with home "/home/u" gives
    // "/home/u/.local/share/vantorix". The null test comes first because getenv returns null for
    // an unset variable.
    if (xdgDataHome != nullptr && *xdgDataHome != '\0' && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "vantorix";
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "vantorix";
    }
    return std::nullopt;
}

} // namespace vx
