// Text layout: line breaks, word wrap, alignment and caret positions in characters.
#include "frontend/TextRasterizer.h"
#include "frontend/FontCache.h"

#include <gtest/gtest.h>

namespace {

// Layouts are checked against widths measured with the same font through SDL_ttf, so the expected
// positions hold whatever the font's metrics are. Offsets such as firstChar and the caret count
// characters, not bytes, which the Cyrillic texts bring out.
class TextRasterizerTest : public ::testing::Test {
protected:
    std::vector<std::string> lines(const vx::TextLayout& layout) {
        std::vector<std::string> out;
        for (const auto& line : layout.lines) {
            out.push_back(line.text);
        }
        return out;
    }

    int width(const std::string& text) {
        int w = 0;
        int h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        return w;
    }

    vx::FontCache fonts;
    TTF_Font* font = fonts.font(16, false);
};

TEST_F(TextRasterizerTest, BreaksAtEveryKindOfLineEnd) {
    auto layout = vx::TextRasterizer::layout(font, "один\nдва\r\nthree\rfour\n", 0, 0);
    EXPECT_EQ(lines(layout), (std::vector<std::string>{"один", "два", "three", "four", ""}));
    EXPECT_EQ(layout.lines[1].firstChar, 5u);
    // The second line starts at 5 and has 3 characters; the pair adds only one more, giving 9
    // rather than 10.
    EXPECT_EQ(layout.lines[2].firstChar, 9u) << "\\r\\n is one break";
    // Five lines, as the final line end opens an empty one: four skips down to the last, then its
    // own height.
    EXPECT_EQ(layout.height, 4 * layout.lineSkip + layout.fontHeight);
}

TEST_F(TextRasterizerTest, WrapsBetweenWordsAndKeepsALongWordWhole) {
    // The spare pixel lets "alpha beta" fit even if a line must be narrower than the room.
    int room = width("alpha beta") + 1;
    auto layout = vx::TextRasterizer::layout(font, "alpha beta gamma Supercalifragilistic end", 0, room);
    EXPECT_EQ(lines(layout),
              (std::vector<std::string>{"alpha beta", "gamma", "Supercalifragilistic", "end"}));
    EXPECT_EQ(layout.lines[1].firstChar, 11u);
    // The space at a break is not drawn but still counts: 11 + 6 for "gamma " + 21 for the long
    // word and its space = 38.
    EXPECT_EQ(layout.lines[3].firstChar, 38u);
}

TEST_F(TextRasterizerTest, AlignsLinesWithinTheWidestLine) {
    auto centred = vx::TextRasterizer::layout(font, "wide line\nab", 1, 0);
    auto right = vx::TextRasterizer::layout(font, "wide line\nab", 2, 0);
    EXPECT_EQ(centred.width, width("wide line"));
    EXPECT_EQ(centred.lines[0].x, 0);
    EXPECT_EQ(centred.lines[1].x, (centred.width - width("ab")) / 2);
    EXPECT_EQ(right.lines[1].x, right.width - width("ab"));
}

TEST_F(TextRasterizerTest, CaretFollowsCharactersAcrossLines) {
    auto layout = vx::TextRasterizer::layout(font, "щит\nab", 0, 0);
    struct Row {
        // The line end takes up a position: caret 3 is after "щит", and caret 4 is the start of
        // the next line. Positions past the text, such as 99, stop at the end of the last line.
        std::size_t caret;
        int x, line;
    } rows[] = {
        {0, 0, 0}, {2, width("щи"), 0}, {3, width("щит"), 0},
        {4, 0, 1}, {5, width("a"), 1},  {99, width("ab"), 1},
    };
    for (const Row& r : rows) {
        SDL_Point p = vx::TextRasterizer::caretPosition(font, layout, r.caret);
        EXPECT_EQ(p.x, r.x) << "caret " << r.caret;
        EXPECT_EQ(p.y, r.line * layout.lineSkip) << "caret " << r.caret;
    }
}

} // namespace
