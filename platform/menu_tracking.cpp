// Menu mode: keys and the pointer move through the bar and its popups;
// choosing an item ends the mode and posts the command to the owner.
#include "platform/menu_tracking.h"

#include "platform/menu_bar.h"
#include "platform/menu_look.h"
#include "platform/menu_popup.h"
#include "platform/menu_view.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The one state of menu mode: the owner, its bar, the highlighted bar item and the open popups as
// levels (level 0 hangs from the bar, each deeper one from an item of the level above).
// menu_track_bar and menu_track_end replace it whole with a fresh MenuTracking, so no field
// outlives a session.
MenuTracking g_track;

// A popup below a bar item has no other side to go to.
constexpr int kNoAlternative = -(1 << 30);

// Half-open: a point on the right or bottom edge is outside, so two rectangles that share an edge
// never both contain it.
bool rect_contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

Menu* bar_menu() { return menu_from_handle(g_track.bar); }

// nullptr for a level past the end or for a handle that is no longer a live menu; callers check
// before use.
Menu* level_menu(size_t level) {
    return level < g_track.levels.size() ? menu_from_handle(g_track.levels[level].menu) : nullptr;
}

// nullptr for a null menu or an index outside its items, so callers may pass -1 for no selection.
const MenuItem* item_of(Menu* menu, int index) {
    if (!menu || index < 0 || static_cast<size_t>(index) >= menu->items.size()) return nullptr;
    return &menu->items[static_cast<size_t>(index)];
}

// The next item the keyboard can land on, going `step` (+1 or -1) from
// `from`, wrapping; -1 when there is none.
int next_selectable(const Menu& menu, int from, int step) {
    // Separators are skipped but disabled items are not, matching selectable(). With n = 5, from =
    // -1 and step = +1 the first try is (-1 + 1 + 5) % 5 = 0. With from = 0 and step = -1 it is (0
    // - 1 + 5) % 5 = 4. The loop makes n tries, so `from` itself is tried last and is returned
    // when it is the only selectable item.
    const int n = static_cast<int>(menu.items.size());
    if (n == 0) return -1;
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        i = (i + step + n) % n;
        if (i < 0) i = n - 1;
        if (menu.items[static_cast<size_t>(i)].selectable()) return i;
    }
    return -1;
}

// Starting at -1 makes the first try index 0; starting at 0 going back makes it index n - 1.
int first_selectable(const Menu& menu) { return next_selectable(menu, -1, 1); }
int last_selectable(const Menu& menu) { return next_selectable(menu, 0, -1); }

void redraw_bar() {
    if (g_track.owner) menu_bar_redraw(g_track.owner);
}

void redraw_level(size_t level) {
    if (level < g_track.levels.size() && g_track.levels[level].window)
        menu_popup_window_redraw(g_track.levels[level].window);
}

// Closes the deepest level first. Each level is popped before its window is destroyed, so levels
// never holds a window already closed. The relayout request was posted to the first popup's
// window, so closing level 0 drops it; otherwise relayout_pending would stay set and
// menu_tracking_menus_changed would never post another.
void close_levels_from(size_t level) {
    if (level == 0) g_track.relayout_pending = false;  // its request goes with the first popup
    while (g_track.levels.size() > level) {
        HWND w = g_track.levels.back().window;
        g_track.levels.pop_back();
        if (w) menu_popup_window_close(w);
    }
}

// Keeps a popup on the screen: pushed left or up when it would leave it, and
// no taller than the screen (it scrolls then).
RECT fit_on_screen(RECT r, int alternative_left) {
    // The size stays the same; only the position moves. Example: on a 1024-wide screen a 200-wide
    // submenu at left 900 ends at 1100. With its parent item at left 700 the alternative is 700 +
    // 2 - 200 = 502, so it flips to the parent's left side. A bar popup has kNoAlternative, so it
    // moves to 1024 - 200 = 824. The top clamp runs last, so a popup taller than the screen starts
    // at its top.
    const RECT screen = menu_screen_area();
    const int w = rect_width(r);
    const int h = rect_height(r);
    if (r.right > screen.right) {
        r.left = alternative_left >= screen.left ? alternative_left : screen.right - w;
        r.right = r.left + w;
    }
    if (r.left < screen.left) {
        r.left = screen.left;
        r.right = r.left + w;
    }
    if (r.bottom > screen.bottom) {
        r.top = screen.bottom - h;
        r.bottom = r.top + h;
    }
    if (r.top < screen.top) {
        r.top = screen.top;
        r.bottom = r.top + h;
    }
    return r;
}

