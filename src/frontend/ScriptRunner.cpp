// The offscreen script steps, carried out on the stage and the virtual clock.
#include "frontend/ScriptRunner.h"

#include "frontend/OffscreenCanvas.h"
#include "platform/EventLoop.h"
#include "platform/Stage.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <stdexcept>

namespace vx {

namespace {

// Runs a text script line by line against a stage, as a user's clicks, keys and waits would. run()
// feeds each line to step(), which splits off the command word and either acts at once or passes
// the arguments to click() or control(). An empty optional means success throughout; a string is
// the reason for failure, which run() wraps with the line and its number. Button presses go
// through one handler shared by all runners, which must be set before a press or hold step runs.
ScriptRunner::ControlHandler& controlHandler() {
    static ScriptRunner::ControlHandler handler;
    return handler;
}

// The longest wait or hold of one step: a day.
constexpr long long MAX_STEP_MS = 24LL * 3600 * 1000;

std::optional<long long> parseNumber(const std::string& text) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "12x" stops before the end and is refused, as are an
    // empty text and a value too large for long long. A minus sign does parse, so callers check
    // the range themselves.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

void ScriptRunner::setControlHandler(ControlHandler handler) {
    controlHandler() = std::move(handler);
}

bool ScriptRunner::hasControlHandler() {
    return static_cast<bool>(controlHandler());
}

ScriptRunner::ScriptRunner(Stage& stage, EventLoop& loop, OffscreenCanvas& canvas)
    : _stage(stage), _loop(loop), _canvas(canvas) {
    // Wait steps move the clock with advance() instead of sleeping, so a loop in another mode is
    // refused up front.
    if (loop.mode() != EventLoop::Mode::Virtual) {
        throw std::invalid_argument("scripts run on virtual time");
    }
}

std::optional<ScriptRunner::Failure> ScriptRunner::runFile(const std::filesystem::path& file) {
    // A folder opens as a stream that reads nothing, which would pass as an empty script.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        // Line number 0 marks a failure that came before any line was read; run() counts from 1.
        return Failure{0, "", file.string() + " is a folder, not a script"};
    }
    std::ifstream in(file);
    if (!in) {
        return Failure{0, "", "cannot read the script " + file.string()};
    }
    return run(in);
}

std::optional<ScriptRunner::Failure> ScriptRunner::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF file on the line, where "type" would enter
        // it as text.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (auto why = step(line)) {
            return Failure{number, line, *why};
        }
        // Work that a step left on the loop gets its turn before the next line is read. A failed
        // step returns earlier, so its leftovers are not run here.
        _loop.runPending();
    }
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::step(const std::string& rawLine) {
    std::size_t start = rawLine.find_first_not_of(" \t");
    if (start == std::string::npos || rawLine[start] == '#') {
        return std::nullopt;
    }
    std::string line = rawLine.substr(start);
    std::size_t space = line.find(' ');
    // Without a space, `space` is npos and substr takes the whole line as the command.
    std::string command = line.substr(0, space);
    // "type" takes the rest of the line exactly; the other commands ignore surrounding blanks.
    std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    std::string args = trim(rest);

    if (command == "wait") {
        auto ms = parseNumber(args);
        if (!ms || *ms < 0) {
            return "wait needs a number of milliseconds, 0 or more";
        }
        // As for a hold: no sum of steps can carry the clock past its range.
        if (*ms > MAX_STEP_MS) {
            return "wait takes at most a day (" + std::to_string(MAX_STEP_MS) + " ms)";
        }
        _loop.advance(*ms);
        return std::nullopt;
    }
    if (command == "click") {
        if (args.empty()) {
            return "click needs the path of an object";
        }
        return click(args);
    }
    if (command == "press") {
        return control(args, false);
    }
    if (command == "hold") {
        return control(args, true);
    }
    if (command == "type") {
        if (rest.empty()) {
            return "type needs the text to type";
        }
        auto field = _stage.focus();
        if (!field || !field->input) {
            return "no input field has the focus";
        }
        _stage.textInput(rest);
        return std::nullopt;
    }
    if (command == "key") {
        bool digit = args.size() == 1 && args[0] >= '0' && args[0] <= '9';
        if (!digit && args != "Return" && args != "BackSpace" && args != "Tab" && args != "Left" &&
            args != "Right") {
            return "unknown key \"" + args + "\" (Return, BackSpace, Tab, Left, Right or a digit 0 to 9)";
        }
        _stage.keyDown(args);
        _stage.keyUp(args);
        return std::nullopt;
    }
    if (command == "shot") {
        if (args.empty()) {
            return "shot needs a file name";
        }
        try {
            _canvas.savePng(_stage, args);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }
    if (command == "dump") {
        if (args.empty()) {
            return "dump needs a file name";
        }
        std::ofstream out(args, std::ios::binary | std::ios::trunc);
        out << _stage.dump();
        // Closing flushes the buffered text, so a write that fails only at that point still shows
        // in the stream state tested next.
        out.close();
        if (!out) {
            return "cannot write " + args;
        }
        return std::nullopt;
    }
    return "unknown command \"" + command + "\"";
}

// Walks the path from the stage down, one name per slash. In "menu/#2" the child named "menu" is
// found first, then its third child, since indexes start at 0. A missing part gives null.
DisplayPtr ScriptRunner::resolve(const std::string& path) const {
    const DisplayObject* at = &_stage;
    DisplayPtr found;
    std::size_t start = 0;
    while (at != nullptr) {
        std::size_t slash = path.find('/', start);
        std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A name wins over an index: a child really called "#2" is found here before the number is
        // tried.
        found = at->childByName(step);
        if (!found && step.size() > 1 && step[0] == '#') {
            auto index = parseNumber(step.substr(1));
            if (index && *index >= 0 && static_cast<std::size_t>(*index) < at->numChildren()) {
                found = at->childAt(static_cast<std::size_t>(*index));
            }
        }
        if (!found || slash == std::string::npos) {
            return found;
        }
        at = found.get();
        start = slash + 1;
    }
    return nullptr;
}

std::optional<std::string> ScriptRunner::click(const std::string& path) {
    DisplayPtr target = resolve(path);
    if (!target) {
        return "no object at " + path;
    }
    // A hidden ancestor hides the target too, so the whole parent chain is checked, not just the
    // object's own flag.
    for (const DisplayObject* o = target.get(); o != nullptr; o = o->parent()) {
        if (!o->visible) {
            return path + " is not visible";
        }
    }
    Rect bounds = target->globalTransform().applyRect(target->localBounds());
    if (bounds.empty()) {
        return path + " has no area to click";
    }
    // The middle of the box in stage coordinates: x 10 and width 40 give 25. The stage receives
    // only this point, not the target object.
    Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    _stage.pointerMove(centre);
    _stage.pointerDown(centre);
    _stage.pointerUp(centre);
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::control(const std::string& args, bool held) {
    std::size_t space = args.find(' ');
    auto code = parseNumber(args.substr(0, space));
    // The upper bound also keeps the later cast to int lossless; MAX_STEP_MS, 86,400,000, does the
    // same for the hold time.
    if (!code || *code < 0 || *code > 1000) {
        return held ? "hold needs a button number and milliseconds" : "press needs a button number";
    }
    long long holdMs = 0;
    if (held) {
        // For "3 500" the code is 3 and the hold 500 ms; a hold without a second number fails,
        // while a press with anything after its number is refused below.
        auto ms = space == std::string::npos ? std::nullopt : parseNumber(trim(args.substr(space + 1)));
        if (!ms || *ms < 0 || *ms > MAX_STEP_MS) {
            return "hold needs a button number and milliseconds";
        }
        holdMs = *ms;
    } else if (space != std::string::npos) {
        return "press needs a button number";
    }
    if (!hasControlHandler()) {
        return "no control buttons are registered (the app has not set a control handler)";
    }
    // A copy, so that a handler that replaces itself while pressing stays alive until it returns.
    ControlHandler handler = controlHandler();
    if (!handler(static_cast<int>(*code), static_cast<int>(holdMs))) {
        return "control button " + std::to_string(*code) + " could not be pressed";
    }
    return std::nullopt;
}

} // namespace vx
