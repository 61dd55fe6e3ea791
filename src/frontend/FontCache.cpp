// Opens the DejaVu fonts lazily, one TTF_Font per size and weight.
#include "frontend/FontCache.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace vx {

// Keeps one open TTF_Font per clamped size and weight, and starts and stops SDL_ttf with its own
// lifetime. Construction opens both weights at 16 pixels, so a font that cannot be opened fails
// here and not at the first text drawn. Other sizes are opened when first asked for.
FontCache::FontCache(std::filesystem::path dir) : _dir(std::move(dir)) {
    if (TTF_Init() != 0) {
        throw FontError(std::string("cannot start the font library: ") + TTF_GetError());
    }
    try {
        font(16, false);
        font(16, true);
    } catch (...) {
        // A constructor that throws gets no destructor call, so TTF_Init is paired here.
        TTF_Quit();
        throw;
    }
}

FontCache::~FontCache() {
    for (auto& entry : _fonts) {
        TTF_CloseFont(entry.second);
    }
    TTF_Quit();
}

std::filesystem::path FontCache::defaultDir() {
    const char* fromEnv = std::getenv("VANTORIX_FONT_DIR");
    if (fromEnv != nullptr && *fromEnv != '\0') {
        return fromEnv;
    }
    return VANTORIX_FONT_DIR;
}

TTF_Font* FontCache::font(int pixelSize, bool bold) {
    // Clamping before the key is built lets out-of-range sizes share an entry: 600 finds the font
    // of 512.
    pixelSize = std::clamp(pixelSize, MIN_SIZE, MAX_SIZE);
    auto key = std::make_pair(pixelSize, bold);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) {
        return it->second;
    }
    TTF_Font* opened = open(pixelSize, bold);
    _fonts.emplace(key, opened);
    return opened;
}

TTF_Font* FontCache::open(int pixelSize, bool bold) const {
    std::filesystem::path file = _dir / (bold ? BOLD_FILE : REGULAR_FILE);
    TTF_Font* opened = TTF_OpenFont(file.c_str(), pixelSize);
    if (opened == nullptr) {
        throw FontError("cannot open the font " + file.string() + ": " + TTF_GetError() +
                        " (set VANTORIX_FONT_DIR to the directory of the DejaVu fonts)");
    }
    return opened;
}

} // namespace vx
