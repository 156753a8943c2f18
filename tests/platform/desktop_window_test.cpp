// Several top-level windows on one queue: their own surfaces, input routed
// to the right window and child, focus and activation, capture, popups, and
// the non-client strip.
#include "platform/controls.h"
#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// One recorded message: x holds the key or character code for keyboard and leave messages, or the
// client coordinate for a button press.
struct Event {
    HWND hwnd;
    UINT msg;
    int x, y;
};
std::vector<Event> g_events;
// Focus messages are recorded only while this is set, so tests that check input alone do not see
// them.
bool g_record_focus = false;

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_CHAR: g_events.push_back({hwnd, msg, static_cast<int>(wp), 0}); break;
    case WM_LBUTTONDOWN: g_events.push_back({hwnd, msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); break;
    case WM_MOUSELEAVE: g_events.push_back({hwnd, msg, static_cast<int>(wp), 0}); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (g_record_focus) g_events.push_back({hwnd, msg, 0, 0});
        break;
    // Mouse moves are not recorded, which keeps hover traffic out of the event counts.
    case WM_MOUSEMOVE: break;
    // Each window fills its whole client area with the colour held in its user data, so a pixel
    // read shows which window covers that spot.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(GetWindowUserData(hwnd))));
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Top-level windows are 200 by 100, with the colour packed into the user-data pointer for the
// paint handler.
HWND make_top(const char* title, COLORREF colour, int x = 0, int y = 0, WindowMode mode = WindowMode::Windowed) {
    WindowDesc d;
    d.title = title;
    d.proc = recording_proc;
    d.mode = mode;
    d.x = x;
    d.y = y;
    d.width = 200;
    d.height = 100;
    d.user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(colour));
    return CreateWindowFromDesc(d);
}

HWND make_child(HWND parent, COLORREF colour, int x, int y, int w, int h, UINT id) {
    WindowDesc d;
    d.proc = recording_proc;
    d.parent = parent;
    d.style = WS_CHILD | WS_VISIBLE;
    d.x = x;
    d.y = y;
    d.width = w;
    d.height = h;
    d.id = id;
    d.user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(colour));
    return CreateWindowFromDesc(d);
}

// Keeps only the recorded events of one message type, in their original order.
std::vector<Event> only(UINT msg) {
    std::vector<Event> out;
    for (const Event& e : g_events)
        if (e.msg == msg) out.push_back(e);
    return out;
}

// Size of the surface behind a top-level window's DC, or 0,0 when the DC has no surface.
std::pair<int, int> window_surface_size(HWND top) {
    Surface* s = GetDCSurface(GetDC(top));
    return s ? std::make_pair(s->width, s->height) : std::make_pair(0, 0);
}

// Reads through the window's DC, so x and y are that window's client coordinates.
uint32_t pixel(HWND top, int x, int y) {
    HDC dc = GetDC(top);
    return GetPixel(dc, x, y);
}

class DesktopWindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_events.clear();
        g_record_focus = false;
    }
};

TEST_F(DesktopWindowTest, EachTopLevelWindowDrawsOnItsOwnSurface) {
    HWND a = make_top("A", RGB(200, 0, 0));
    HWND b = make_top("B", RGB(0, 0, 200));
    HWND child = make_child(a, RGB(0, 200, 0), 50, 20, 40, 30, 5);
    // Painting happens only when the queued messages are pumped.
    PumpWaitingMessages();
    EXPECT_EQ(pixel(a, 10, 10), RGB(200, 0, 0));
    EXPECT_EQ(pixel(b, 10, 10), RGB(0, 0, 200));
    EXPECT_EQ(pixel(a, 60, 30), RGB(0, 200, 0));  // the child, composited into A
    EXPECT_EQ(pixel(b, 60, 30), RGB(0, 0, 200));
    // A child draws only inside itself.
    HDC dc = GetDC(child);
    // The rectangle reaches far beyond the child, which is 40 by 30 at (50,20), yet the fill is
    // clipped to it. x 49 and x 90 keep A's red, while x 89, the child's last column, turns white.
    RECT all{-100, -100, 300, 300};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(pixel(a, 49, 30), RGB(200, 0, 0));
    EXPECT_EQ(pixel(a, 90, 30), RGB(200, 0, 0));
    EXPECT_EQ(pixel(a, 89, 30), RGB(255, 255, 255));
    // Hiding the child repaints its parent where it was.
    ShowWindow(child, SW_HIDE);
    PumpWaitingMessages();
    EXPECT_EQ(pixel(a, 60, 30), RGB(200, 0, 0));
}

