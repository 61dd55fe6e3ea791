// Runs an offscreen script against the stage on virtual time: waits, clicks, control buttons, typing, keys,
// pictures and dumps of the tree.
#pragma once

#include "platform/DisplayObject.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace vx {

class EventLoop;
class OffscreenCanvas;
class Stage;

// Steps, one a line ("#" comments and blank lines are skipped):
//   wait MS        advance the virtual clock (at most a day)
//   click PATH     pointer down and up at the centre of a visible object, child names joined by "/"; an
//                  unnamed child is "#" and its index, as in the dump
//   press N        a short press of control button N (through the control handler)
//   hold N MS      control button N held for MS ms, at most a day (through the control handler)
//   type TEXT      the rest of the line into the focused input field
//   key NAME       Return, BackSpace, Tab, Left or Right, or a digit 0 to 9 (pressed and released)
//   shot FILE      a PNG of the whole stage
//   dump FILE      the tree dump of the stage
class ScriptRunner {
public:
    // Presses control button `code`, holding it `holdMs` ms (0 for a short press), and releases it; it moves
    // the virtual clock itself for the hold. Returns false when the button cannot be pressed.
    using ControlHandler = std::function<bool(int code, int holdMs)>;

    // The system registers how its control buttons are pressed; an empty function removes the handler.
    static void setControlHandler(ControlHandler handler);
    static bool hasControlHandler();

    struct Failure {
        int line = 0;
        std::string text;    // the step as written
        std::string message; // why it could not be carried out
    };

    // The loop must run on virtual time. All three must outlive the runner.
    ScriptRunner(Stage& stage, EventLoop& loop, OffscreenCanvas& canvas);

    // Runs the steps in order, running what is pending after each; stops at the first step that cannot be
    // carried out and returns it.
    std::optional<Failure> run(std::istream& script);
    std::optional<Failure> runFile(const std::filesystem::path& file);

    // One line; the reason when it cannot be carried out.
    std::optional<std::string> step(const std::string& line);

private:
    DisplayPtr resolve(const std::string& path) const;
    std::optional<std::string> click(const std::string& path);
    std::optional<std::string> control(const std::string& args, bool held);

    Stage& _stage;
    EventLoop& _loop;
    OffscreenCanvas& _canvas;
};

} // namespace vx
