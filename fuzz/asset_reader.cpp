// Fuzz target: the drawn-asset reader. Any file either is refused with an AssetError or gives entries whose
// clips and sounds are made or refused the same way.
#include "platform/AssetLibrary.h"
#include "platform/EventLoop.h"
#include "platform/Runtime.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Setting {
    Setting() {
        runtime.loop = &loop;
        vx::Runtime::install(&runtime);
    }
    vx::EventLoop loop{vx::EventLoop::Mode::Virtual};
    vx::Runtime runtime;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setting setting;
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vantorix-fuzz-assets-" + std::to_string(::getpid()));
    static const bool made = std::filesystem::create_directories(dir) || true;
    (void)made;
    std::ofstream(dir / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        vx::AssetLibrary library(dir);
        for (const std::string& name : library.names()) {
            try {
                if (library.isSound(name)) {
                    library.sound(name);
                } else {
                    library.create(name);
                }
            } catch (const vx::AssetError&) {
            }
        }
    } catch (const vx::AssetError&) {
    }
    return 0;
}
