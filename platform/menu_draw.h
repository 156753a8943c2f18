// Layout and painting of menu bars and popups. Pure drawing: no windows,
// so a bar or a popup can be drawn into any surface.
#pragma once

#include "platform/gdi.h"
#include "platform/menu_internal.h"

#include <vector>

// A laid-out bar: one rectangle per item, relative to the strip's top-left.
struct MenuBarLayout {
    int height = 0;
    std::vector<RECT> items;
};

// A laid-out popup: its size and one rectangle per item, relative to the
// popup's top-left as if nothing were scrolled. When the items do not fit in
// the height allowed, the popup scrolls: `scrolls` is set and the visible
// band lies between the two scroll arrows.
struct MenuPopupLayout {
    int width = 0;
    int height = 0;
    int content_height = 0;  // all items, without scrolling
    bool scrolls = false;
    int arrow_height = 0;    // height of each scroll arrow strip
    int left_column = 0;     // x of the left column's text
    int right_column_end = 0;  // x where right column text ends (right-aligned)
    std::vector<RECT> items;
};

// The state a popup is painted in.
struct MenuPopupPaint {
    int selected = -1;
    int scroll = 0;           // pixels the items are scrolled up by
    bool show_mnemonics = true;
};

// Height of the bar strip for the current look.
int menu_bar_height();
MenuBarLayout layout_menu_bar(const Menu& bar, int width);
// hot: highlighted item (-1 none); open: its popup is showing.
void paint_menu_bar(HDC dc, const Menu& bar, const MenuBarLayout& layout, const RECT& strip, int hot, bool open,
                    bool show_mnemonics);

MenuPopupLayout layout_menu_popup(const Menu& popup, int max_height);
void paint_menu_popup(HDC dc, const Menu& popup, const MenuPopupLayout& layout, const MenuPopupPaint& state);

// The scroll offset that keeps an item in view; and the largest offset.
int menu_popup_scroll_to_show(const MenuPopupLayout& layout, int item, int scroll);
int menu_popup_max_scroll(const MenuPopupLayout& layout);
// The item under a point of the popup (-1: none, or a scroll arrow);
// the arrow under it: -1 the upper, +1 the lower, 0 none.
int menu_popup_item_at(const MenuPopupLayout& layout, int scroll, POINT p);
int menu_popup_arrow_at(const MenuPopupLayout& layout, POINT p);
int menu_bar_item_at(const MenuBarLayout& layout, POINT p);
