// The menu look: a calm flat light look, one accent colour for the
// highlighted item.
#include "platform/menu_look.h"

const MenuLook& menu_look() {
    static const MenuLook kLook = {
        "Sans",
        12,
        RGB(0xF6, 0xF5, 0xF4),  // bar_face
        RGB(0x24, 0x1F, 0x31),  // bar_text
        RGB(0xE3, 0xE1, 0xDE),  // bar_hot_face
        RGB(0xD6, 0xD3, 0xCF),  // bar_open_face
        RGB(0xDE, 0xDD, 0xDA),  // bar_rule
        RGB(0xFF, 0xFF, 0xFF),  // popup_face
        RGB(0xB8, 0xB6, 0xB2),  // popup_border
        RGB(0x24, 0x1F, 0x31),  // popup_text
        RGB(0x5E, 0x5C, 0x64),  // popup_right_text
        RGB(0x9A, 0x99, 0x96),  // popup_disabled_text
        RGB(0x35, 0x84, 0xE4),  // popup_selected_face
        RGB(0xFF, 0xFF, 0xFF),  // popup_selected_text
        RGB(0xEB, 0xEA, 0xE8),  // popup_selected_disabled_face
        RGB(0xE0, 0xDE, 0xDB),  // popup_separator
        RGB(0x5E, 0x5C, 0x64),  // popup_arrow
        8,   // bar_item_padding
        5,   // bar_vertical_padding
        4,   // popup_padding
        4,   // item_vertical_padding
        24,  // check_column
        28,  // column_gap
        20,  // submenu_column
        8,   // text_right_padding
        9,   // separator_height
        14,  // scroll_arrow_height
    };
    return kLook;
}
