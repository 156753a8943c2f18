/*
 * Tests the per-tile damage record of a surface and the window layer that feeds it. A
 * SurfaceDamage is reset to a size, marked by point or rectangle, and drained with take, which
 * returns true when the whole surface must be shown and otherwise fills a list of rectangles. A
 * second take right after a first reports nothing. The window tests draw through device contexts
 * on a top-level window and on its child, then compare the top window's surface before and after,
 * to check that every changed pixel lies inside what backend_take_damage reports for top.
 */
#include "platform/backend.h"
#include "platform/gdi.h"
#include "platform/surface_damage.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "support/test_env.h"

#include <functional>
#include <string>

namespace {

// True when pixel (x, y) lies in at least one rectangle, with the right and bottom edges
// exclusive; an empty list covers nothing.
bool covered(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

TEST(SurfaceDamage, TilesBecomeRectanglesAndStartAfresh) {
    SurfaceDamage d;
    std::vector<RECT> rects;
    d.reset(100, 50);
    // After reset the first take reports the whole surface, and the take also clears the record,
    // so changed is false and a second take gives an empty list.
    EXPECT_TRUE(d.take(&rects)) << "a new surface is shown whole";
    EXPECT_FALSE(d.changed());
    EXPECT_FALSE(d.take(&rects));
    EXPECT_TRUE(rects.empty());

    // Tiles are 16 by 16: (5,5) and (20,5) fall in tiles 0 and 1 of row 0 and merge into 0..32 by
    // 0..16, while (99,49) is tile column 6, row 3, which is 96..112 by 48..64 clipped to the 100
    // by 50 surface.
    d.mark(5, 5);
    d.mark(20, 5);   // the next tile of the same row: one run
    d.mark(99, 49);  // the last, partial tile
    d.mark(-1, 3);   // outside: ignored
    // x = 100 equals the width, so with an exclusive right edge it is outside too.
    d.mark(100, 3);
    ASSERT_FALSE(d.take(&rects));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].top, 0);
    EXPECT_EQ(rects[0].right, 32);
    EXPECT_EQ(rects[0].bottom, 16);
    EXPECT_EQ(rects[1].left, 96);
    EXPECT_EQ(rects[1].top, 48);
    EXPECT_EQ(rects[1].right, 100);
    EXPECT_EQ(rects[1].bottom, 50);

    // A column of tiles is one rectangle, clipped to the surface.
    d.mark_rect(40, -10, 41, 400);
    // Columns 40..41 fall in tile column 2 (32..48), and rows -10..400 clip to 0..50, so the four
    // tiles of that column merge into one rectangle.
    ASSERT_FALSE(d.take(&rects));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 32);
    EXPECT_EQ(rects[0].right, 48);
    EXPECT_EQ(rects[0].top, 0);
    EXPECT_EQ(rects[0].bottom, 50);

    d.mark_rect(10, 10, 10, 20);  // empty
    // The rectangle has equal top and bottom, so it marks no tile and nothing is pending.
    EXPECT_FALSE(d.changed());
}

// One pixel every 64 columns and 32 rows marks every fourth tile column of every other tile row,
// giving 32 by 32 separate tiles on a 128 by 64 tile grid; take reports the whole surface with an
// empty list instead.
TEST(SurfaceDamage, ScatteredChangesAreShownWhole) {
    SurfaceDamage d;
    std::vector<RECT> rects;
    d.reset(2048, 1024);
    // Drains the whole-surface report that reset leaves pending.
    d.take(&rects);
    for (int y = 0; y < 1024; y += 32)
        for (int x = 0; x < 2048; x += 64) d.mark(x, y);
    EXPECT_TRUE(d.take(&rects));
    EXPECT_TRUE(rects.empty());
}

