/*
 * Tests raster operations on the SurfaceTest fixture's target dc, whose pixels are read back
 * through surface. MemBitmap wraps a pixel array in a memory DC so it can act as a blit source or
 * as a second target. Each test sets pixels and DC colours, blits with BitBlt, StretchBlt or
 * PatBlt, and compares single pixels or counts against values worked out from the inputs.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

#include <vector>

namespace {

using BlitGdi = SurfaceTest;

// A memory DC holding a bitmap made from pixels.
struct MemBitmap {
    // Empty pixels create a bitmap with no initial data. The DC's previous object is kept so the
    // destructor can restore it.
    MemBitmap(int w, int h, int bpp, const std::vector<uint32_t>& pixels) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateBitmap(w, h, bpp, pixels.empty() ? nullptr : pixels.data());
        old = SelectObject(dc, bmp);
    }
    ~MemBitmap() {
        // The bitmap is deselected before it is deleted, and the DC is deleted last.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    const Surface& pixels() const { return *GetBitmapSurface(bmp); }
    HDC dc;
    HBITMAP bmp;
    HGDIOBJ old;
};

// MERGECOPY ANDs the picture with the brush. W & tint gives the tint, and G gives RGB(128,128,0).
// Copying to mono with the source background K turns black pixels white. On a target with text K
// and background W, that mask ANDs to keep the background only outside the star, then ORing the
// tinted picture fills the star in.
TEST_F(BlitGdi, TintedStarWithMaskLeavesBlackPixelsTransparent) {
    // A 3 x 2 picture: white-ish star pixels and a black surround.
    const COLORREF W = RGB(255, 255, 255), G = RGB(128, 128, 128), K = 0;
    MemBitmap star(3, 2, 32, {K, W, K, G, W, K});
    const COLORREF tint = RGB(255, 128, 0);
    // Tint: picture AND brush colour.
    MemBitmap tinted(3, 2, 32, {});
    HBRUSH brush = CreateSolidBrush(tint);
    HGDIOBJ old_brush = SelectObject(tinted.dc, brush);
    ASSERT_TRUE(BitBlt(tinted.dc, 0, 0, 3, 2, star.dc, 0, 0, MERGECOPY));
    SelectObject(tinted.dc, old_brush);
    EXPECT_EQ(tinted.pixels().at(1, 0), tint);
    EXPECT_EQ(tinted.pixels().at(0, 1), RGB(128, 128, 0));
    // Mask: white where the tinted picture is black.
    MemBitmap mask(3, 2, 1, {});
    SetBkColor(tinted.dc, K);
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 3, 2, tinted.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mask.pixels().at(0, 0), W);
    EXPECT_EQ(mask.pixels().at(1, 0), K);
    // On a busy background: clear the star's pixels, then paint the star in.
    fill_with_noise();
    const Surface before = surface;
    SetTextColor(dc, K);
    SetBkColor(dc, W);
    ASSERT_TRUE(BitBlt(dc, 10, 10, 3, 2, mask.dc, 0, 0, SRCAND));
    ASSERT_TRUE(BitBlt(dc, 10, 10, 3, 2, tinted.dc, 0, 0, SRCPAINT));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool in_star = x >= 10 && x < 13 && y >= 10 && y < 12;
            COLORREF want = before.at(x, y);
            if (in_star && star.pixels().at(x - 10, y - 10) != K) want = tinted.pixels().at(x - 10, y - 10);
            EXPECT_EQ(surface.at(x, y), want) << x << "," << y;
        }
    }
    DeleteObject(brush);
}

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;
};

// NOTSRCCOPY, DSTINVERT and the generic code are masked to 24 bits, since a COLORREF leaves the
// top byte zero. The destination pixel is reset to D before every case. The brush stays selected
// so the pattern operations read P.
TEST_F(BlitGdi, RasterOperationsCombineSourceDestinationAndBrush) {
    const COLORREF S = RGB(0xF0, 0xCC, 0x0F), D = RGB(0xAA, 0x33, 0x0F), P = RGB(0x0F, 0xFF, 0x3C);
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFFu},
        {"MERGECOPY", MERGECOPY, S & P},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFFu},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFFu},
        {"MERGEPAINT (generic)", 0x00BB0226, (~S | D) & 0xFFFFFFu},
    };
    MemBitmap src(1, 1, 32, {S});
    HBRUSH brush = CreateSolidBrush(P);
    SelectObject(dc, brush);
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        surface.at(3, 3) = D;
        ASSERT_TRUE(BitBlt(dc, 3, 3, 1, 1, src.dc, 0, 0, c.rop));
        EXPECT_EQ(surface.at(3, 3), c.expected);
    }
    // Pattern operations need no source.
    surface.at(3, 3) = D;
    EXPECT_TRUE(PatBlt(dc, 3, 3, 1, 1, PATINVERT));
    EXPECT_EQ(surface.at(3, 3), P ^ D);
    // SRCCOPY needs a source, so PatBlt refuses it, and BitBlt refuses a null source DC.
    EXPECT_FALSE(PatBlt(dc, 3, 3, 1, 1, SRCCOPY));
    EXPECT_FALSE(BitBlt(dc, 3, 3, 1, 1, nullptr, 0, 0, SRCCOPY));
}

// Mono bit 0 takes the target's text colour and bit 1 its background colour.
TEST_F(BlitGdi, MonochromeSourceTakesTheTargetsTextAndBackgroundColours) {
    MemBitmap mono(2, 1, 1, {0, 1});
    SetTextColor(dc, RGB(10, 20, 30));
    SetBkColor(dc, RGB(40, 50, 60));
    BitBlt(dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(surface.at(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(surface.at(1, 0), RGB(40, 50, 60));
}

// Source pixels equal to the source DC's background colour become white (1) and all others black
// (0).
TEST_F(BlitGdi, ColourToMonochromeUsesTheSourceBackground) {
    MemBitmap colour(3, 1, 32, {RGB(1, 2, 3), RGB(9, 9, 9), 0});
    MemBitmap mono(3, 1, 1, {});
    SetBkColor(colour.dc, RGB(9, 9, 9));
    BitBlt(mono.dc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.pixels().at(0, 0), 0u);
    EXPECT_EQ(mono.pixels().at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(mono.pixels().at(2, 0), 0u);
}

// Copying 2 x 1 onto 4 x 2 doubles each pixel both ways and leaves x 4 untouched. A source width
// of -2 starting at x 2 reads right to left, mirroring the pair.
TEST_F(BlitGdi, StretchBltScalesAndMirrors) {
    MemBitmap src(2, 1, 32, {RGB(1, 1, 1), RGB(2, 2, 2)});
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(surface.at(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(surface.at(1, 1), RGB(1, 1, 1));
    EXPECT_EQ(surface.at(2, 0), RGB(2, 2, 2));
    EXPECT_EQ(surface.at(3, 1), RGB(2, 2, 2));
    EXPECT_EQ(surface.at(4, 0), 0u);
    ASSERT_TRUE(StretchBlt(dc, 10, 0, 2, 1, src.dc, 2, 0, -2, 1, SRCCOPY));
    EXPECT_EQ(surface.at(10, 0), RGB(2, 2, 2));
    EXPECT_EQ(surface.at(11, 0), RGB(1, 1, 1));
}

// The viewport origin maps logical (0,0) to device (20,10). The 2 x 3 clip limits the 4 x 4 copy
// to 6 pixels.
TEST_F(BlitGdi, BlitHonoursTheTargetClipAndMapping) {
    MemBitmap src(4, 4, 32, std::vector<uint32_t>(16, RGB(255, 255, 255)));
    SetViewportOrgEx(dc, 20, 10, nullptr);
    IntersectClipRect(dc, 0, 0, 2, 3);  // logical, so device (20, 10)-(22, 13)
    BitBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(count(RGB(255, 255, 255)), 2 * 3);
    EXPECT_EQ(surface.at(20, 10), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(21, 12), RGB(255, 255, 255));
}

// Shifting right by 2 within one surface must read the original pixels. x ends up holding
// RGB(x-1), which was first at x-2, where a naive left-to-right copy would repeat values.
TEST_F(BlitGdi, OverlappingBlitWithinOneSurfaceReadsTheOriginal) {
    for (int x = 0; x < 8; ++x) surface.at(x, 0) = RGB(x + 1, 0, 0);
    BitBlt(dc, 2, 0, 6, 1, dc, 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x) EXPECT_EQ(surface.at(x, 0), RGB(x - 1, 0, 0)) << x;
}

// Starting the source at (-1,-1) puts only the bitmap's own 2 x 2 pixels at (1,1) to (2,2).
// Positions that read outside the bitmap keep 0.
TEST_F(BlitGdi, SourceOutsideItsBitmapIsNotDrawn) {
    MemBitmap src(2, 2, 32, std::vector<uint32_t>(4, RGB(255, 255, 255)));
    BitBlt(dc, 0, 0, 10, 10, src.dc, -1, -1, SRCCOPY);
    EXPECT_EQ(count(RGB(255, 255, 255)), 4);
    EXPECT_EQ(surface.at(1, 1), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(0, 0), 0u);
}

// DSTINVERT flips every bit of the destination, so applying it twice restores the original.
TEST_F(BlitGdi, DstInvertTwiceRestores) {
    fill_with_noise();
    const Surface before = surface;
    PatBlt(dc, 5, 5, 20, 10, DSTINVERT);
    EXPECT_NE(surface.pixels, before.pixels);
    PatBlt(dc, 5, 5, 20, 10, DSTINVERT);
    EXPECT_EQ(surface.pixels, before.pixels);
}

}  // namespace
