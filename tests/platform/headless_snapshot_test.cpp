/*
 * Checks that composing a window with its popups yields one surface big enough for both. fill_proc
 * paints each client area in a colour kept in the window's user data. make_window stores that
 * colour and invalidates the window so that a paint is queued. pump dispatches messages until none
 * are left, so those paints run before anything is composed.
 */
#include "platform/headless/headless_snapshot.h"
#include "support/test_env.h"

namespace {

LRESULT fill_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // make_window stored the colour as an integer cast to a pointer, and it is unpacked the
        // same way here.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(GetWindowUserData(hwnd))));
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window(WindowMode mode, int x, int y, int w, int h, COLORREF colour, HWND owner = nullptr) {
    WindowDesc d;
    d.proc = fill_proc;
    d.mode = mode;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.owner = owner;
    HWND hwnd = CreateWindowFromDesc(d);
    SetWindowUserData(hwnd, reinterpret_cast<void*>(static_cast<uintptr_t>(colour)));
    InvalidateRect(hwnd, nullptr, 1);
    return hwnd;
}

void pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

class SnapshotTest : public PlatformTest {};

}  // namespace

TEST_F(SnapshotTest, PopupsAreDrawnOverTheirWindowAndMayReachPastIt) {
    HWND main = make_window(WindowMode::Windowed, 100, 100, 200, 100, RGB(0, 0, 255));
    RECT at{};
    GetWindowRect(main, &at);  // where the desktop put it
    // The popup starts 150 right and 50 down from the main window's corner and is 80x120, so it
    // ends at 230 and 170, past the 200x100 main window.
    HWND popup = make_window(WindowMode::Popup, at.left + 150, at.top + 50, 80, 120, RGB(0, 255, 0), main);
    pump();
    Surface s = compose_window_with_popups(main);
    ASSERT_EQ(s.width, 230);   // 200, and the popup 30 beyond
    ASSERT_EQ(s.height, 170);  // 100, and the popup 70 below
    EXPECT_EQ(s.at(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(s.at(160, 60), RGB(0, 255, 0));
    EXPECT_EQ(s.at(220, 160), RGB(0, 255, 0));
    // Point (10, 160) lies below the main window and to the left of the popup.
    EXPECT_EQ(s.at(10, 160), 0u) << "outside both: black";
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(compose_window_with_popups(main).width, 200) << "a hidden popup is not shown";
}
