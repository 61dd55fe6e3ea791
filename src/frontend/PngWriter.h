// Writes an SDL surface to a PNG file with libpng.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <stdexcept>

namespace vx {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PngWriter {
public:
    // An 8-bit RGB image of the surface; throws PngError naming the file when it cannot be written.
    static void write(SDL_Surface* surface, const std::filesystem::path& file);
};

} // namespace vx