// A popup under the bar that does not fit below it scrolls there rather
// than covering the bar, unless that leaves it less than half the screen.
int popup_height_limit(const RECT& anchor, bool below) {
    // Example on a 768-high screen: a bar ending at y = 60 leaves 708 >= 384, so the popup is
    // capped at 708 and scrolls below the bar. A bar ending at 500 leaves 268, so the cap is 768
    // and fit_on_screen pushes the popup up over the bar. Submenus beside an item always get the
    // full height.
    const RECT screen = menu_screen_area();
    const int below_bar = screen.bottom - anchor.bottom;
    if (below && below_bar >= rect_height(screen) / 2) return below_bar;
    return rect_height(screen);
}

// Tells the owner a popup is about to open; false when the owner took the
// menu away meanwhile.
bool init_popup(HMENU popup, int index, bool system) {
    // The low word carries the item index and the high word the system flag. The message is sent,
    // so the owner runs before the popup opens and may end menu mode or destroy the menu; both are
    // checked afterwards.
    const LPARAM lp = MAKELPARAM(index, system ? 1 : 0);
    SendMessage(g_track.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), lp);
    return g_track.active && menu_from_handle(popup) != nullptr;
}

// Skips the redraw when nothing changes. Any change, including -1 for no selection, first scrolls
// the level so the item is visible.
void select_in_level(size_t level, int item) {
    MenuLevel& l = g_track.levels[level];
    if (l.selected == item) return;
    l.selected = item;
    l.scroll = menu_popup_scroll_to_show(l.layout, item, l.scroll);
    redraw_level(level);
}

// Opens popup `popup` as a new level at `anchor` (the rectangle of the item
// that opens it, on the screen): below a bar item, right of a popup item.
void open_level(HMENU popup, int parent_item, const RECT& anchor, bool below, bool select_first) {
    // Read before init_popup; the menu is looked up again after it, because the owner's handler
    // may have changed or destroyed it.
    const bool system = menu_from_handle(popup) && menu_from_handle(popup)->is_system;
    if (!init_popup(popup, parent_item, system)) return;
    Menu* menu = menu_from_handle(popup);
    MenuLevel level;
    level.menu = popup;
    level.parent_item = parent_item;
    level.height_limit = popup_height_limit(anchor, below);
    level.layout = layout_menu_popup(*menu, level.height_limit);
    RECT r;
    int alternative_left;
    if (below) {
        r.left = anchor.left;
        r.top = anchor.bottom;
        alternative_left = kNoAlternative;
    } else {
        // A submenu overlaps its parent by 2 pixels and is raised by popup_padding + 1. The
        // alternative mirrors this on the left side: with anchor.left 300 and width 180 it is 122,
        // so the right edge lands at 302.
        const int pad = menu_look().popup_padding + 1;
        r.left = anchor.right - 2;
        r.top = anchor.top - pad;
        alternative_left = anchor.left + 2 - level.layout.width;
    }
    r.right = r.left + level.layout.width;
    r.bottom = r.top + level.layout.height;
    level.rect = fit_on_screen(r, alternative_left);
    // Only keyboard openings preselect; a popup opened by the pointer starts with no selection.
    if (select_first) level.selected = first_selectable(*menu);
    g_track.levels.push_back(level);
    // The window is created after push_back so the level index it carries as user data matches its
    // slot; paint_popup uses that index to find the level.
    const size_t index = g_track.levels.size() - 1;
    g_track.levels[index].window = menu_popup_window_open(index, g_track.levels[index].rect);
    // A failed window ends the whole mode, not just this level.
    if (!g_track.levels[index].window) {
        // Invisible menus would only puzzle: say why and leave menu mode.
        std::fprintf(stderr, "menu: a popup cannot be shown: %s\n", window_creation_error().c_str());
        menu_track_end();
    }
}

