// The offscreen picture of the test fixture page, written as a PNG and read back.
#include "frontend/OffscreenCanvas.h"
#include "frontend/FontCache.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// A stage holding the fixture page is saved to a PNG, decoded again with libpng and checked at
// chosen points, so the drawing and the file writing are tested together. The reader unpacks the
// file into tightly packed RGB rows, and the lookup turns a point into an opaque colour that
// compares directly with the renderer's constants. Sizes are asserted before a pixel is looked up,
// because the lookup checks no bounds.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    vx::Color at(int x, int y) const {
        // Three bytes a pixel, rows without padding: in a picture 10 wide, the point 2, 1 starts
        // at byte (1 * 10 + 2) * 3 = 36.
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

Picture readPng(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        ADD_FAILURE() << "cannot read " << file << ": " << image.message;
        // The picture returned here is still 0 x 0, so the caller's size assertion ends the test
        // before it reads a pixel.
        return picture;
    }
    // The format must be set before the buffer is sized, since PNG_IMAGE_SIZE derives the bytes
    // per pixel from it.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "cannot decode " << file << ": " << image.message;
    }
    return picture;
}

TEST(OffscreenCanvas, TheFixturePageBecomesAPngOfTheStageWithItsButtonDrawn) {
    vx::test::TestRuntime rt;
    rt.stage.addChild(rt.assets.createClip("TestFixturePage"));
    vx::FontCache fonts;
    vx::OffscreenCanvas canvas(fonts);
    auto file = rt.storageDir / "fixture.png";
    canvas.savePng(rt.stage, file);

    Picture png = readPng(file);
    ASSERT_EQ(png.width, vx::test::TestRuntime::STAGE_WIDTH);
    ASSERT_EQ(png.height, vx::test::TestRuntime::STAGE_HEIGHT);
    const vx::Color PAGE = 0xFF101828;
    const vx::Color BUTTON = 0xFF2E7D32;
    EXPECT_EQ(png.at(5, 5), PAGE);
    EXPECT_EQ(png.at(700, 300), vx::Renderer::BACKGROUND) << "beyond the 640 x 480 page";
    // ok_btn stands at 20, 200 and is 120 x 40: its face, and the white "OK" in its middle.
    EXPECT_EQ(png.at(30, 220), BUTTON);
    EXPECT_EQ(png.at(130, 230), BUTTON);
    int label = 0;
    for (int y = 205; y < 235; ++y) {
        for (int x = 60; x < 100; ++x) {
            label += png.at(x, y) == 0xFFFFFFFF ? 1 : 0;
        }
    }
    // Blended edge pixels of the letters are not pure white and do not count, so the bound is a
    // low one instead of an exact number.
    EXPECT_GT(label, 20);
    EXPECT_EQ(png.at(10, 220), PAGE) << "left of the button";
    EXPECT_EQ(png.at(150, 220), PAGE) << "right of the button";
}

} // namespace