TEST_F(DesktopWindowTest, InputGoesToTheWindowItArrivedForAndTheChildUnderThePointer) {
    HWND a = make_top("A", RGB(200, 0, 0));
    HWND b = make_top("B", RGB(0, 0, 200));
    HWND child = make_child(b, RGB(0, 200, 0), 50, 20, 40, 30, 5);
    PumpWaitingMessages();
    g_events.clear();
    // Input is queued for a top-level window in its client coordinates; (60,25) falls inside B's
    // child at (50,20), which receives it as (10,5).
    headless_mouse(b, WM_LBUTTONDOWN, 60, 25);  // over the child
    headless_mouse(a, WM_LBUTTONDOWN, 60, 25);
    PumpWaitingMessages();
    const std::vector<Event> downs = only(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(downs[0].x, 10);
    EXPECT_EQ(downs[0].y, 5);
    EXPECT_EQ(downs[1].hwnd, a);
    EXPECT_EQ(GetActiveWindow(), a);  // a click activates
    // Keys go to the focus inside the window they arrived for.
    SetFocus(child);
    g_events.clear();
    // A is active, yet the key queued for B goes to B's focused child, and the one queued for A
    // goes to A itself.
    headless_press(b, 'Q');
    headless_press(a, 'W');
    PumpWaitingMessages();
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].hwnd, child);
    EXPECT_EQ(g_events[0].x, 'Q');
    EXPECT_EQ(g_events[1].hwnd, a);
}

TEST_F(DesktopWindowTest, FocusMovesWithKillAndSetFocusAndActivatesTheTopLevelWindow) {
    HWND a = make_top("A", RGB(200, 0, 0));
    HWND b = make_top("B", RGB(0, 0, 200));
    HWND ca = make_child(a, 0, 0, 0, 10, 10, 1);
    HWND cb = make_child(b, 0, 0, 0, 10, 10, 2);
    SetFocus(ca);
    EXPECT_EQ(GetActiveWindow(), a);
    g_record_focus = true;
    g_events.clear();
    // Moving focus across top-level windows sends WM_KILLFOCUS to the old focus first and
    // WM_SETFOCUS to the new one last. Other events may come in between, hence only a lower bound
    // on the count.
    SetFocus(cb);
    EXPECT_EQ(GetActiveWindow(), b);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events.front().hwnd, ca);
    EXPECT_EQ(g_events.front().msg, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(g_events.back().hwnd, cb);
    EXPECT_EQ(g_events.back().msg, static_cast<UINT>(WM_SETFOCUS));
    // Activating A again gives the focus back to its child.
    SetActiveWindow(a);
    EXPECT_EQ(GetFocus(), ca);
    // A disabled window cannot take the focus; destroying the focus leaves it
    // with the top-level window.
    EnableWindow(cb, 0);
    // A refused SetFocus returns null and the focus stays where it was.
    EXPECT_EQ(SetFocus(cb), nullptr);
    EXPECT_EQ(GetFocus(), ca);
    DestroyWindow(ca);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(DesktopWindowTest, TheCaptureGetsTheMouseAcrossWindows) {
    HWND a = make_top("A", 0, 100, 100);
    HWND b = make_top("B", 0, 400, 100);
    SetCapture(a);
    g_events.clear();
    // While A holds the capture, a press queued for B goes to A with converted coordinates. B sits
    // 300 to the right of A at the same height, so (10,20) in B becomes (310,20) in A.
    headless_mouse(b, WM_LBUTTONDOWN, 10, 20);
    PumpWaitingMessages();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].hwnd, a);
    EXPECT_EQ(g_events[0].x, 310);
    EXPECT_EQ(g_events[0].y, 20);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DesktopWindowTest, LeavingAChildTellsIt) {
    HWND a = make_top("A", 0);
    HWND child = make_child(a, 0, 50, 20, 40, 30, 5);
    // Moving from inside the child at (60,25) to (5,5) outside it sends the child WM_MOUSELEAVE,
    // and A becomes the hover window.
    headless_mouse(a, WM_MOUSEMOVE, 60, 25);
    headless_mouse(a, WM_MOUSEMOVE, 5, 5);
    PumpWaitingMessages();
    bool left = false;
    for (const Event& e : g_events) left |= e.hwnd == child && e.msg == WM_MOUSELEAVE;
    EXPECT_TRUE(left);
    EXPECT_EQ(GetHoverWindow(), a);
}

