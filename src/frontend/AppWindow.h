// The app's window: shows the stage, feeds it the mouse and keyboard and drives the loop in real time.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vx {

class EventLoop;
class FontCache;
class Renderer;
class Stage;
struct Point;

class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppWindow {
public:
    static constexpr const char* TITLE = "Vantorix";

    // Starts SDL video and opens the window (fullscreen covers the desktop); throws NoDisplayError when there
    // is no display to open it on. The fonts must outlive the window.
    AppWindow(int width, int height, bool fullscreen, FontCache& fonts);
    ~AppWindow();
    AppWindow(const AppWindow&) = delete;
    AppWindow& operator=(const AppWindow&) = delete;

    // The size the stage should have: the window's, in window coordinates.
    int width() const { return _width; }
    int height() const { return _height; }

    // Runs the loop in real time, drawing a frame at every frame tick, until the window is closed or the loop
    // is asked to quit; then waits for outstanding work so that queued writes land.
    void run(EventLoop& loop, Stage& stage);

private:
    void handle(const SDL_Event& event, EventLoop& loop, Stage& stage);
    Point stagePoint(int x, int y, const Stage& stage) const;
    void updateCursor(const Stage& stage);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    SDL_Cursor* _arrow = nullptr;
    SDL_Cursor* _hand = nullptr;
    bool _handShown = false;
    bool _pointerInside = false;
    int _pointerX = 0;
    int _pointerY = 0;
    int _width = 0;
    int _height = 0;
};

} // namespace vx
