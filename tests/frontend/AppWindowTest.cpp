// Without a display that can be reached the window refuses to open with NoDisplayError.
#include "frontend/AppWindow.h"
#include "frontend/FontCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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

// A resized window shows the whole stage, scaled with its aspect kept and centred between bars; the pointer
// is mapped back through the same fit.
TEST(AppWindow, TheStageIsScaledToFitAndThePointerMappedBack) {
    struct Case {
        int outW, outH;
        double scale, x, y;
    };
    const std::vector<Case> cases = {
        {1280, 720, 1.0, 0, 0},    // as opened
        {640, 360, 0.5, 0, 0},     // smaller, same shape
        {1920, 720, 1.0, 320, 0},  // wider: bars left and right
        {1280, 1024, 1.0, 0, 152}, // taller: bars above and below
        {2560, 1600, 2.0, 0, 80},  // a large display
    };
    for (const Case& c : cases) {
        vx::AppWindow::Fit f = vx::AppWindow::fit(1280, 720, c.outW, c.outH);
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.outW << "x" << c.outH;
        EXPECT_DOUBLE_EQ(f.x, c.x) << c.outW << "x" << c.outH;
        EXPECT_DOUBLE_EQ(f.y, c.y) << c.outW << "x" << c.outH;
        // The stage's far corner lands on the window's point of the same place.
        int winX = static_cast<int>(f.x + 1280 * f.scale);
        int winY = static_cast<int>(f.y + 720 * f.scale);
        vx::Point p = vx::AppWindow::toStage(f, 1.0, winX, winY);
        EXPECT_NEAR(p.x, 1280, 1e-9);
        EXPECT_NEAR(p.y, 720, 1e-9);
    }
    vx::Point hiDpi = vx::AppWindow::toStage(vx::AppWindow::fit(1280, 720, 2560, 1440), 2.0, 640, 360);
    EXPECT_NEAR(hiDpi.x, 640, 1e-9) << "two output pixels per window unit";
    EXPECT_NEAR(hiDpi.y, 360, 1e-9);
}

TEST(AppWindow, FullscreenTakesTheDisplaysSizeWhateverSizeWasAskedFor) {
    Env driver("SDL_VIDEODRIVER", "dummy");
    vx::FontCache fonts;
    vx::AppWindow window(640, 360, true, fonts);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(window.width(), mode.w);
    EXPECT_EQ(window.height(), mode.h);
}

} // namespace
