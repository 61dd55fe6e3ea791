// Whether a text stays inside a text field's box as the window lays it out; the window clips text to the box,
// so what does not fit is lost to the reader.
#pragma once

#include "frontend/FontCache.h"
#include "frontend/Renderer.h"
#include "frontend/TextRasterizer.h"
#include "platform/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vx::test {

// Checked at the drawn size and at the scale of a 1280 x 720 display.
inline ::testing::AssertionResult fitsIn(FontCache& fonts, const TextField& field, const std::string& text) {
    for (double scale : {1.0, 1.5}) {
        TextFormat format = field.format();
        TTF_Font* font = fonts.font(static_cast<int>(std::lround(format.size * scale)), format.bold);
        double gutter = Renderer::TEXT_GUTTER * scale;
        double width = field.boxWidth * scale - 2 * gutter;
        int wrap = field.multiline && field.wordWrap ? static_cast<int>(std::lround(width)) : 0;
        TextLayout layout = TextRasterizer::layout(font, text, format.align, wrap);
        if (layout.width > width || layout.height > field.boxHeight * scale - gutter) {
            return ::testing::AssertionFailure()
                   << "at scale " << scale << " the text takes " << layout.width << " x " << layout.height
                   << " of " << width << " x " << field.boxHeight * scale - gutter;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace vx::test
