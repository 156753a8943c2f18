// The menu look, taken from the theme: the face colour for the bar, the
// field colour for popups, the selection colour for the highlighted item.
// Lengths are given for 96 dpi and scaled to the display's.
#include "platform/menu_look.h"

#include "platform/theme.h"

namespace {

MenuLook make_look() {
    const Theme& t = theme();
    MenuLook look{};
    look.font_face = "Sans";
    look.font_height = theme_px(12);
    look.bar_face = t.face;
    look.bar_text = t.text;
    look.bar_hot_face = t.button_hover;
    look.bar_open_face = t.button_pressed;
    look.bar_rule = t.separator;
    look.popup_face = t.field;
    look.popup_border = t.border_hover;
    look.popup_text = t.text;
    // The right column often carries the point of a line (a value, a name),
    // so it is as dark as the left one; only disabled lines are grey.
    look.popup_right_text = t.text;
    // Leader boards are whole popups of disabled lines: visibly disabled,
    // yet easy to read.
    look.popup_disabled_text = theme_mix(t.text_disabled, t.text, 70);
    look.popup_selected_face = t.selection;
    look.popup_selected_text = t.selection_text;
    look.popup_selected_disabled_face = t.button_disabled;
    look.popup_separator = t.separator;
    look.popup_arrow = theme_mix(t.text, t.text_disabled, 110);
    look.bar_item_padding = theme_px(8);
    look.bar_vertical_padding = theme_px(5);
    look.popup_padding = theme_px(4);
    look.item_vertical_padding = theme_px(4);
    look.check_column = theme_px(24);
    look.column_gap = theme_px(28);
    look.submenu_column = theme_px(20);
    look.separator_height = theme_px(9);
    look.scroll_arrow_height = theme_px(14);
    return look;
}

}  // namespace

const MenuLook& menu_look() {
    // Made again when the display's resolution changes (the theme is per dpi).
    static MenuLook look;
    static int made_for = 0;
    const int dpi = theme_px(96);
    if (made_for != dpi) {
        look = make_look();
        made_for = dpi;
    }
    return look;
}
