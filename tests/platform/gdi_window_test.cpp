/*
 * Checks that a window's device context draws straight onto that window's surface. Before each
 * test the fixture makes a 320x200 top-level window, and child_at adds children placed at a client
 * offset inside it. The tests cover the top-level window's shared context, a child's context that
 * is offset and clipped to the child, and a context whose window has been destroyed.
 */
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "support/test_env.h"

namespace {

class WindowDcTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        WindowDesc d;
        d.proc = DefWindowProc;
        d.mode = WindowMode::Windowed;
        d.width = 320;
        d.height = 200;
        top = CreateWindowFromDesc(d);
        ASSERT_NE(top, nullptr);
    }

    // Creates a child of top whose client area starts at (x, y) in top's client coordinates and is
    // w by h pixels; the caller checks the result for null.
    HWND child_at(int x, int y, int w, int h) {
        WindowDesc d;
        d.proc = DefWindowProc;
        d.mode = WindowMode::Child;
        d.parent = top;
        d.x = x;
        d.y = y;
        d.width = w;
        d.height = h;
        return CreateWindowFromDesc(d);
    }

    HWND top = nullptr;
};

TEST_F(WindowDcTest, OneDcPerWindowDrawingOnItsSurface) {
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    // A second GetDC on the same window returns the same context, not a new one.
    EXPECT_EQ(GetDC(top), dc);
    EXPECT_EQ(ReleaseDC(top, dc), 1);
    Surface* s = window_surface(top);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetDCSurface(dc), s);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), s->width);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), s->height);
    EXPECT_EQ(SetPixel(dc, 10, 20, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(s->at(10, 20), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 10, 20), RGB(1, 2, 3));
    // x equals the surface width, one past the last column, so the read is out of range.
    EXPECT_EQ(GetPixel(dc, s->width, 0), CLR_INVALID);
    EXPECT_EQ(GetDC(nullptr), nullptr);
    EXPECT_EQ(DeleteDC(dc), 0);  // a window's DC is released, not deleted
}

TEST_F(WindowDcTest, ChildDrawsAtItsOffsetInsideItsClientArea) {
    HWND child = child_at(50, 40, 30, 20);
    ASSERT_NE(child, nullptr);
    HDC dc = GetDC(child);
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(dc, GetDC(top));
    Surface* s = window_surface(top);
    const RECT all{-100, -100, 1000, 1000};
    // The rectangle reaches far past both windows, so the count of white pixels shows the
    // clipping: exactly 30 by 20 and no more.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    int white = 0;
    for (uint32_t p : s->pixels) white += p == RGB(255, 255, 255);
    EXPECT_EQ(white, 30 * 20);
    EXPECT_EQ(s->at(50, 40), RGB(255, 255, 255));
    // The child's last pixel is at 50 + 30 - 1 and 40 + 20 - 1.
    EXPECT_EQ(s->at(79, 59), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 30, 0), CLR_INVALID);  // outside the child
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 20);
}

TEST_F(WindowDcTest, DestroyedWindowsDrawNothing) {
    HDC dc = GetDC(top);
    DestroyWindow(top);
    // The context taken before DestroyWindow is still a handle, but both writes and reads through
    // it fail with CLR_INVALID.
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(GetDC(top), nullptr);
}

}  // namespace
