// Without any display the window refuses to open with NoDisplayError.
#include "frontend/AppWindow.h"
#include "frontend/FontCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Removes an environment variable for the test's lifetime.
class Unset {
public:
    explicit Unset(const char* name) : _name(name) {
        if (const char* v = std::getenv(name)) {
            _saved = v;
        }
        unsetenv(name);
    }
    ~Unset() {
        if (_saved) {
            setenv(_name, _saved->c_str(), 1);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _saved;
};

TEST(AppWindow, WithoutADisplayItThrowsNoDisplayError) {
    Unset display("DISPLAY");
    Unset wayland("WAYLAND_DISPLAY");
    Unset driver("SDL_VIDEODRIVER");
    vx::FontCache fonts;
    EXPECT_THROW(vx::AppWindow(640, 360, false, fonts), vx::NoDisplayError);
}

} // namespace
