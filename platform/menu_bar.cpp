// The menu bar in a window's top strip: drawn by us, its clicks and the
// window's keys lead into menu mode.
#include "platform/menu_bar.h"
#include "platform/menu_draw.h"
#include "platform/menu_popup.h"
#include "platform/menu_tracking.h"
#include "platform/menu_view.h"

#include <map>

namespace {

// One instance, g_strip, serves every window that holds a bar; SetWindowNonClientTop installs it
// as the handler of the strip. It paints the bar, sends pointer messages in the strip on to
// menu_bar_mouse, and gives key messages to menu_pretranslate. Hover state is kept per window,
// keyed by HWND.
class MenuBarStrip : public NonClientHandler {
public:
    void paint_strip(HWND hwnd, HDC hdc, const RECT& strip) override {
        Menu* bar = menu_from_handle(GetMenu(hwnd));
        if (!bar) return;
        const MenuTracking& t = menu_tracking();
        // While menu mode runs on this window, the highlight follows the tracked bar item instead
        // of the pointer. The item shows its open face only while at least one popup level is
        // showing. Mnemonics are underlined only when tracking is driven by the keyboard.
        const bool tracking_here = t.active && t.owner == hwnd;
        const int hot = tracking_here ? t.bar_item : hover_item(hwnd);
        const bool open = tracking_here && !t.levels.empty();
        paint_menu_bar(hdc, *bar, layout_menu_bar(*bar, rect_width(strip)), strip, hot, open,
                       tracking_here && t.keyboard);
    }

    void strip_mouse(HWND hwnd, UINT msg, WPARAM wp, int x, int y) override {
        (void)wp;
        POINT p;
        p.x = x;
        p.y = y;
        // Leaving the strip only clears the hover and returns early, so it never reaches
        // menu_bar_mouse or moves an active menu mode.
        if (msg == WM_MOUSELEAVE) {
            set_hover(hwnd, -1);
            return;
        }
        // The hover is updated before the message goes on, because menu_bar_mouse may start menu
        // mode, after which paint_strip uses the tracked item instead.
        if (msg == WM_MOUSEMOVE) set_hover(hwnd, menu_bar_item_at(menu_bar_layout(hwnd), p));
        menu_bar_mouse(hwnd, msg, p);
    }

    bool pretranslate_key(HWND hwnd, const MSG& msg) override {
        (void)hwnd;
        return menu_pretranslate(&msg);
    }

    void forget(HWND hwnd) { hover_.erase(hwnd); }
    void reset() { hover_.clear(); }

private:
    int hover_item(HWND hwnd) const {
        auto it = hover_.find(hwnd);
        return it == hover_.end() ? -1 : it->second;
    }
    void set_hover(HWND hwnd, int item) {
        // A move within the same item changes nothing and repaints nothing.
        if (hover_item(hwnd) == item) return;
        hover_[hwnd] = item;
        RedrawNonClient(hwnd);
    }

    // A window with no entry reads as -1; forget drops the entry when the window loses its bar.
    std::map<HWND, int> hover_;  // the bar item under the pointer, for hover feedback
};

MenuBarStrip g_strip;

}  // namespace

// The strip spans the whole window width, from the window's top edge down by its current
// non-client top height, so it is empty when the window has no strip.
RECT menu_bar_screen_rect(HWND owner) {
    RECT window;
    GetWindowRect(owner, &window);
    RECT r;
    r.left = window.left;
    r.top = window.top;
    r.right = window.right;
    r.bottom = window.top + GetWindowNonClientTop(owner);
    return r;
}

MenuBarLayout menu_bar_layout(HWND owner) {
    Menu* bar = menu_from_handle(GetMenu(owner));
    RECT client;
    GetClientRect(owner, &client);
    // Without a bar this is an empty layout of height 0, so menu_bar_item_at finds no item in it.
    return bar ? layout_menu_bar(*bar, rect_width(client)) : MenuBarLayout();
}

void menu_bar_redraw(HWND owner) { RedrawNonClient(owner); }

void menu_bar_mouse(HWND owner, UINT msg, POINT in_strip) {
    // Tracking works in screen coordinates, so the strip point is offset by the strip's screen
    // origin. Outside menu mode, only a left button press on an item does anything: it starts
    // tracking at that item.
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

// The window grows or shrinks by the strip, so its client area keeps the
// size it was made with (a dialog's controls keep their room).
void resize_for_strip(HWND owner, int old_strip, int new_strip) {
    // For example, a window 300 high that gains a 20-pixel strip becomes 320 high, and its client
    // area keeps its height.
    if (old_strip == new_strip) return;
    RECT r;
    GetWindowRect(owner, &r);
    SetWindowPos(owner, nullptr, 0, 0, rect_width(r), rect_height(r) + new_strip - old_strip,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void menu_view_changed(HWND owner) {
    if (IsWindow(owner)) {
        const int old_strip = GetWindowNonClientTop(owner);
        // The order of steps differs by case so the client area keeps its size both times. When a
        // bar comes, the window grows before the strip is set. When the bar goes, the strip is
        // cleared first and then the window shrinks. Tracking is told about the change even when
        // the window is gone.
        if (GetMenu(owner)) {
            // The strip is ours as long as the window holds a bar.
            const int strip = menu_bar_height();
            resize_for_strip(owner, old_strip, strip);
            SetWindowNonClientTop(owner, strip, &g_strip);
        } else if (old_strip > 0) {
            SetWindowNonClientTop(owner, 0, nullptr);
            resize_for_strip(owner, old_strip, 0);
            g_strip.forget(owner);
        }
    }
    menu_tracking_menus_changed();
}

void menu_view_reset() {
    menu_tracking_reset();
    g_strip.reset();
}
