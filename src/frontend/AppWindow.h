// The app's window: shows the stage, feeds it the mouse and keyboard and drives the loop in real time.
#pragma once

#include "platform/Geometry.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vx {

class EventLoop;
class FontCache;
class Renderer;
class Stage;

class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppWindow {
public:
    static constexpr const char* TITLE = "Vantorix";

    // Starts SDL video and opens a resizable window (fullscreen takes the display's size, whatever size was
    // asked for); throws NoDisplayError when there is no display to open it on. The fonts must outlive the
    // window.
    AppWindow(int width, int height, bool fullscreen, FontCache& fonts);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The size the stage should have: the window's when it opened. A resized window shows the stage scaled
    // to fit with its aspect kept, centred between bars.
    int width() const { return _width; }
    int height() const { return _height; }

    // Where a stage of stageWidth x stageHeight goes in an output of outWidth x outHeight pixels: output
    // pixels per stage pixel and the stage's top-left corner.
    struct Fit {
        double scale = 1;
        double x = 0;
        double y = 0;
    };
    static Fit fit(int stageWidth, int stageHeight, int outWidth, int outHeight);
    // A point in window coordinates mapped to the stage drawn by `fit` into an output that has `outPerWindow`
    // output pixels per window unit.
    static Point toStage(const Fit& fit, double outPerWindow, int x, int y);

    // Runs the loop in real time, drawing a frame at every frame tick, until the window is closed or the loop
    // is asked to quit; then waits for outstanding work so that queued writes land.
    void run(EventLoop& loop, Stage& stage);

private:
    void handle(const SDL_Event& event, EventLoop& loop, Stage& stage);
    Point stagePoint(int x, int y, const Stage& stage) const;
    Fit currentFit(const Stage& stage) const;
    // Gives a digit key's name, "0" to "9" from the main row or the keypad; empty for other keys.
    static std::string digitKey(SDL_Keycode key);
    void updateCursor(const Stage& stage);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    SDL_Cursor* _arrow = nullptr;
    SDL_Cursor* _hand = nullptr;
    bool _handShown = false;
    bool _pointerInside = false;
    // The window changed size or was uncovered: draw a frame even if the stage has none due.
    bool _redraw = false;
    int _pointerX = 0;
    int _pointerY = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace vx
