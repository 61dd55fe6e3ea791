// PNG output through libpng's simplified write interface.
#include "frontend/PngWriter.h"

#include <png.h>

#include <cstring>
#include <string>

namespace vx {

// Converts the surface to a temporary RGB24 copy, which drops any alpha, and hands that to libpng,
// so the source may have any format SDL can convert.
void PngWriter::write(SDL_Surface* surface, const std::filesystem::path& file) {
    if (surface == nullptr) {
        throw PngError("nothing to write to " + file.string());
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (rgb == nullptr) {
        throw PngError("cannot convert the picture for " + file.string() + ": " + SDL_GetError());
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgb->w);
    image.height = static_cast<png_uint_32>(rgb->h);
    image.format = PNG_FORMAT_RGB;
    SDL_LockSurface(rgb);
    // The pitch is passed as the row stride because SDL may pad rows: a 5 pixel row holds 15 bytes
    // of colour but can take up 16.
    int ok = png_image_write_to_file(&image, file.c_str(), 0, rgb->pixels, rgb->pitch, nullptr);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    if (ok == 0) {
        std::string why = image.message;
        png_image_free(&image);
        throw PngError("cannot write " + file.string() + ": " + why);
    }
}

} // namespace vx
