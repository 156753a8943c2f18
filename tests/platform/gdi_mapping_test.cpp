/*
 * Tests how the GDI layer maps logical coordinates to device pixels: map modes, window and
 * viewport origins and extents, and the way MM_ISOTROPIC adjusts the viewport extent. It also
 * checks that drawing, filling and clipping go through the same mapping. device_of converts one
 * logical point with LPtoDP, and its results are checked against worked numbers, with fractions
 * truncated toward zero.
 */
#include "platform/gdi.h"
#include "tests/platform/gdi_test_support.h"

namespace {

using MappingGdi = SurfaceTest;

// Wraps LPtoDP for a single point, so a test can check the x or y of a logical point's device
// position directly.
POINT device_of(HDC dc, int x, int y) {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}

TEST_F(MappingGdi, IsotropicUsesTheSmallerScaleOnBothAxes) {
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 800, 600, nullptr);
    SetViewportExtEx(dc, 400, 600, nullptr);  // x scale 1/2, y scale 1: y shrinks to 1/2
    SIZE vp;
    // The extent read back is the adjusted 400 x 300, not the 400 x 600 that was set.
    GetViewportExtEx(dc, &vp);
    EXPECT_EQ(vp.cx, 400);
    EXPECT_EQ(vp.cy, 300);
    // (100,50) scaled by 1/2 on both axes gives (50,25).
    EXPECT_EQ(device_of(dc, 100, 50).x, 50);
    EXPECT_EQ(device_of(dc, 100, 50).y, 25);
    // Moving the viewport origin moves everything with it.
    SetViewportOrgEx(dc, 10, 20, nullptr);
    // Adding the (10,20) origin moves (50,25) to (60,45).
    EXPECT_EQ(device_of(dc, 100, 50).x, 60);
    EXPECT_EQ(device_of(dc, 100, 50).y, 45);
    OffsetViewportOrgEx(dc, -4, 1, nullptr);
    // The offset moves the origin to (6,21), giving (56,46).
    EXPECT_EQ(device_of(dc, 100, 50).x, 56);
    EXPECT_EQ(device_of(dc, 100, 50).y, 46);
    // Drawing goes through the same mapping.
    SetPixel(dc, 20, 10, RGB(255, 255, 255));
    // Logical (20,10) scales to (10,5), then shifts by the origin (6,21).
    EXPECT_EQ(surface.at(6 + 10, 21 + 5), RGB(255, 255, 255));
    EXPECT_EQ(count(RGB(255, 255, 255)), 1);
}

TEST_F(MappingGdi, IsotropicKeepsTheSignsOfTheExtents) {
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 400, -300, nullptr);
    SIZE vp;
    GetViewportExtEx(dc, &vp);
    // The scales are 400/100 = 4 and 300/100 = 3; the smaller, 3, applies to both axes while y
    // keeps its minus sign, so logical y 10 maps to -30.
    EXPECT_EQ(vp.cx, 300);
    EXPECT_EQ(vp.cy, -300);
    EXPECT_EQ(device_of(dc, 10, 10).y, -30);
}

TEST_F(MappingGdi, ZoomedMappingOfAWideScreen) {
    // A replay zoomed by 2 on a 1024 x 768 screen, play area centred at (112, 84).
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 1024, 768, nullptr);
    SetViewportExtEx(dc, 512, 384, nullptr);
    SetViewportOrgEx(dc, 112, 84, nullptr);
    OffsetViewportOrgEx(dc, 30, -8, nullptr);
    // The origin is (112 + 30, 84 - 8) = (142,76) and the scale is 1/2.
    EXPECT_EQ(device_of(dc, 0, 0).x, 142);
    EXPECT_EQ(device_of(dc, 801, 601).x, 142 + 400);  // 400.5 truncated
    // 601 / 2 = 300.5, truncated to 300.
    EXPECT_EQ(device_of(dc, 801, 601).y, 76 + 300);
    EXPECT_EQ(device_of(dc, -3, -3).x, 142 - 1);  // -1.5 truncated toward zero
}

TEST_F(MappingGdi, AnisotropicScalesAxesIndependentlyAndInverts) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 100, 100, nullptr);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 30, -20, nullptr);
    SetViewportOrgEx(dc, 5, 40, nullptr);
    POINT p{103, 104};
    LPtoDP(dc, &p, 1);
    // x is 5 + (103 - 100) * 30 / 10 = 14 and y is 40 + (104 - 100) * -20 / 10 = 32; the negative
    // extent makes y grow upward.
    EXPECT_EQ(p.x, 5 + 9);
    EXPECT_EQ(p.y, 40 - 8);
    // DPtoLP inverts exactly here because both scales divide evenly.
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, 103);
    EXPECT_EQ(p.y, 104);
}

TEST_F(MappingGdi, TextModeIgnoresExtentsButKeepsOrigins) {
    SetWindowExtEx(dc, 5, 5, nullptr);
    SetViewportExtEx(dc, 50, 50, nullptr);
    SetWindowOrgEx(dc, 2, 0, nullptr);
    SetViewportOrgEx(dc, 10, 10, nullptr);
    // In MM_TEXT one logical unit is one pixel whatever the extents, so (4,4) maps to (4 - 2 + 10,
    // 4 - 0 + 10) = (12,14).
    EXPECT_EQ(device_of(dc, 4, 4).x, 12);
    EXPECT_EQ(device_of(dc, 4, 4).y, 14);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    // SetMapMode returns the previous mode, and 0 for a mode it does not know.
    EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc, 99), 0);
}

TEST_F(MappingGdi, ShapesFillAndClipThroughTheMapping) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 2, 2, nullptr);
    SetViewportOrgEx(dc, 4, 4, nullptr);
    const RECT r{0, 0, 5, 5};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Each logical unit is 2 pixels, so the rectangle 0..5 becomes device 4..14, 10 x 10 pixels.
    EXPECT_EQ(count(RGB(255, 255, 255)), 10 * 10);
    EXPECT_EQ(surface.at(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(13, 13), RGB(255, 255, 255));
    EXPECT_EQ(surface.at(14, 14), 0u);
    // A clip rectangle is given in logical units and kept in device pixels.
    IntersectClipRect(dc, 0, 0, 2, 2);
    RECT box;
    GetClipBox(dc, &box);
    // GetClipBox answers in logical units, so right and bottom are 2.
    EXPECT_EQ(box.right, 2);
    EXPECT_EQ(box.bottom, 2);
    const RECT big{-10, -10, 30, 30};
    FillRect(dc, &big, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    // The logical clip 0..2 is device 4..8, so the large gray fill covers only 4 x 4 pixels.
    EXPECT_EQ(count(RGB(128, 128, 128)), 4 * 4);
}

TEST_F(MappingGdi, ZeroExtentsAreRefused) {
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_EQ(SetWindowExtEx(dc, 0, 5, nullptr), 0);
    EXPECT_EQ(SetViewportExtEx(dc, 5, 0, nullptr), 0);
    // Both calls were refused, so the extents keep their previous values and logical 7 still maps
    // to device 7.
    EXPECT_EQ(device_of(dc, 7, 7).x, 7);
}

}  // namespace
