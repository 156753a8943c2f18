// Popup windows of menu mode, and where a window's bar is on the screen.
#include "platform/menu_popup.h"

#include "platform/backend.h"
#include "platform/menu_tracking.h"
#include "platform/menu_view.h"
#include "platform/window_internal.h"

namespace {

constexpr UINT kAutoscrollTimer = 1;
constexpr UINT kAutoscrollPeriodMs = 60;

size_t level_of(HWND popup) { return reinterpret_cast<uintptr_t>(GetWindowUserData(popup)); }

POINT popup_point_to_screen(HWND popup, LPARAM lp) {
    const MenuTracking& t = menu_tracking();
    const size_t level = level_of(popup);
    POINT p;
    p.x = GET_X_LPARAM(lp);
    p.y = GET_Y_LPARAM(lp);
    if (level < t.levels.size()) {
        p.x += t.levels[level].rect.left;
        p.y += t.levels[level].rect.top;
    }
    return p;
}

void paint_popup(HWND popup) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(popup, &ps);
    const MenuTracking& t = menu_tracking();
    const size_t level = level_of(popup);
    if (dc && level < t.levels.size()) {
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

LRESULT popup_proc(HWND popup, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: paint_popup(popup); return 0;
    case WM_MOUSEMOVE: menu_track_mouse_move(popup_point_to_screen(popup, lp)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: menu_track_mouse_down(popup_point_to_screen(popup, lp)); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: menu_track_mouse_up(popup_point_to_screen(popup, lp)); return 0;
    case WM_MOUSEWHEEL:
        menu_track_wheel(popup_point_to_screen(popup, lp), static_cast<int16_t>((wp >> 16) & 0xFFFF) / 120);
        return 0;
    case WM_TIMER:
        if (wp == kAutoscrollTimer) menu_track_scroll_step(level_of(popup));
        return 0;
    default: return DefWindowProc(popup, msg, wp, lp);
    }
}

}  // namespace

HWND menu_popup_window_open(size_t level, const RECT& r) {
    WindowDesc d;
    d.proc = popup_proc;
    d.mode = WindowMode::Windowed;
    d.x = r.left;
    d.y = r.top;
    d.width = rect_width(r);
    d.height = rect_height(r);
    d.user_data = reinterpret_cast<void*>(static_cast<uintptr_t>(level));
    return CreateWindowFromDesc(d);
}

void menu_popup_window_close(HWND popup) { DestroyWindow(popup); }

void menu_popup_window_place(HWND popup, const RECT& r) {
    (void)popup;
    (void)r;
}

void menu_popup_window_redraw(HWND popup) { InvalidateRect(popup, nullptr, 0); }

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

RECT menu_bar_screen_rect(HWND owner) {
    RECT client;
    GetClientRect(owner, &client);
    POINT origin;
    origin = menu_client_to_screen(owner, origin);
    RECT r;
    r.left = origin.x;
    r.right = origin.x + rect_width(client);
    r.bottom = origin.y;
    r.top = origin.y - menu_bar_height();
    return r;
}

POINT menu_client_to_screen(HWND hwnd, POINT p) {
    const POINT o = window_origin_in_surface(hwnd);
    p.x += o.x;
    p.y += o.y;
    return p;
}

MenuBarLayout menu_bar_layout(HWND owner) {
    Menu* bar = menu_from_handle(GetMenu(owner));
    RECT client;
    GetClientRect(owner, &client);
    return bar ? layout_menu_bar(*bar, rect_width(client)) : MenuBarLayout();
}

void menu_bar_redraw(HWND owner) { (void)owner; }

void menu_bar_mouse(HWND owner, UINT msg, POINT in_strip) {
    const RECT strip = menu_bar_screen_rect(owner);
    POINT screen;
    screen.x = strip.left + in_strip.x;
    screen.y = strip.top + in_strip.y;
    if (!menu_tracking_active()) {
        if (msg != WM_LBUTTONDOWN) return;
        const int item = menu_bar_item_at(menu_bar_layout(owner), in_strip);
        if (item >= 0) menu_track_bar(owner, item, true, false);
        return;
    }
    switch (msg) {
    case WM_MOUSEMOVE: menu_track_mouse_move(screen); break;
    case WM_LBUTTONDOWN: menu_track_mouse_down(screen); break;
    case WM_LBUTTONUP: menu_track_mouse_up(screen); break;
    default: break;
    }
}

void menu_view_changed(HWND owner) {
    menu_bar_redraw(owner);
    menu_tracking_menus_changed();
}

void menu_view_reset() { menu_tracking_reset(); }