// The bar layout is relative to the strip, so each edge is moved by the strip's screen origin.
RECT bar_item_screen_rect(int item) {
    const MenuBarLayout layout = menu_bar_layout(g_track.owner);
    const RECT strip = menu_bar_screen_rect(g_track.owner);
    RECT r;
    if (item >= 0 && static_cast<size_t>(item) < layout.items.size()) r = layout.items[static_cast<size_t>(item)];
    r.left += strip.left;
    r.right += strip.left;
    r.top += strip.top;
    r.bottom += strip.top;
    return r;
}

// Example: a scrolling popup with arrow_height 14, popup_padding 4 and scroll 40 gives dy = 14 - 4
// - 40 = -30, so each item's screen rectangle is 30 pixels above its layout place.
RECT item_screen_rect(size_t level, int item) {
    const MenuLevel& l = g_track.levels[level];
    // Items added since the last layout have no place yet: use the popup's.
    if (item < 0 || static_cast<size_t>(item) >= l.layout.items.size()) return l.rect;
    RECT r = l.layout.items[static_cast<size_t>(item)];
    const int dy = (l.layout.scrolls ? l.layout.arrow_height - menu_look().popup_padding : 0) - l.scroll;
    r.left += l.rect.left;
    r.right += l.rect.left;
    r.top += l.rect.top + dy;
    r.bottom += l.rect.top + dy;
    return r;
}

// The owner is saved first because menu_track_end resets g_track. The command is posted after the
// mode ended and WM_EXITMENULOOP was sent, so the owner handles it outside menu mode.
void finish_with_command(UINT id, bool system) {
    HWND owner = g_track.owner;
    menu_track_end();
    PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
}

// Acts on an item as Enter or a click does: opens its popup or chooses it.
void activate_item(size_t level, int index, bool select_first) {
    Menu* menu = level_menu(level);
    const MenuItem* item = item_of(menu, index);
    if (!item || item->separator() || item->disabled()) return;
    select_in_level(level, index);
    if (item->has_popup()) {
        // When this item's submenu is already the next level it stays open with its deeper levels;
        // nothing is reopened.
        if (level + 1 < g_track.levels.size() && g_track.levels[level + 1].parent_item == index) return;
        close_levels_from(level + 1);
        open_level(item->popup, index, item_screen_rect(level, index), false, select_first);
        return;
    }
    finish_with_command(item->id, menu->is_system);
}

// Highlights a bar item; with open, its popup (or leaves the bar alone
// when the item has none).
void switch_bar_item(int item, bool open, bool select_first) {
    // Every popup closes first, even when the same item is chosen again.
    close_levels_from(0);
    g_track.bar_item = item;
    redraw_bar();
    const MenuItem* it = item_of(bar_menu(), item);
    if (open && it && it->has_popup() && !it->disabled())
        open_level(it->popup, item, bar_item_screen_rect(item), true, select_first);
    // Drawn again after open_level, because init_popup can refuse the popup and the bar must show
    // the real outcome.
    redraw_bar();
}

// A bar item without a popup is a command right away, always sent as WM_COMMAND.
void activate_bar_item(int item) {
    const MenuItem* it = item_of(bar_menu(), item);
    if (!it || it->disabled() || it->separator()) return;
    if (it->has_popup()) switch_bar_item(item, true, true);
    else finish_with_command(it->id, false);
}

// With a popup open, the arrows go from open menu to open menu; with none, only the highlight
// moves. The move wraps at both ends.
void move_bar(int step) {
    Menu* bar = bar_menu();
    if (!bar) return;
    const int next = next_selectable(*bar, g_track.bar_item, step);
    if (next < 0) return;
    switch_bar_item(next, !g_track.levels.empty(), true);
}

