// Lays out UTF-8 text in lines (breaks and word wrap) and renders it to one surface with SDL_ttf.
#pragma once

#include "platform/Geometry.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vx {

struct TextLine {
    std::string text;
    std::size_t firstChar = 0; // index in characters of the line's first character in the whole text
    std::size_t chars = 0;
    int width = 0;
    int x = 0; // offset inside the laid-out block, from the alignment
};

struct TextLayout {
    std::vector<TextLine> lines; // at least one, possibly empty
    int width = 0;               // of the widest line
    int height = 0;
    int lineSkip = 0;
    int fontHeight = 0;
};

class TextRasterizer {
public:
    // Breaks at "\n", "\r\n" and "\r"; with wrapWidth > 0 also between words so that lines fit in it (a word
    // longer than the width keeps a line of its own). align: 0 left, 1 centre, 2 right, within the block.
    static TextLayout layout(TTF_Font* font, const std::string& utf8, int align, int wrapWidth);

    // The laid-out text in one colour (alpha ignored: the caller applies it when drawing); null when there is
    // nothing visible. The caller frees the surface.
    static SDL_Surface* render(TTF_Font* font, const TextLayout& layout, Color color);

    // Top of the caret before character `caret` (clamped to the text), inside the block.
    static SDL_Point caretPosition(TTF_Font* font, const TextLayout& layout, std::size_t caret);
};

} // namespace vx
