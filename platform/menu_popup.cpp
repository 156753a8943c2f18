// Popup windows of menu mode, and the hidden window that holds the mouse
// for menu mode.
#include "platform/menu_popup.h"

#include "platform/backend.h"
#include "platform/menu_tracking.h"

namespace {

constexpr UINT kAutoscrollTimer = 1;
constexpr UINT kAutoscrollPeriodMs = 60;
// Menus close when their window stops being the active one (the user went to
// another program); the first popup looks now and then.
constexpr UINT kWatchTimer = 2;
constexpr UINT kWatchPeriodMs = 250;
constexpr UINT kRelayoutMessage = WM_USER;

size_t level_of(HWND popup) { return reinterpret_cast<uintptr_t>(GetWindowUserData(popup)); }

POINT to_screen(HWND popup, LPARAM lp) {
    POINT p;
    p.x = GET_X_LPARAM(lp);
    p.y = GET_Y_LPARAM(lp);
    ClientToScreen(popup, &p);
    return p;
}

void paint_popup(HWND popup) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(popup, &ps);
    const MenuTracking& t = menu_tracking();
    const size_t level = level_of(popup);
    if (dc && level < t.levels.size() && t.levels[level].window == popup) {
        const MenuLevel& l = t.levels[level];
        if (Menu* menu = menu_from_handle(l.menu)) {
            MenuPopupPaint state;
            state.selected = l.selected;
            state.scroll = l.scroll;
            state.show_mnemonics = t.keyboard;
            paint_menu_popup(dc, *menu, l.layout, state);
        }
    }
    EndPaint(popup, &ps);
}

// The pointer, in menu mode: every mouse message comes to the holder (it has
// the capture) and goes on in screen coordinates.
bool pointer_to_menu_mode(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEMOVE: menu_track_mouse_move(to_screen(hwnd, lp)); return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: menu_track_mouse_down(to_screen(hwnd, lp)); return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: menu_track_mouse_up(to_screen(hwnd, lp)); return true;
    case WM_MOUSEWHEEL: menu_track_wheel(to_screen(hwnd, lp), static_cast<int16_t>(HIWORD(wp)) / 120); return true;
    default: return false;
    }
}

LRESULT popup_proc(HWND popup, UINT msg, WPARAM wp, LPARAM lp) {
    if (pointer_to_menu_mode(popup, msg, wp, lp)) return 0;
    switch (msg) {
    case WM_PAINT: paint_popup(popup); return 0;
    case WM_TIMER:
        if (wp == kAutoscrollTimer) menu_track_scroll_step(level_of(popup));
        return 0;
    case kRelayoutMessage: menu_tracking_relayout(); return 0;
    default: return DefWindowProc(popup, msg, wp, lp);
    }
}

LRESULT holder_proc(HWND holder, UINT msg, WPARAM wp, LPARAM lp) {
    if (pointer_to_menu_mode(holder, msg, wp, lp)) return 0;
    switch (msg) {
    case WM_TIMER:
        if (wp == kWatchTimer) menu_track_check_owner_active();
        return 0;
    case WM_CAPTURECHANGED: menu_track_capture_lost(holder); return 0;
    default: return DefWindowProc(holder, msg, wp, lp);
    }
}

}  // namespace

HWND menu_popup_window_open(size_t level, const RECT& r) {
    WindowDesc d;
    d.proc = popup_proc;
    d.mode = WindowMode::Popup;
    d.owner = menu_tracking().owner;
    // Not shown by the desktop, but tools that list windows name it.
    d.title = GetWindowText(d.owner) + " menu";
    d.x = r.left;
    d.y = r.top;
    d.width = rect_width(r);
    d.height = rect_height(r);
    d.user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(level));
    return CreateWindowFromDesc(d);
}

void menu_popup_window_close(HWND popup) { DestroyWindow(popup); }

HWND menu_mode_window_open(HWND owner) {
    WindowDesc d;
    d.proc = holder_proc;
    d.mode = WindowMode::Popup;
    d.owner = owner;
    d.style = 0;  // never shown
    d.width = 1;
    d.height = 1;
    HWND holder = CreateWindowFromDesc(d);
    if (holder) SetTimer(holder, kWatchTimer, kWatchPeriodMs);
    return holder;
}

void menu_mode_window_close(HWND holder) {
    // Going away on purpose: its loss of the capture ends nothing.
    SetWindowProc(holder, DefWindowProc);
    DestroyWindow(holder);
}

void menu_popup_window_place(HWND popup, const RECT& r) {
    MoveWindow(popup, r.left, r.top, rect_width(r), rect_height(r), 1);
}

void menu_popup_window_redraw(HWND popup) { InvalidateRect(popup, nullptr, 0); }

void menu_popup_window_request_relayout(HWND popup) { PostMessage(popup, kRelayoutMessage, 0, 0); }

void menu_popup_window_autoscroll(HWND popup, bool on) {
    if (on) SetTimer(popup, kAutoscrollTimer, kAutoscrollPeriodMs);
    else KillTimer(popup, kAutoscrollTimer);
}

RECT menu_screen_area() {
    RECT r;
    int w = 1024, h = 768;
    if (Backend* b = current_backend()) b->screen_size(&w, &h);
    r.right = w;
    r.bottom = h;
    return r;
}