void key_escape() {
    // Example: with levels {0, 1} only level 1 closes. With only level 0 under a bar, it closes
    // and the bar item stays highlighted in keyboard mode. With no levels, or with a popup that
    // has no bar, menu mode ends.
    if (g_track.levels.size() > 1 || (g_track.levels.size() == 1 && g_track.bar)) {
        close_levels_from(g_track.levels.size() - 1);
        if (g_track.levels.empty()) g_track.keyboard = true;
        redraw_bar();
        return;
    }
    menu_track_end();
}

void key_left() {
    // Left first closes a submenu, and only at level 0 moves along the bar.
    if (g_track.levels.size() > 1) {
        close_levels_from(g_track.levels.size() - 1);
        return;
    }
    move_bar(-1);
}

// Right opens the selected item's submenu when it has one; otherwise it moves to the next bar
// item.
void key_right() {
    if (!g_track.levels.empty()) {
        const size_t deepest = g_track.levels.size() - 1;
        const MenuItem* item = item_of(level_menu(deepest), g_track.levels[deepest].selected);
        if (item && item->has_popup() && !item->disabled()) {
            activate_item(deepest, g_track.levels[deepest].selected, true);
            return;
        }
    }
    move_bar(1);
}

void key_vertical(int step) {
    // On the bar with nothing open, Up and Down open the item's popup; Up then selects its last
    // line instead of its first.
    if (g_track.levels.empty()) {
        const MenuItem* it = item_of(bar_menu(), g_track.bar_item);
        if (it && it->has_popup()) {
            switch_bar_item(g_track.bar_item, true, true);
            if (step < 0 && !g_track.levels.empty())
                if (Menu* m = level_menu(0)) select_in_level(0, last_selectable(*m));
        }
        return;
    }
    const size_t deepest = g_track.levels.size() - 1;
    Menu* menu = level_menu(deepest);
    if (!menu) return;
    int from = g_track.levels[deepest].selected;
    // From -1 going up, next_selectable would start at n - 2 and skip the last item; starting from
    // 0 makes the first try n - 1.
    if (from < 0 && step < 0) from = 0;
    select_in_level(deepest, next_selectable(*menu, from, step));
}

void key_return() {
    if (g_track.levels.empty()) {
        activate_bar_item(g_track.bar_item);
        return;
    }
    const size_t deepest = g_track.levels.size() - 1;
    activate_item(deepest, g_track.levels[deepest].selected, true);
}

// Where a screen point lies in menu mode.
struct Hit {
    // Deepest level containing the point.
    int level = -1;  // popup level, or -1
    bool on_bar = false;
    int item = -1;
    // Nonzero over a scroll arrow; its sign is the direction menu_track_scroll_step adds to the
    // scroll, so negative scrolls up.
    int arrow = 0;
};

Hit hit_test(POINT p) {
    Hit hit;
    // Searches deepest first because submenus overlap their parents. The bar is tested only when
    // no popup contains the point.
    for (size_t i = g_track.levels.size(); i-- > 0;) {
        const MenuLevel& l = g_track.levels[i];
        if (!rect_contains(l.rect, p)) continue;
        POINT local;
        local.x = p.x - l.rect.left;
        local.y = p.y - l.rect.top;
        hit.level = static_cast<int>(i);
        hit.arrow = menu_popup_arrow_at(l.layout, local);
        hit.item = menu_popup_item_at(l.layout, l.scroll, local);
        return hit;
    }
    if (g_track.bar && g_track.owner) {
        const RECT strip = menu_bar_screen_rect(g_track.owner);
        if (rect_contains(strip, p)) {
            POINT local;
            local.x = p.x - strip.left;
            local.y = p.y - strip.top;
            hit.on_bar = true;
            hit.item = menu_bar_item_at(menu_bar_layout(g_track.owner), local);
        }
    }
    return hit;
}

void hover_level(size_t level, int item) {
    const MenuItem* it = item_of(level_menu(level), item);
    // A separator counts as no item, so the selection clears over it.
    if (it && it->separator()) item = -1, it = nullptr;
    // A submenu already open from this item is kept; any other deeper levels close, and an enabled
    // popup item opens its submenu at once, with no selection.
    const bool child_open_here = level + 1 < g_track.levels.size() && g_track.levels[level + 1].parent_item == item;
    if (!child_open_here) close_levels_from(level + 1);
    select_in_level(level, item);
    if (it && it->has_popup() && !it->disabled() && !child_open_here)
        open_level(it->popup, item, item_screen_rect(level, item), false, false);
}

