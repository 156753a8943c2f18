/*
 * Checks that a Surface survives a save_png and load_png round trip, and that the top byte of each
 * 32-bit pixel is not stored. It also checks that an alpha PNG written directly with libpng's
 * simplified API loads as colour composited onto black. Failures must leave an error message that
 * names the cause. PngTest comes from PlatformTest, whose env pointer provides a scratch root for
 * the files.
 */
#include "platform/gdi.h"
#include "platform/png.h"
#include "support/test_env.h"

#include <png.h>

#include <cstring>

namespace {

class PngTest : public PlatformTest {
protected:
    std::string path(const char* name) const { return env->root() + "/" + name; }
};

TEST_F(PngTest, SnapshotDecodesToTheSurfacePixels) {
    // Odd sizes of 37 by 21 mean a row stride or padding mistake shows up as shifted pixels, and
    // every pixel is set to a colour that depends on both x and y.
    Surface s(37, 21, 0);
    HDC dc = CreateSurfaceDC(&s);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) SetPixel(dc, x, y, RGB(x * 7, y * 11, (x ^ y) * 5));
    }
    std::string error;
    ASSERT_TRUE(save_png(s, path("snap.png"), &error)) << error;
    Surface back;
    ASSERT_TRUE(load_png(path("snap.png"), &back, &error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 21);
    // Comparing the whole pixel vectors shows that every pixel comes back unchanged, not just the
    // dimensions.
    EXPECT_EQ(back.pixels, s.pixels);
    DeleteDC(dc);
}

TEST_F(PngTest, TopByteOfPixelsIsNotWritten) {
    // The pixel 0xAB123456 carries 0xAB in its top byte; only the low 24 bits are expected back,
    // giving 0x00123456.
    Surface s(1, 1, 0xAB123456u);
    ASSERT_TRUE(save_png(s, path("one.png")));
    Surface back;
    ASSERT_TRUE(load_png(path("one.png"), &back));
    EXPECT_EQ(back.at(0, 0), 0x00123456u);
}

TEST_F(PngTest, AlphaIsCompositedOntoBlack) {
    // Both pixels have the same colour. The first has alpha 255 and must load as RGB(200, 100,
    // 50), while the second has alpha 0 and must load as black, 0.
    const uint8_t rgba[] = {200, 100, 50, 255, 200, 100, 50, 0};
    png_image image;
    // The simplified libpng API needs a zeroed png_image with its version set before writing.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 lets libpng work out contiguous rows from the width, and no colour map is
    // passed.
    ASSERT_TRUE(png_image_write_to_file(&image, path("alpha.png").c_str(), 0, rgba, 0, nullptr));
    Surface back;
    std::string error;
    ASSERT_TRUE(load_png(path("alpha.png"), &back, &error)) << error;
    EXPECT_EQ(back.at(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(back.at(1, 0), 0u);
}

TEST_F(PngTest, FailuresSayWhatWentWrong) {
    std::string error;
    // The target is filled in advance as 3 by 3 so the test can show that a failed load leaves it
    // as it was.
    Surface out(3, 3, 7);
    EXPECT_FALSE(load_png(path("missing.png"), &out, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
    EXPECT_EQ(out.width, 3);  // untouched
    ASSERT_TRUE(write_file(path("junk.png"), "not a png at all"));
    error.clear();
    EXPECT_FALSE(load_png(path("junk.png"), &out, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // A default Surface has no pixels, and saving it must fail with a message that contains
    // "empty".
    EXPECT_FALSE(save_png(Surface(), path("empty.png"), &error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    error.clear();
    // The parent folders do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(save_png(Surface(2, 2), env->root() + "/no/such/dir/x.png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
