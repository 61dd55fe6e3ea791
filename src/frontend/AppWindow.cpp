// The real-time window of the app, on SDL video.
#include "frontend/AppWindow.h"

#include "frontend/FontCache.h"
#include "frontend/Renderer.h"
#include "platform/EventLoop.h"
#include "platform/Stage.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vx {

namespace {

// Opens an SDL window, shows the stage in it scaled to fit, and turns SDL events into calls on the
// stage. The constructor brings up video, window, renderer and cursors in that order, and the
// destructor releases them. In between, run() alternates between passing events to handle(),
// stepping the loop and drawing. Drawing and pointer input both take their placement from
// currentFit(), so a click lands on what is seen under it. handle() leaves notes for later in
// shared fields: _redraw for the next pass of run(), and the pointer's position for
// updateCursor().
bool isSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// A named driver is enough by itself, because some SDL drivers need no display server.
bool hasDisplay() {
    return isSet("SDL_VIDEODRIVER") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

// The displays named by the environment, for the message when none of them answers.
std::string displayNames() {
    std::string names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (isSet(name)) {
            // With both set the result reads like "DISPLAY=:0, WAYLAND_DISPLAY=wayland-0"; the
            // separator is added only once something precedes it.
            names += (names.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
        }
    }
    return names;
}

} // namespace

AppWindow::AppWindow(int width, int height, bool fullscreen, FontCache& fonts) {
    if (!hasDisplay()) {
        throw NoDisplayError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    // Without this hint SDL swallows the click that gives the window focus, and the user would
    // have to press a button twice.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Unless a driver is asked for by name, SDL falls back to drawing into memory when the display cannot be
    // reached, and the terminal would run in a window that nobody sees.
    const bool driverAsked = isSet("SDL_VIDEODRIVER");
    if (!driverAsked) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NoDisplayError(driverAsked ? std::string("cannot start the video system: ") + SDL_GetError()
                                         : "cannot reach the display (" + displayNames() + ")");
    }
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (fullscreen) {
        // The desktop's size, not the one asked for: without a window manager the window keeps the size it
        // was created with.
        SDL_DisplayMode mode;
        // If the query fails, the size passed in stays in force.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            width = mode.w;
            height = mode.h;
        }
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (_window == nullptr) {
        // The error text is copied before the clean-up, since later SDL calls may replace it. Each
        // failure path releases what was opened so far, because the destructor does not run when a
        // constructor throws.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplayError("cannot open the window: " + why);
    }
    _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (_sdl == nullptr) {
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (_sdl == nullptr) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot draw in the window: " + why);
    }
    // Read back because the window may not have got the size asked for; width() and height() keep
    // reporting this opening size after a resize.
    SDL_GetWindowSize(_window, &_width, &_height);
    _renderer = std::make_unique<Renderer>(_sdl, fonts);
    _arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    _hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_StartTextInput();
}

AppWindow::~AppWindow() {
    SDL_StopTextInput();
    // Must go before SDL_DestroyRenderer: left to the member's own destruction, it would outlive
    // the SDL renderer it was built on.
    _renderer.reset();
    if (_hand != nullptr) {
        SDL_FreeCursor(_hand);
    }
    if (_arrow != nullptr) {
        SDL_FreeCursor(_arrow);
    }
    SDL_DestroyRenderer(_sdl);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void AppWindow::run(EventLoop& loop, Stage& stage) {
    // The picture is looked at no more often than the stage's frame rate; the renderer draws it only when it
    // changed, and an unchanged picture is not presented, so an idle window costs next to nothing.
    std::int64_t nextLook = 0;
    SDL_Event event;
    while (!loop.quitRequested()) {
        while (!loop.quitRequested() && SDL_PollEvent(&event)) {
            handle(event, loop, stage);
        }
        if (loop.quitRequested()) {
            break;
        }
        std::int64_t wait = loop.stepRealtime(16);
        if (_redraw || loop.now() >= nextLook) {
            if (_redraw) {
                // After a resize or an uncovering the stage itself may be unchanged, and draw()
                // would then find nothing to do.
                _renderer->invalidate();
            }
            _redraw = false;
            // At 60 frames a second the next look is 1000 / 60 = 16 ms away. The max keeps a rate
            // of zero from dividing by zero.
            nextLook = loop.now() + 1000 / std::max(1, loop.frameRate());
            Fit f = currentFit(stage);
            if (_renderer->draw(stage, f.scale, f.x, f.y)) {
                SDL_RenderPresent(_sdl);
                // A new picture can put something else under a pointer that has not moved.
                updateCursor(stage);
            }
        }
        // Sleeps until the loop's next work but wakes early for input. The call takes the event
        // off the queue, so it has to be handled here or it would be lost.
        if (wait > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(wait)) != 0) {
            handle(event, loop, stage);
        }
    }
    loop.drainWork();
}

void AppWindow::handle(const SDL_Event& event, EventLoop& loop, Stage& stage) {
    switch (event.type) {
    case SDL_QUIT:
        loop.quit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            loop.quit();
        } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            _pointerInside = false;
        } else if (event.window.event == SDL_WINDOWEVENT_ENTER) {
            _pointerInside = true;
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // Only a flag is set, so a burst of resize events handled in one pass costs a single
            // redraw.
            _redraw = true;
        }
        break;
    case SDL_MOUSEMOTION:
        _pointerInside = true;
        _pointerX = event.motion.x;
        _pointerY = event.motion.y;
        stage.pointerMove(stagePoint(event.motion.x, event.motion.y, stage));
        updateCursor(stage);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            stage.pointerDown(stagePoint(event.button.x, event.button.y, stage));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            stage.pointerUp(stagePoint(event.button.x, event.button.y, stage));
            updateCursor(stage);
        }
        break;
    case SDL_TEXTINPUT:
        stage.textInput(event.text.text);
        break;
    // Only digits report their release, which is what lets a long press be measured; the editing
    // keys act on the press alone.
    case SDL_KEYUP: {
        std::string digit = digitKey(event.key.keysym.sym);
        if (!digit.empty()) {
            stage.keyUp(digit);
            updateCursor(stage);
        }
        break;
    }
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        std::string digit = digitKey(key);
        // Held-down editing keys repeat; Return, Tab and the digits (the control buttons, held for a long
        // press) act once per press.
        if (!digit.empty()) {
            if (event.key.repeat == 0) {
                stage.keyDown(digit);
                updateCursor(stage);
            }
        } else if (key == SDLK_BACKSPACE) {
            stage.keyDown("BackSpace");
        } else if (key == SDLK_LEFT) {
            stage.keyDown("Left");
        } else if (key == SDLK_RIGHT) {
            stage.keyDown("Right");
        } else if (event.key.repeat == 0 && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
            stage.keyDown("Return");
        } else if (event.key.repeat == 0 && key == SDLK_TAB) {
            stage.keyDown("Tab");
        }
        break;
    }
    default:
        break;
    }
}

