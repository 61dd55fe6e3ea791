// Text layout and rendering for text fields and drawn text shapes.
#include "frontend/TextRasterizer.h"

#include "platform/Utf8.h"

#include <algorithm>

namespace vx {

namespace {

// Breaks text into positioned lines, draws them and finds the caret among them. layout splits the
// source into paragraphs, wraps them by measured width and records each line's x, width and first
// character index. render and caretPosition both take that layout and step down by its lineSkip,
// so they need the font it was made with for glyphs and caret to agree. Character indices count
// UTF-8 characters, not bytes. A text that cannot be measured counts as zero wide.
int measure(TTF_Font* font, const std::string& utf8) {
    if (utf8.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

// Treats CR, LF and CRLF each as one break. The last piece is added even when empty, so "a\r\nb\n"
// gives "a", "b" and "", and an empty text still gives one line.
std::vector<std::string> splitParagraphs(const std::string& utf8) {
    std::vector<std::string> out;
    std::string current;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c == '\r' || c == '\n') {
            out.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                ++i;
            }
        } else {
            current += c;
        }
    }
    out.push_back(current);
    return out;
}

} // namespace

TextLayout TextRasterizer::layout(TTF_Font* font, const std::string& source, int align, int wrapWidth) {
    TextLayout out;
    out.lineSkip = TTF_FontLineSkip(font);
    out.fontHeight = TTF_FontHeight(font);
    std::size_t charIndex = 0;
    // Takes the line's first index from charIndex, so the index may be advanced only after the
    // line has been added.
    auto addLine = [&](const std::string& text) {
        TextLine line;
        line.text = text;
        line.firstChar = charIndex;
        line.chars = utf8::length(text);
        line.width = measure(font, text);
        out.lines.push_back(std::move(line));
    };
    for (const std::string& paragraph : splitParagraphs(source)) {
        if (wrapWidth <= 0 || measure(font, paragraph) <= wrapWidth) {
            addLine(paragraph);
            charIndex += utf8::length(paragraph) + 1; // the break counts as one character
            continue;
        }
        // Greedy wrap at spaces; the space where a line breaks belongs to neither line.
        std::string current;
        std::size_t pos = 0;
        while (pos <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', pos);
            std::string word =
                paragraph.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
            std::string candidate = current.empty() ? word : current + " " + word;
            // A word is accepted unmeasured when the line is empty, so one wider than wrapWidth
            // gets a line of its own that sticks out, and is not split.
            if (!current.empty() && measure(font, candidate) > wrapWidth) {
                addLine(current);
                charIndex += utf8::length(current) + 1;
                current = word;
            } else {
                current = candidate;
            }
            if (space == std::string::npos) {
                break;
            }
            pos = space + 1;
        }
        addLine(current);
        charIndex += utf8::length(current) + 1;
    }
    for (const TextLine& line : out.lines) {
        out.width = std::max(out.width, line.width);
    }
    for (TextLine& line : out.lines) {
        // Lines are aligned within the widest line, not within wrapWidth. With widths 100 and 60
        // the shorter line starts at 20 when centred and at 40 when right-aligned.
        int room = out.width - line.width;
        line.x = align == 1 ? room / 2 : align == 2 ? room : 0;
    }
    int n = static_cast<int>(out.lines.size());
    // The last line needs only the font's height: three lines with a skip of 20 and a height of 18
    // take 58.
    out.height = (n - 1) * out.lineSkip + out.fontHeight;
    return out;
}

SDL_Surface* TextRasterizer::render(TTF_Font* font, const TextLayout& layout, Color color) {
    // An empty text has a height but no width, so it yields null, just as a failed allocation
    // does. Otherwise the caller owns the surface and must free it.
    if (layout.width <= 0 || layout.height <= 0) {
        return nullptr;
    }
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block == nullptr) {
        return nullptr;
    }
    SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 0, 0, 0, 0));
    SDL_Color fg{static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8), static_cast<Uint8>(color),
                 255};
    int y = 0;
    for (const TextLine& line : layout.lines) {
        if (!line.text.empty()) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.text.c_str(), fg);
            if (glyphs != nullptr) {
                // Lines do not overlap, so their pixels are copied as they are, alpha included.
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                SDL_Rect at{line.x, y, glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, block, &at);
                SDL_FreeSurface(glyphs);
            }
        }
        // Advances for empty and failed lines too, which keeps the rows where caretPosition
        // expects them.
        y += layout.lineSkip;
    }
    return block;
}

SDL_Point TextRasterizer::caretPosition(TTF_Font* font, const TextLayout& layout, std::size_t caret) {
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        bool last = i + 1 == layout.lines.size();
        // A caret at a line's end stays on that line. With "ab" starting at 0 and "cd" at 3, caret
        // 2 is after "b" and caret 3 before "c". Anything beyond the text falls to the last line.
        if (caret <= line.firstChar + line.chars || last) {
            // The comparison keeps the unsigned subtraction from wrapping below zero, and the
            // minimum holds the caret at the line's end.
            std::size_t inLine = std::min(caret > line.firstChar ? caret - line.firstChar : 0, line.chars);
            std::string prefix = line.text.substr(0, utf8::offset(line.text, inLine));
            return {line.x + measure(font, prefix), static_cast<int>(i) * layout.lineSkip};
        }
    }
    // Reached only when the layout has no lines.
    return {0, 0};
}

} // namespace vx
