// The window's fonts: DejaVu Sans and DejaVu Sans Bold, opened once per pixel size.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <utility>

namespace vx {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FontCache {
public:
    static constexpr const char* REGULAR_FILE = "DejaVuSans.ttf";
    static constexpr const char* BOLD_FILE = "DejaVuSans-Bold.ttf";
    static constexpr int MIN_SIZE = 1;
    static constexpr int MAX_SIZE = 512;

    // Checks that both font files open; throws FontError naming the file otherwise.
    explicit FontCache(std::filesystem::path dir = defaultDir());
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // $VANTORIX_FONT_DIR when set, else the directory of the build settings.
    static std::filesystem::path defaultDir();

    // The font at a pixel size, clamped to MIN_SIZE..MAX_SIZE; owned by the cache.
    TTF_Font* font(int pixelSize, bool bold);

private:
    TTF_Font* open(int pixelSize, bool bold) const;

    std::filesystem::path _dir;
    std::map<std::pair<int, bool>, TTF_Font*> _fonts;
};

} // namespace vx