AppWindow::Fit AppWindow::fit(int stageWidth, int stageHeight, int outWidth, int outHeight) {
    // The default fit has scale 1, so toStage() never divides by zero for an empty stage or
    // output.
    if (stageWidth <= 0 || stageHeight <= 0 || outWidth <= 0 || outHeight <= 0) {
        return {};
    }
    // The smaller ratio wins, so nothing is cut off. A stage of 800 x 600 in 1920 x 1080 has
    // ratios 2.4 and 1.8; at 1.8 it covers 1440 x 1080, leaving x = 240 and y = 0.
    double scale =
        std::min(static_cast<double>(outWidth) / stageWidth, static_cast<double>(outHeight) / stageHeight);
    return {scale, (outWidth - stageWidth * scale) / 2, (outHeight - stageHeight * scale) / 2};
}

Point AppWindow::toStage(const Fit& f, double outPerWindow, int x, int y) {
    // Undoes the fit: with scale 1.8, x = 240 and one pixel per unit, window point (960, 540)
    // becomes (400, 300). A point on a bar falls outside the stage, even below zero.
    return {(x * outPerWindow - f.x) / f.scale, (y * outPerWindow - f.y) / f.scale};
}

AppWindow::Fit AppWindow::currentFit(const Stage& stage) const {
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(_sdl, &outW, &outH);
    return fit(stage.stageWidth(), stage.stageHeight(), outW, outH);
}

Point AppWindow::stagePoint(int x, int y, const Stage& stage) const {
    int winW = 0;
    int winH = 0;
    SDL_GetWindowSize(_window, &winW, &winH);
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(_sdl, &outW, &outH);
    // Mouse positions come in window units while the fit is in output pixels; a window 800 wide
    // with an output of 1600 gives 2. The width's ratio serves both axes.
    double outPerWindow = winW > 0 ? static_cast<double>(outW) / winW : 1;
    return toStage(currentFit(stage), outPerWindow, x, y);
}

std::string AppWindow::digitKey(SDL_Keycode key) {
    if (key >= SDLK_0 && key <= SDLK_9) {
        return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    }
    if (key == SDLK_KP_0) {
        return "0";
    }
    // The keypad's 1 to 9 follow one another; its 0 comes after them.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    }
    return {};
}

void AppWindow::updateCursor(const Stage& stage) {
    // The inside test comes first, so a position left from before the pointer went out is not
    // looked up.
    bool hand = _pointerInside && stage.handCursorAt(stagePoint(_pointerX, _pointerY, stage));
    // SDL is called only on a change; if either cursor could not be created, the system's default
    // stays.
    if (hand != _handShown && _arrow != nullptr && _hand != nullptr) {
        SDL_SetCursor(hand ? _hand : _arrow);
        _handShown = hand;
    }
}

} // namespace vx
