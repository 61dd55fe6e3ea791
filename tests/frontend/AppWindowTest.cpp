// Without a display that can be reached the window refuses to open with NoDisplayError.
#include "frontend/AppWindow.h"
#include "frontend/FontCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// Starting SDL's video leaves allocations of libdbus behind at exit; they are not the terminal's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// Sets or removes an environment variable for the test's lifetime.
class Env {
public:
    explicit Env(const char* name, const char* value = nullptr) : _name(name) {
        if (const char* v = std::getenv(name)) {
            _saved = v;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Env() {
        if (_saved) {
            setenv(_name, _saved->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(AppWindow, WithoutADisplayItThrowsNoDisplayError) {
    Env display("DISPLAY");
    Env wayland("WAYLAND_DISPLAY");
    Env driver("SDL_VIDEODRIVER");
    vx::FontCache fonts;
    EXPECT_THROW(vx::AppWindow(640, 360, false, fonts), vx::NoDisplayError);
}

// SDL falls back to a window that nobody sees when the display named cannot be reached.
TEST(AppWindow, ADisplayThatCannotBeReachedThrowsNoDisplayError) {
    Env display("DISPLAY", ":987");
    Env wayland("WAYLAND_DISPLAY");
    Env driver("SDL_VIDEODRIVER");
    vx::FontCache fonts;
    EXPECT_THROW(vx::AppWindow(640, 360, false, fonts), vx::NoDisplayError);
}

} // namespace
