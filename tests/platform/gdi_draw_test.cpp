/*
 * Exercises the drawing side of the GDI layer against the 64 x 48 in-memory surface that the
 * SurfaceTest fixture gives. It covers raster operations, pen and brush rules, clipping, object
 * lifetimes, saved DC state, memory DCs and device capabilities. Each test draws through the
 * fixture's dc, then reads the result straight from surface pixels, so the assertions check exact
 * colours rather than return values alone. Objects are put back before DeleteObject because a
 * selected object refuses deletion, which one test checks directly.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using DrawGdi = SurfaceTest;

// One scenario for the XOR round trip: a label for SCOPED_TRACE, the pen style and width to
// select, and the calls to run twice on the DC.
struct XorCase {
    const char* name;
    int pen_style;
    int pen_width;
    std::function<void(HDC)> draw;
};

// XOR with the same pen and brush is its own inverse, so when both passes touch the same pixels
// the same number of times the surface must end as it started; the noise background makes any
// missed or extra pixel show.
TEST_F(DrawGdi, XorDrawingTwiceRestoresTheSurface) {
    const POINT star[] = {{10, 5}, {40, 30}, {5, 30}, {35, 5}, {22, 40}};
    const POINT zigzag[] = {{2, 2}, {60, 10}, {3, 20}, {61, 45}};
    const std::vector<XorCase> cases = {
        {"pixels", PS_SOLID, 1,
         [](HDC h) {
             // i runs 0..29, so the pixels go from (0,0) to (58,29), all distinct and all inside
             // the 64 x 48 surface.
             for (int i = 0; i < 30; ++i) SetPixel(h, i * 2, i, RGB(200, 10, 90));
         }},
        {"thin lines", PS_SOLID, 1,
         [&](HDC h) { Polyline(h, zigzag, 4); }},
        {"wide lines", PS_SOLID, 3,
         [&](HDC h) { Polyline(h, zigzag, 4); }},
        {"dotted line", PS_DOT, 1,
         [](HDC h) {
             MoveToEx(h, 0, 0, nullptr);
             LineTo(h, 63, 47);
         }},
        {"rectangle", PS_SOLID, 1, [](HDC h) { Rectangle(h, 3, 4, 50, 40); }},
        {"rectangle, wide pen", PS_SOLID, 2, [](HDC h) { Rectangle(h, 3, 4, 50, 40); }},
        {"ellipse", PS_SOLID, 1, [](HDC h) { Ellipse(h, 5, 5, 58, 44); }},
        {"ring, wide pen", PS_SOLID, 2, [](HDC h) { Ellipse(h, 10, 6, 31, 27); }},
        {"dotted ellipse", PS_DOT, 1, [](HDC h) { Ellipse(h, 5, 5, 58, 44); }},
        {"self-crossing polygon", PS_SOLID, 1, [&](HDC h) { Polygon(h, star, 5); }},
        {"shapes beyond the edges", PS_SOLID, 4, [](HDC h) { Ellipse(h, -30, -20, 90, 70); }},
    };
    for (const XorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh noise for each case, so leftovers from one case cannot hide errors in another.
        fill_with_noise();
        const Surface before = surface;
        HPEN pen = CreatePen(c.pen_style, c.pen_width, RGB(0x5A, 0xC3, 0x3C));
        HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x77, 0xEE));
        HGDIOBJ old_pen = SelectObject(dc, pen);
        HGDIOBJ old_brush = SelectObject(dc, brush);
        SetROP2(dc, R2_XORPEN);
        c.draw(dc);
        // Without this check, a draw call that changed nothing would also pass the restore check
        // below.
        EXPECT_NE(surface.pixels, before.pixels) << "the first pass drew nothing";
        c.draw(dc);
        EXPECT_EQ(surface.pixels, before.pixels);
        // The previous objects go back first, because the pen and brush cannot be deleted while
        // they are selected.
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

// GetPixel gives 0xFFFFFFFF for any point off the surface, even one as far out as x = -100000,
// while the corner pixels (0,0) and (63,47) still read back.
TEST_F(DrawGdi, ReadingOutsideTheSurfaceGivesInvalidColour) {
    surface.at(0, 0) = RGB(1, 2, 3);
    surface.at(kWidth - 1, kHeight - 1) = RGB(4, 5, 6);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, kWidth - 1, kHeight - 1), RGB(4, 5, 6));
    for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{kWidth, 0}, POINT{0, kHeight}, POINT{-100000, 5}}) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    }
    // The clip limits drawing, not reading.
    IntersectClipRect(dc, 10, 10, 20, 20);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    // (0,0) lies outside the 10..20 clip, so the write is refused with CLR_INVALID and the stored
    // colour stays.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(surface.at(0, 0), RGB(1, 2, 3));
}

struct RopCase {
    int rop2;
    COLORREF expected;
};

TEST_F(DrawGdi, PixelsFollowTheRop2Mode) {
    // With these two colours, XOR gives 0x0F^0xFF = 0xF0, 0xF0^0x0F = 0xFF and 0x33^0x55 = 0x66,
    // while R2_NOT ignores the pen and inverts dst to F0, 0F, CC.
    const COLORREF dst = RGB(0x0F, 0xF0, 0x33), pen = RGB(0xFF, 0x0F, 0x55);
    const RopCase cases[] = {
        {R2_COPYPEN, pen},
        {R2_XORPEN, RGB(0xF0, 0xFF, 0x66)},
        {R2_NOT, RGB(0xF0, 0x0F, 0xCC)},
        {R2_BLACK, RGB(0, 0, 0)},
        {R2_WHITE, RGB(255, 255, 255)},
        {R2_NOP, dst},
    };
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.rop2);
        // The destination is reset before each case, because modes such as XOR and NOT depend on
        // what is already there.
        surface.at(5, 5) = dst;
        SetROP2(dc, c.rop2);
        SetPixel(dc, 5, 5, pen);
        EXPECT_EQ(surface.at(5, 5), c.expected);
        // Lines and outlines honour the mode too.
        surface.at(5, 6) = dst;
        HPEN p = CreatePen(PS_SOLID, 1, pen);
        HGDIOBJ old = SelectObject(dc, p);
        MoveToEx(dc, 5, 6, nullptr);
        // A line leaves out its end point, so 5,6 to 6,6 touches only (5,6), the one pixel the
        // check reads.
        LineTo(dc, 6, 6);
        EXPECT_EQ(surface.at(5, 6), c.expected);
        SelectObject(dc, old);
        DeleteObject(p);
    }
}

TEST_F(DrawGdi, LinesLeaveOutTheirEndPoint) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    POINT old;
    MoveToEx(dc, 2, 3, &old);
    // Columns 2..9 are lit and column 10 is not: eight pixels for a line of length 8.
    LineTo(dc, 10, 3);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(surface.at(x, 3), RGB(255, 255, 255)) << x;
    EXPECT_EQ(surface.at(10, 3), 0u);
    EXPECT_EQ(count(RGB(255, 255, 255)), 8);
    // The position moved to the end: the next line starts there.
    LineTo(dc, 10, 8);
    // (10,3), which the first line left out, is now drawn as the start of this one.
    EXPECT_EQ(surface.at(10, 3), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(10, 7), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(10, 8), 0u);
    // A diagonal steps one pixel per row.
    MoveToEx(dc, 20, 20, nullptr);
    LineTo(dc, 25, 25);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(surface.at(20 + i, 20 + i), RGB(255, 255, 255)) << i;
    EXPECT_EQ(surface.at(25, 25), 0u);
}

TEST_F(DrawGdi, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 2, 3, 8, 7);  // columns 2..7, rows 3..6
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 3 && y < 7;
            // The outline is the first and last column and row of the box, so with right 8 and
            // bottom 7 the edge is x 2 or 7 and y 3 or 6.
            const bool edge = inside && (x == 2 || x == 7 || y == 3 || y == 6);
            const COLORREF want = edge ? RGB(255, 0, 0) : inside ? RGB(0, 0, 255) : 0;
            EXPECT_EQ(surface.at(x, y), want) << x << "," << y;
        }
    }
    // A null pen leaves the whole box to the brush; a null brush leaves the inside alone.
    SelectObject(dc, GetStockObject(NULL_PEN));
    // With NULL_PEN the brush alone covers 20..23 on both axes, still leaving out right and
    // bottom.
    Rectangle(dc, 20, 20, 24, 24);
    EXPECT_EQ(surface.at(20, 20), RGB(0, 0, 255));
    EXPECT_EQ(surface.at(23, 23), RGB(0, 0, 255));
    EXPECT_EQ(surface.at(24, 24), 0u);
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 30, 30, 36, 36);
    EXPECT_EQ(surface.at(30, 30), RGB(255, 0, 0));
    // (33,33) is inside the frame, but a null brush leaves it untouched.
    EXPECT_EQ(surface.at(33, 33), 0u);
}

TEST_F(DrawGdi, EllipseStaysInItsBoxAndIsSymmetric) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    // The box covers columns 10..30 and rows 8..28 inclusive, with centre (20,18).
    Ellipse(dc, 10, 8, 31, 29);  // 21 x 21
    int outline = 0, inside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF p = surface.at(x, y);
            if (p == 0) continue;
            EXPECT_TRUE(x >= 10 && x < 31 && y >= 8 && y < 29) << x << "," << y;
            // Mirroring about x = 20 maps x to 40 - x, and flipping about y = 18 maps y to 36 - y;
            // both must hold for every drawn pixel, in pen or brush colour.
            EXPECT_EQ(surface.at(40 - x, y), p) << "mirror of " << x << "," << y;
            EXPECT_EQ(surface.at(x, 36 - y), p) << "flip of " << x << "," << y;
            (p == RGB(255, 0, 0) ? outline : inside)++;
        }
    }
    // The box is touched on all four sides, the centre is filled.
    EXPECT_EQ(surface.at(20, 8), RGB(255, 0, 0));
    EXPECT_EQ(surface.at(10, 18), RGB(255, 0, 0));
    EXPECT_EQ(surface.at(20, 18), RGB(0, 0, 255));
    EXPECT_GT(inside, 250);  // about pi * 9.5^2
    // These bounds bracket a one-pixel ring around a circle of diameter 21, whose circumference is
    // about 66.
    EXPECT_GT(outline, 50);
    EXPECT_LT(outline, 90);
}

TEST_F(DrawGdi, WidePenDrawsThickerOutlines) {
    // Each call starts from a black surface and draws only the outline (NULL_BRUSH), so the count
    // covers the ring alone; the old pen is restored before the new one is deleted.
    auto outline_pixels = [&](int width) {
        surface = Surface(kWidth, kHeight, 0);
        HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, 10, 6, 31, 27);
        SelectObject(dc, old);
        DeleteObject(pen);
        return count(RGB(255, 255, 255));
    };
    const int thin = outline_pixels(1), wide = outline_pixels(2);
    // Doubling the width should roughly double the ring: wide must lie between 1.5 and 2.5 times
    // thin in integer arithmetic, so thin = 60 gives the bounds 90 and 150.
    EXPECT_GT(wide, thin * 3 / 2);
    EXPECT_LT(wide, thin * 5 / 2);
}

TEST_F(DrawGdi, DottedPenLeavesGapsOrFillsThemWithTheBackground) {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    SelectObject(dc, pen);
    // In TRANSPARENT mode the gaps in the dot pattern stay untouched.
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, 0, 5, nullptr);
    LineTo(dc, 40, 5);
    const int dots = count(RGB(255, 255, 255));
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 30);
    // Every non-black pixel is a dot, so the pen drew nothing else.
    EXPECT_EQ(count_not(0), dots);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 99, 0));
    MoveToEx(dc, 0, 9, nullptr);
    LineTo(dc, 40, 9);
    // Opaque mode paints the gaps of the 40-pixel line in the background colour, so gaps plus dots
    // make 40; this relies on the second line getting the same dot pattern as the first.
    EXPECT_EQ(count(RGB(0, 99, 0)), 40 - dots);
}

TEST_F(DrawGdi, ClipAndExcludedRectanglesStopDrawing) {
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const RECT all{0, 0, kWidth, kHeight};
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 30, 30), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 15, 15, 20, 20), COMPLEXREGION);
    FillRect(dc, &all, white);
    // The 20 x 20 clip less the 5 x 5 hole leaves 400 - 25 = 375 pixels.
    EXPECT_EQ(count(RGB(255, 255, 255)), 20 * 20 - 5 * 5);
    EXPECT_EQ(surface.at(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(29, 29), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(30, 30), 0u);
    EXPECT_EQ(surface.at(17, 17), 0u);
    SetPixel(dc, 17, 17, RGB(255, 0, 0));
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    // (17,17) is in the hole and (5,5) is outside the clip, so neither pixel lands.
    EXPECT_EQ(count(RGB(255, 0, 0)), 0);
    RECT box;
    // The clip box is the bounding rectangle 10..30, even though the region has a hole in it.
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 30);
    // Resetting the clip drops the holes too.
    EXPECT_EQ(SelectClipRect(dc, nullptr), SIMPLEREGION);
    SetPixel(dc, 17, 17, RGB(255, 0, 0));
    SetPixel(dc, 5, 5, RGB(255, 0, 0));
    EXPECT_EQ(count(RGB(255, 0, 0)), 2);
    // 100..200 lies wholly outside the 64 x 48 surface, so the intersection is empty.
    EXPECT_EQ(IntersectClipRect(dc, 100, 100, 200, 200), NULLREGION);
}

TEST_F(DrawGdi, FrameRectDrawsOnePixelFrame) {
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    const RECT r{4, 4, 10, 9};
    FrameRect(dc, &r, brush);
    // The frame is 6 wide and 5 tall: the top and bottom rows give 2 * 6 pixels and the sides add
    // 2 * (5 - 2) = 6, 18 in all. (9,8) is the bottom-right corner because right and bottom are
    // exclusive.
    EXPECT_EQ(count(RGB(7, 8, 9)), 2 * 6 + 2 * 3);
    EXPECT_EQ(surface.at(9, 8), RGB(7, 8, 9));
    EXPECT_EQ(surface.at(5, 5), 0u);
}

TEST_F(DrawGdi, SelectedObjectsCannotBeDeleted) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    // A fresh DC starts with the stock black pen selected.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_EQ(DeleteObject(pen), 0);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 2, 0);
    EXPECT_EQ(surface.at(1, 0), RGB(255, 0, 0));  // still usable
    // Kept by a saved state too.
    const int saved = SaveDC(dc);
    SelectObject(dc, old);
    // The pen is no longer selected, but the state saved by SaveDC still holds it.
    EXPECT_EQ(DeleteObject(pen), 0);
    // RestoreDC selects the pen again from the saved state, so it must be swapped out once more
    // before deleting can succeed.
    RestoreDC(dc, saved);
    SelectObject(dc, old);
    EXPECT_EQ(DeleteObject(pen), 1);
    EXPECT_EQ(DeleteObject(pen), 0);           // gone
    EXPECT_EQ(SelectObject(dc, pen), nullptr);  // a dead handle is refused
    // Deleting a stock object reports success, yet the object can still be selected.
    EXPECT_EQ(DeleteObject(GetStockObject(BLACK_BRUSH)), 1);
    EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
}

TEST_F(DrawGdi, RestoreDcBringsBackStateMappingAndClip) {
    // level is the first save; the later SaveDC nests above it.
    const int level = SaveDC(dc);
    SetROP2(dc, R2_XORPEN);
    SetViewportOrgEx(dc, 5, 5, nullptr);
    IntersectClipRect(dc, 0, 0, 1, 1);
    SaveDC(dc);
    SetROP2(dc, R2_NOP);
    // Restoring to level pops both saved states and returns to the state before the first save:
    // copy mode, zero viewport origin and no clip.
    EXPECT_EQ(RestoreDC(dc, level), 1);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    SetPixel(dc, 3, 3, RGB(1, 1, 1));
    // Had the (5,5) origin or the 0..1 clip survived, the pixel would land at (8,8) or be refused.
    EXPECT_EQ(surface.at(3, 3), RGB(1, 1, 1));
    // Both saves were used up, so restoring the latest one fails.
    EXPECT_EQ(RestoreDC(dc, -1), 0);  // nothing saved any more
}

TEST_F(DrawGdi, MemoryDcStartsWithAMonochromePixel) {
    HDC mem = CreateCompatibleDC(dc);
    ASSERT_NE(mem, nullptr);
    const Surface* s = GetDCSurface(mem);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 1);
    EXPECT_EQ(s->height, 1);
    // Colours land on it as black or white.
    SetPixel(mem, 0, 0, RGB(200, 200, 200));
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 255, 255));
    SetPixel(mem, 0, 0, RGB(40, 40, 40));
    EXPECT_EQ(GetPixel(mem, 0, 0), 0u);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 5, 4);
    // Selecting a compatible bitmap replaces the 1 x 1 pixel, and drawing now reaches the bitmap's
    // own surface in full colour, here at (4,3), its last pixel.
    HGDIOBJ old = SelectObject(mem, bmp);
    EXPECT_NE(old, nullptr);
    SetPixel(mem, 4, 3, RGB(200, 100, 50));
    EXPECT_EQ(GetBitmapSurface(bmp)->at(4, 3), RGB(200, 100, 50));
    // A bitmap lives in one DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, bmp), nullptr);
    // While it is selected into mem, the bitmap refuses deletion.
    EXPECT_EQ(DeleteObject(bmp), 0);
    SelectObject(mem, old);
    EXPECT_EQ(DeleteObject(bmp), 1);
    EXPECT_EQ(DeleteDC(mem), 1);
    EXPECT_EQ(DeleteDC(other), 1);
    // mem is already deleted, so a second DeleteDC fails.
    EXPECT_EQ(DeleteDC(mem), 0);
}

TEST_F(DrawGdi, DeviceCapsDescribeTheSurface) {
    Surface big(1024, 768);
    HDC h = CreateSurfaceDC(&big);
    EXPECT_EQ(GetDeviceCaps(h, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(h, VERTRES), 768);
    EXPECT_EQ(GetDeviceCaps(h, HORZSIZE), 270);  // 1024 * 25.4 / 96
    // VERTSIZE follows the same millimetre rule as HORZSIZE: 768 * 25.4 / 96 = 203.2, truncated to
    // 203.
    EXPECT_EQ(GetDeviceCaps(h, VERTSIZE), 203);
    EXPECT_EQ(GetDeviceCaps(h, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(h, LOGPIXELSX), 96);
    DeleteDC(h);
}

// The span between these coordinates does not fit in an int, and the ellipse and polygon reach far
// past the surface. The test asks only that the calls return, plus one pixel where the wide line
// crosses the surface.
TEST_F(DrawGdi, HugeCoordinatesAreClippedCheaply) {
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    SelectObject(dc, pen);
    MoveToEx(dc, -2000000000, 10, nullptr);
    LineTo(dc, 2000000000, 10);
    EXPECT_EQ(surface.at(30, 10), RGB(255, 255, 255));
    Ellipse(dc, -2000000000, -2000000000, 2000000000, 2000000000);
    const POINT far[] = {{-2000000000, 0}, {2000000000, 1}, {0, 2000000000}};
    Polygon(dc, far, 3);
    SUCCEED();
}

}  // namespace
