// Layer-internal view of menus, for the bar, the popups and their drawing.
#pragma once

#include "platform/menu.h"

#include <string>
#include <vector>

struct MenuItem {
    UINT flags = 0;  // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;  // with '&' prefixes and an optional tab

    bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    bool has_popup() const { return popup != nullptr; }
    bool checked() const { return (flags & MF_CHECKED) != 0; }
    bool disabled() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    // Can be highlighted by the keyboard and chosen (disabled items can be
    // highlighted but not chosen; separators cannot be highlighted).
    bool selectable() const { return !separator(); }
};

struct Menu {
    bool is_bar = false;
    bool is_system = false;
    std::vector<MenuItem> items;
};

// The menu behind a handle, or nullptr when the handle is not a live menu.
Menu* menu_from_handle(HMENU menu);

// The text of an item split at its first tab: the left column and the right
// one (empty without a tab).
struct MenuItemColumns {
    std::string left;
    std::string right;
};
MenuItemColumns menu_item_columns(const std::string& text);

// The mnemonic of an item's text: the character after a single '&',
// lower-cased (ASCII), or 0 when there is none.
char menu_item_mnemonic(const std::string& text);