// Every pixel a drawing call changes on a window lies inside what the
// display is told to show anew.
class WindowDamageTest : public PlatformTest {
protected:
    // The child sits at (37, 51) inside the 300 by 200 top window, so its drawing lands at an
    // offset in the top window's surface, whose damage is what the tests read.
    void SetUp() override {
        PlatformTest::SetUp();
        WindowDesc d;
        d.proc = DefWindowProc;
        d.mode = WindowMode::Windowed;
        d.width = 300;
        d.height = 200;
        top = CreateWindowFromDesc(d);
        ASSERT_NE(top, nullptr);
        WindowDesc c = d;
        c.mode = WindowMode::Child;
        c.parent = top;
        c.x = 37;
        c.y = 51;
        c.width = 120;
        c.height = 90;
        child = CreateWindowFromDesc(c);
        ASSERT_NE(child, nullptr);
    }
    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(WindowDamageTest, EveryDrawingCallMarksWhatItChanged) {
    Surface picture(16, 16, RGB(9, 200, 30));
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
    };
    const Case cases[] = {
        {"SetPixel", [](HDC dc) { SetPixel(dc, 70, 33, RGB(255, 0, 0)); }},
        {"FillRect", [](HDC dc) {
             RECT r{20, 40, 61, 47};
             HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
             FillRect(dc, &r, b);
             DeleteObject(b);
         }},
        {"LineTo", [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, 5, 80, nullptr);
             LineTo(dc, 110, 12);
             SelectObject(dc, old);
             DeleteObject(pen);
         }},
        {"Ellipse", [](HDC dc) { Ellipse(dc, 30, 20, 75, 60); }},
        {"TextOut", [](HDC dc) { TextOut(dc, 8, 60, "Zq", 2); }},
        {"PatBlt", [](HDC dc) { PatBlt(dc, 90, 5, 17, 70, DSTINVERT); }},
        {"StretchBlt", [&picture](HDC dc) {
             HDC src = CreateSurfaceDC(&picture);
             StretchBlt(dc, 3, 3, 40, 25, src, 0, 0, 16, 16, SRCCOPY);
             DeleteDC(src);
         }},
    };
    std::vector<RECT> rects;
    for (HWND target : {top, child}) {
        for (const Case& c : cases) {
            // Damage is always read from top, even when drawing on the child, since the child's
            // pixels are checked in the top window's surface.
            Surface* s = window_surface(top);
            // Drains earlier damage so that only this case's marks are checked.
            backend_take_damage(top, &rects);
            // A full copy of the surface, compared with it pixel by pixel after drawing.
            const Surface before = *s;
            c.draw(GetDC(target));
            // A whole-surface report would cover every pixel and prove nothing, so it must not
            // happen here.
            const bool whole = backend_take_damage(top, &rects);
            ASSERT_FALSE(whole) << c.name;
            int changed = 0;
            for (int y = 0; y < s->height; ++y)
                for (int x = 0; x < s->width; ++x) {
                    if (s->at(x, y) == before.at(x, y)) continue;
                    ++changed;
                    ASSERT_TRUE(covered(rects, x, y)) << c.name << " at " << x << "," << y;
                }
            // Guards against a case that changes no pixel and so would pass without checking
            // anything.
            EXPECT_GT(changed, 0) << c.name;
        }
    }
}

// Drawing through a DC made straight on the window's surface, not through GetDC, still marks
// damage on the window.
TEST_F(WindowDamageTest, SurfaceDcOnTheWindowSurfaceMarksItToo) {
    std::vector<RECT> rects;
    backend_take_damage(top, &rects);
    HDC dc = CreateSurfaceDC(window_surface(top));
    SetPixel(dc, 250, 190, RGB(1, 2, 3));
    DeleteDC(dc);
    ASSERT_FALSE(backend_take_damage(top, &rects));
    EXPECT_TRUE(covered(rects, 250, 190));
}

// Both a backend resize notice and a SetWindowPos resize make the next take report the whole
// surface.
TEST_F(WindowDamageTest, ResizedWindowIsShownWhole) {
    std::vector<RECT> rects;
    backend_take_damage(top, &rects);
    backend_window_resized(top, 320, 240);
    EXPECT_TRUE(backend_take_damage(top, &rects));
    SetWindowPos(top, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(backend_take_damage(top, &rects));
}

}  // namespace
