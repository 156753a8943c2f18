// Colours and metrics of menus: the colours come from the theme, the
// metrics that only menus have are kept here.
#pragma once

#include "platform/types.h"

struct MenuLook {
    const char* font_face;
    int font_height;  // character height in pixels (negative font height)

    COLORREF bar_face;
    COLORREF bar_text;
    COLORREF bar_hot_face;   // bar item under the mouse or the keyboard
    COLORREF bar_open_face;  // bar item whose popup is open
    COLORREF bar_rule;       // line under the bar

    COLORREF popup_face;
    COLORREF popup_border;
    COLORREF popup_text;
    COLORREF popup_right_text;  // right column (shortcuts, values)
    COLORREF popup_disabled_text;
    COLORREF popup_selected_face;
    COLORREF popup_selected_text;
    COLORREF popup_selected_disabled_face;
    COLORREF popup_separator;
    COLORREF popup_arrow;

    int bar_item_padding;     // left and right of a bar item's text
    int bar_vertical_padding; // above and below the text
    int popup_padding;        // inside the border, above the first and below the last item
    int item_vertical_padding;
    int check_column;         // room for the check mark, left of the text
    int column_gap;           // least space between the two columns
    int submenu_column;       // room for the submenu arrow, right of the text
    int separator_height;
    int scroll_arrow_height;
};

const MenuLook& menu_look();
