// The menu look, taken from the theme: the face colour for the bar, the
// field colour for popups, the selection colour for the highlighted item.
#include "platform/menu_look.h"

#include "platform/theme.h"

namespace {

MenuLook make_look() {
    const Theme& t = theme();
    MenuLook look{};
    look.font_face = "Sans";
    look.font_height = 12;
    look.bar_face = t.face;
    look.bar_text = t.text;
    look.bar_hot_face = t.button_hover;
    look.bar_open_face = t.button_pressed;
    look.bar_rule = t.separator;
    look.popup_face = t.field;
    look.popup_border = t.border_hover;
    look.popup_text = t.text;
    look.popup_right_text = theme_mix(t.text, t.text_disabled, 110);
    // Leader boards are whole popups of disabled lines: visibly disabled,
    // yet easy to read.
    look.popup_disabled_text = theme_mix(t.text_disabled, t.text, 70);
    look.popup_selected_face = t.selection;
    look.popup_selected_text = t.selection_text;
    look.popup_selected_disabled_face = t.button_disabled;
    look.popup_separator = t.separator;
    look.popup_arrow = theme_mix(t.text, t.text_disabled, 110);
    look.bar_item_padding = 8;
    look.bar_vertical_padding = 5;
    look.popup_padding = 4;
    look.item_vertical_padding = 4;
    look.check_column = 24;
    look.column_gap = 28;
    look.submenu_column = 20;
    look.separator_height = 9;
    look.scroll_arrow_height = 14;
    return look;
}

}  // namespace

const MenuLook& menu_look() {
    static const MenuLook kLook = make_look();
    return kLook;
}