void update_autoscroll(const Hit& hit) {
    for (size_t i = 0; i < g_track.levels.size(); ++i) {
        // At most one timer runs: the level under a scroll arrow. Every other level's timer is
        // stopped on each move.
        const bool on = hit.level == static_cast<int>(i) && hit.arrow != 0;
        if (g_track.levels[i].window) menu_popup_window_autoscroll(g_track.levels[i].window, on);
    }
}

bool is_bar_popup_open(int item) { return !g_track.levels.empty() && g_track.levels[0].parent_item == item; }

}  // namespace

const MenuTracking& menu_tracking() { return g_track; }
bool menu_tracking_active() { return g_track.active; }

int menu_bar_item_for_mnemonic(HMENU handle, uint32_t ch) {
    Menu* bar = menu_from_handle(handle);
    // Only ASCII is looked up, lower-cased like menu_item_mnemonic's result. The first matching
    // item wins, disabled or not.
    if (!bar || ch == 0 || ch > 0x7F) return -1;
    const char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    for (size_t i = 0; i < bar->items.size(); ++i) {
        const MenuItem& item = bar->items[i];
        if (!item.separator() && menu_item_mnemonic(item.text) == c) return static_cast<int>(i);
    }
    return -1;
}

void menu_track_bar(HWND owner, int item, bool open_popup, bool by_keyboard) {
    HMENU bar = GetMenu(owner);
    Menu* menu = menu_from_handle(bar);
    if (!menu) return;
    // A bar of another window ends the current session first.
    if (g_track.active && g_track.owner != owner) menu_track_end();
    if (!g_track.active) {
        g_track = MenuTracking();
        g_track.active = true;
        g_track.owner = owner;
        g_track.bar = bar;
        // Sent before the capture is taken; the owner may end the mode in its handler, which is
        // checked next.
        SendMessage(owner, WM_ENTERMENULOOP, 0, 0);
        if (!g_track.active) return;
        // The pointer belongs to menu mode wherever it goes.
        g_track.mouse_holder = menu_mode_window_open(owner);
        SetCapture(g_track.mouse_holder);
    }
    g_track.keyboard = by_keyboard;
    // -1 means the first selectable item; a bar with none ends the mode at once. by_keyboard also
    // decides whether the popup preselects its first line.
    if (item < 0) item = first_selectable(*menu);
    if (item < 0) {
        menu_track_end();
        return;
    }
    switch_bar_item(item, open_popup, by_keyboard);
}

void menu_track_end() {
    if (!g_track.active) return;
    HWND owner = g_track.owner;
    close_levels_from(0);
    // Cleared before the holder closes, and bar_item is set to -1 before the redraw so the bar
    // draws with no highlight. WM_EXITMENULOOP is sent last, once the state is reset; IsWindow
    // guards an owner destroyed meanwhile.
    g_track.active = false;
    if (g_track.mouse_holder) menu_mode_window_close(g_track.mouse_holder);
    g_track.bar_item = -1;
    if (owner) menu_bar_redraw(owner);
    g_track = MenuTracking();
    if (IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, 0, 0);
}

void menu_track_key(UINT vk) {
    if (!g_track.active) return;
    // Any key puts the menus in keyboard mode, which makes the popups show their mnemonics.
    g_track.keyboard = true;
    switch (vk) {
    case VK_ESCAPE: key_escape(); break;
    case VK_MENU:
    case VK_F10: menu_track_end(); break;
    case VK_LEFT: key_left(); break;
    case VK_RIGHT: key_right(); break;
    case VK_UP: key_vertical(-1); break;
    case VK_DOWN: key_vertical(1); break;
    case VK_HOME:
    case VK_END:
        if (!g_track.levels.empty()) {
            const size_t deepest = g_track.levels.size() - 1;
            if (Menu* m = level_menu(deepest))
                select_in_level(deepest, vk == VK_HOME ? first_selectable(*m) : last_selectable(*m));
        }
        break;
    case VK_RETURN: key_return(); break;
    default: break;
    }
    if (g_track.active) redraw_bar();
}

