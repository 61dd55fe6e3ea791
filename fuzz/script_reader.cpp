// Fuzz target: the offscreen script reader and its steps on a small stage. Pictures and dumps go to one
// file of a temporary folder, whatever name the script gives, so that no input writes elsewhere.
#include "frontend/FontCache.h"
#include "frontend/OffscreenCanvas.h"
#include "frontend/ScriptRunner.h"
#include "platform/EventLoop.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

constexpr long long MINUTE_MS = 60 * 1000;
constexpr long long DAY_MS = 24 * 3600 * 1000LL;

struct Setting {
    Setting() {
        runtime.loop = &loop;
        runtime.stage = &stage;
        vx::Runtime::install(&runtime);
        auto field = std::make_shared<vx::TextField>();
        field->name = "field_txt";
        field->input = true;
        field->boxWidth = 200;
        field->boxHeight = 20;
        stage.addChild(field);
        vx::ScriptRunner::setControlHandler([](int code, int) { return code < 20; });
        out = std::filesystem::temp_directory_path() / ("vantorix-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(out);
    }
    vx::EventLoop loop{vx::EventLoop::Mode::Virtual};
    vx::Stage stage{loop, 320, 200};
    vx::Runtime runtime;
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas{fonts};
    vx::ScriptRunner runner{stage, loop, canvas};
    std::filesystem::path out;
};

// A long wait runs every frame tick of the stage in between: waits and holds above a minute that the reader
// takes are cut to a minute, so that each input stays quick. Longer ones than a day are kept as written.
std::string quick(const std::string& line) {
    std::size_t last = line.find_last_of(" \t");
    if (last == std::string::npos) {
        return line;
    }
    long long ms = 0;
    const char* first = line.data() + last + 1;
    auto [end, error] = std::from_chars(first, line.data() + line.size(), ms);
    if (error != std::errc() || end != line.data() + line.size() || ms <= MINUTE_MS || ms > DAY_MS) {
        return line;
    }
    return line.substr(0, last + 1) + std::to_string(MINUTE_MS);
}

// Every line whose first word writes a file writes a dump to the one safe file instead; the rest is kept.
std::string confined(const std::string& script, const std::filesystem::path& out) {
    std::istringstream in(script);
    std::string result;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        std::string word =
            start == std::string::npos ? "" : line.substr(start, line.find(' ', start) - start);
        if (word == "shot" || word == "dump") {
            line = "dump " + (out / "dump.txt").string();
        } else if (word == "wait" || word == "hold") {
            line = quick(line);
        }
        result += line + "\n";
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setting setting;
    std::istringstream script(confined(std::string(reinterpret_cast<const char*>(data), size), setting.out));
    setting.runner.run(script);
    return 0;
}