TEST_F(DesktopWindowTest, PopupsSitAtScreenCoordinatesAndDoNotTakeActivation) {
    HWND owner = make_top("Owner", 0, 100, 50);
    WindowDesc d;
    d.proc = recording_proc;
    d.mode = WindowMode::Popup;
    d.owner = owner;
    d.x = 130;
    d.y = 90;
    d.width = 80;
    d.height = 60;
    HWND popup = CreateWindowFromDesc(d);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetActiveWindow(), owner);
    POINT p{5, 6};
    // The popup's x and y are screen coordinates, so client (5,6) maps to (135,96). Converting
    // back through the owner gives (35,46), which puts the owner's client origin at (100,50).
    ClientToScreen(popup, &p);
    EXPECT_EQ(p.x, 135);
    EXPECT_EQ(p.y, 96);
    ScreenToClient(owner, &p);
    EXPECT_EQ(p.x, 35);
    EXPECT_EQ(p.y, 46);
    // Clicking the popup leaves activation with the owner.
    headless_click(popup, 3, 3);
    PumpWaitingMessages();
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);  // owned windows go with their owner
    EXPECT_FALSE(IsWindow(popup));
}

// A strip handler that records what reaches it and eats F10.
struct Strip : NonClientHandler {
    // Calls in order: "paint" for each strip paint, "mouse <msg> x,y" for each mouse event in the
    // strip, and "F10" when the handler swallows F10.
    std::vector<std::string> seen;
    void paint_strip(HWND, HDC hdc, const RECT& strip) override {
        HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
        FillRect(hdc, &strip, b);
        DeleteObject(b);
        seen.push_back("paint");
    }
    void strip_mouse(HWND, UINT msg, WPARAM, int x, int y) override {
        seen.push_back("mouse " + std::to_string(msg) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    // Returning true consumes the key so the window never sees it; only a system key-down of F10
    // is taken.
    bool pretranslate_key(HWND, const MSG& msg) override {
        if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10) {
            seen.push_back("F10");
            return true;
        }
        return false;
    }
};

TEST_F(DesktopWindowTest, TheNonClientStripLiesAboveTheClientArea) {
    HWND a = make_top("A", RGB(200, 0, 0), 10, 20);
    HWND child = make_child(a, RGB(0, 200, 0), 0, 0, 20, 20, 5);
    Strip strip;
    // A 22-pixel strip cuts the 100-pixel client height to 78 and moves the client origin down, so
    // client y 0 lies at screen y 20 + 22 = 42.
    ASSERT_TRUE(SetWindowNonClientTop(a, 22, &strip));
    PumpWaitingMessages();
    RECT client;
    GetClientRect(a, &client);
    EXPECT_EQ(client.bottom, 100 - 22);
    EXPECT_EQ(pixel(a, 5, 5), RGB(0, 200, 0));  // the window DC starts below the strip
    Surface* s = nullptr;
    {
        // The surface covers the whole window, strip included. On it (5,5) is the strip colour,
        // while (5,25) is the child at client (5,3).
        HDC dc = GetDC(a);
        s = GetDCSurface(dc);
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->at(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(s->at(5, 25), RGB(0, 200, 0));  // the child below the strip
    EXPECT_EQ(s->at(30, 25), RGB(200, 0, 0));
    POINT origin{0, 0};
    ClientToScreen(a, &origin);
    EXPECT_EQ(origin.y, 20 + 22);

    g_events.clear();
    // backend_input coordinates are relative to the whole window. y 10 lands in the strip and
    // reaches the handler as 40,10, while y 30 goes to the client area as y 8.
    backend_input(a, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 10));
    backend_input(a, WM_LBUTTONDOWN, 0, MAKELPARAM(40, 30));
    // F10 on the child is intercepted before dispatch, so no WM_KEYDOWN for it is ever recorded.
    headless_press(child, VK_F10);
    SetFocus(child);
    headless_press(child, 'Y');
    PumpWaitingMessages();
    EXPECT_EQ(strip.seen.back(), "F10");
    bool mouse_in_strip = false;
    for (const std::string& s : strip.seen) mouse_in_strip |= s == "mouse " + std::to_string(WM_LBUTTONDOWN) + " 40,10";
    EXPECT_TRUE(mouse_in_strip);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events[0].hwnd, a);
    EXPECT_EQ(g_events[0].y, 30 - 22);
    bool f10_reached_window = false;
    for (const Event& e : g_events) f10_reached_window |= e.msg == WM_KEYDOWN && e.hwnd == child && e.x == VK_F10;
    EXPECT_FALSE(f10_reached_window);
    // Height 0 with no handler removes the strip and gives back the full client height.
    SetWindowNonClientTop(a, 0, nullptr);
    GetClientRect(a, &client);
    EXPECT_EQ(client.bottom, 100);
}

TEST_F(DesktopWindowTest, WindowTextStyleAndPlace) {
    HWND a = make_top("A", 0, 30, 40);
    HWND child = make_child(a, 0, 5, 6, 10, 10, 9);
    SetWindowText(child, "Grüße");
    EXPECT_EQ(GetWindowText(child), "Grüße");
    char small[4];
    // With a buffer, the copy stops at size minus one bytes even inside a multi-byte character,
    // and returns the number of bytes copied; the length, 7, is counted in bytes too.
    EXPECT_EQ(GetWindowText(child, small, sizeof small), 3);
    EXPECT_STREQ(small, "Gr\xC3");  // byte-wise, as asked
    EXPECT_EQ(GetWindowTextLength(child), 7);
    // MoveWindow takes the parent's client coordinates, while GetWindowRect answers in screen
    // ones. A at (30,40) plus (20,30) gives (50,70), and the right edge is 50 + 50 = 100.
    MoveWindow(child, 20, 30, 50, 60, 1);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(GetDlgCtrlID(child), 9u);
    EXPECT_TRUE(IsChild(a, child));
    EXPECT_TRUE(IsWindowVisible(child));
    // Visibility includes the ancestors: hiding A makes its still-shown child invisible.
    ShowWindow(a, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(DesktopWindowTest, FlashingAlternatesTheIcons) {
    HWND a = make_top("A", 0);
    const uint32_t one = 0xFF, two = 0xFF00;
    HBITMAP normal = CreateBitmap(1, 1, 32, &one), alternate = CreateBitmap(1, 1, 32, &two);
    SetWindowIcons(a, normal, alternate);
    EXPECT_FALSE(IsWindowFlashed(a));
    // Each FlashWindow with 1 toggles between the two icons, while FlashWindow with 0 returns to
    // the normal icon whatever the current state.
    FlashWindow(a, 1);
    EXPECT_TRUE(IsWindowFlashed(a));
    FlashWindow(a, 1);
    EXPECT_FALSE(IsWindowFlashed(a));
    FlashWindow(a, 1);
    FlashWindow(a, 0);
    EXPECT_FALSE(IsWindowFlashed(a));
    DeleteObject(normal);
    DeleteObject(alternate);
}

}  // namespace

namespace {

TEST_F(DesktopWindowTest, AResizeByTheDesktopKeepsTheStripAndTellsTheClientSize) {
    static std::vector<LPARAM> sizes;
    sizes.clear();
    WindowDesc d;
    // The lambda captures nothing, so it converts to a plain window procedure; that is why sizes
    // must be static.
    d.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_SIZE) sizes.push_back(l);
        return DefWindowProc(h, m, w, l);
    };
    d.style = WS_VISIBLE | WS_THICKFRAME;
    d.width = 200;
    d.height = 100;
    HWND a = CreateWindowFromDesc(d);
    Strip strip;
    SetWindowNonClientTop(a, 20, &strip);
    PumpWaitingMessages();
    sizes.clear();
    // A desktop resize to 300 by 150 gives one WM_SIZE carrying 300 by 130, the size minus the
    // 20-pixel strip. The surface takes the full window size, and the strip is repainted.
    backend_window_resized(a, 300, 150);
    PumpWaitingMessages();
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], MAKELPARAM(300, 130));
    EXPECT_EQ(window_surface_size(a), std::make_pair(300, 150));
    EXPECT_EQ(strip.seen.back(), "paint");
}

}  // namespace

namespace {

TEST_F(DesktopWindowTest, KeysHeldWhenTheDesktopTookTheKeyboardAwayAreUp) {
    HWND a = make_top("A", 0);
    backend_input(a, WM_KEYDOWN, VK_MENU, 1);  // Alt+Tab to another program
    PumpWaitingMessages();
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    // Losing and regaining the desktop focus marks any key still held as released, so Alt no
    // longer reads as down (a negative state means down).
    backend_window_focused(a, false);
    backend_window_focused(a, true);
    g_events.clear();
    // Q after the refocus is plain typing, giving one key-down and one character, with no Alt
    // combination.
    backend_input(a, WM_KEYDOWN, 'Q', 1);
    backend_input(a, WM_CHAR, 'q', 1);
    PumpWaitingMessages();
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    ASSERT_EQ(only(WM_CHAR).size(), 1u);  // typing, not an Alt command
    EXPECT_EQ(only(WM_KEYDOWN).size(), 1u);
}

}  // namespace