void menu_track_mnemonic(uint32_t ch) {
    if (!g_track.active || ch == 0 || ch > 0x7F) return;
    g_track.keyboard = true;
    const char c = static_cast<char>(std::tolower(static_cast<int>(ch)));
    // On the bar, a mnemonic acts like Return on that item.
    if (g_track.levels.empty()) {
        const int item = menu_bar_item_for_mnemonic(g_track.bar, ch);
        if (item >= 0) activate_bar_item(item);
        return;
    }
    const size_t deepest = g_track.levels.size() - 1;
    Menu* menu = level_menu(deepest);
    if (!menu) return;
    std::vector<int> matches;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!item.separator() && menu_item_mnemonic(item.text) == c) matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) return;
    if (matches.size() == 1) {
        select_in_level(deepest, matches[0]);
        activate_item(deepest, matches[0], true);
        return;
    }
    // Several items share the letter: each press moves to the next of them.
    const int current = g_track.levels[deepest].selected;
    // Matches are in ascending order. Example: matches {2, 5, 9} with 5 selected go to 9; with 9
    // they wrap to 2; with -1 they go to 2.
    auto next = std::upper_bound(matches.begin(), matches.end(), current);
    select_in_level(deepest, next == matches.end() ? matches[0] : *next);
}

void menu_track_mouse_move(POINT p) {
    if (!g_track.active) return;
    const Hit hit = hit_test(p);
    // Stored for menu_track_scroll_step. Over an arrow no hover happens, so the selection stays as
    // it was.
    g_track.arrow_level = hit.arrow != 0 ? hit.level : -1;
    g_track.arrow = hit.arrow;
    update_autoscroll(hit);
    if (hit.level >= 0) {
        if (hit.arrow == 0) hover_level(static_cast<size_t>(hit.level), hit.item);
        return;
    }
    // Moving along the bar changes the item only when it differs and is no separator; it opens a
    // popup only while one is open already.
    if (hit.on_bar && hit.item >= 0 && hit.item != g_track.bar_item) {
        const MenuItem* it = item_of(bar_menu(), hit.item);
        if (!it || it->separator()) return;
        // While a menu is open, pointing at another bar item opens that one.
        switch_bar_item(hit.item, !g_track.levels.empty(), false);
    }
}

// A press outside the bar and every popup ends menu mode.
void menu_track_mouse_down(POINT p) {
    if (!g_track.active) return;
    const Hit hit = hit_test(p);
    if (hit.level >= 0) {
        if (hit.arrow == 0) hover_level(static_cast<size_t>(hit.level), hit.item);
        return;
    }
    if (hit.on_bar && hit.item >= 0) {
        // A click on the item whose menu is open closes it.
        if (hit.item == g_track.bar_item && is_bar_popup_open(hit.item)) {
            menu_track_end();
            return;
        }
        g_track.keyboard = false;
        switch_bar_item(hit.item, true, false);
        return;
    }
    menu_track_end();
}

void menu_track_mouse_up(POINT p) {
    if (!g_track.active) return;
    const Hit hit = hit_test(p);
    // A release on an item chooses it, so press, drag and release works. A release on a scroll
    // arrow does nothing.
    if (hit.level >= 0 && hit.item >= 0 && hit.arrow == 0) {
        activate_item(static_cast<size_t>(hit.level), hit.item, false);
        return;
    }
    // On the bar, only the highlighted item counts, and only when it has no popup and is enabled.
    if (hit.on_bar && hit.item >= 0 && hit.item == g_track.bar_item) {
        const MenuItem* it = item_of(bar_menu(), hit.item);
        if (it && !it->has_popup() && !it->disabled() && !it->separator()) finish_with_command(it->id, false);
    }
}

void menu_track_wheel(POINT p, int notches) {
    if (!g_track.active) return;
    const Hit hit = hit_test(p);
    if (hit.level < 0) return;
    MenuLevel& l = g_track.levels[static_cast<size_t>(hit.level)];
    // One notch moves three item heights, using the first item's height or 20 when there are none.
    // Example: with items 22 high, one notch forward subtracts 66, clamped to 0 and the level's
    // maximum scroll. The wheel over the bar is ignored.
    const int step = l.layout.items.empty() ? 20 : rect_height(l.layout.items.front());
    l.scroll = std::clamp(l.scroll - notches * 3 * step, 0, menu_popup_max_scroll(l.layout));
    redraw_level(static_cast<size_t>(hit.level));
}

void menu_track_scroll_step(size_t level) {
    if (!g_track.active || level >= g_track.levels.size()) return;
    // A timer tick may come after the pointer left the arrow; it then does nothing.
    if (g_track.arrow_level != static_cast<int>(level) || g_track.arrow == 0) return;
    MenuLevel& l = g_track.levels[level];
    const int step = l.layout.items.empty() ? 20 : rect_height(l.layout.items.front());
    // At either end the scroll stays put and nothing is redrawn. Otherwise submenus close, since
    // their anchor item moved.
    const int next = std::clamp(l.scroll + g_track.arrow * step, 0, menu_popup_max_scroll(l.layout));
    if (next == l.scroll) return;
    close_levels_from(level + 1);
    l.scroll = next;
    redraw_level(level);
}

void menu_tracking_menus_changed() {
    if (!g_track.active) return;
    // Menu mode ends when the bar is gone, was replaced, or lost the highlighted item.
    if (!bar_menu() || GetMenu(g_track.owner) != g_track.bar || g_track.bar_item >= static_cast<int>(bar_menu()->items.size())) {
        menu_track_end();
        return;
    }
    // A program rebuilding a long menu changes it item by item: lay out once,
    // after the last change.
    if (g_track.levels.empty() || g_track.relayout_pending) return;
    g_track.relayout_pending = true;
    menu_popup_window_request_relayout(g_track.levels[0].window);
}

// Runs the layout once for all the changes made meanwhile. A level whose menu vanished closes with
// all deeper ones; a selection beyond the items is cleared, and the scroll is clamped to the new
// layout.
void menu_tracking_relayout() {
    if (!g_track.active || !g_track.relayout_pending) return;
    g_track.relayout_pending = false;
    for (size_t i = 0; i < g_track.levels.size(); ++i) {
        MenuLevel& l = g_track.levels[i];
        Menu* menu = menu_from_handle(l.menu);
        if (!menu) {
            close_levels_from(i);
            break;
        }
        l.layout = layout_menu_popup(*menu, l.height_limit);
        l.rect.right = l.rect.left + l.layout.width;
        l.rect.bottom = l.rect.top + l.layout.height;
        l.rect = fit_on_screen(l.rect, l.rect.left);
        if (l.selected >= static_cast<int>(menu->items.size())) l.selected = -1;
        l.scroll = std::clamp(l.scroll, 0, menu_popup_max_scroll(l.layout));
        if (l.window) {
            menu_popup_window_place(l.window, l.rect);
            menu_popup_window_redraw(l.window);
        }
    }
}

void menu_view_forget(HMENU menu) {
    if (!g_track.active) return;
    // Losing the bar ends menu mode. Losing a popup's menu closes that level and all deeper ones.
    if (menu == g_track.bar) {
        menu_track_end();
        return;
    }
    for (size_t i = 0; i < g_track.levels.size(); ++i) {
        if (g_track.levels[i].menu == menu) {
            close_levels_from(i);
            redraw_bar();
            return;
        }
    }
}

// menu_mode_window_close swaps out the holder's procedure first, so only a loss not caused by
// ending the mode reaches this point.
void menu_track_capture_lost(HWND holder) {
    // Someone else took the pointer (a dialog that opened meanwhile).
    if (g_track.active && holder == g_track.mouse_holder) menu_track_end();
}

// Called from the holder's 250 ms watch timer.
void menu_track_check_owner_active() {
    if (g_track.active && GetActiveWindow() != g_track.owner) menu_track_end();
}

// Discards the state without closing windows, releasing anything or sending WM_EXITMENULOOP,
// unlike menu_track_end.
void menu_tracking_reset() { g_track = MenuTracking(); }
