// The menu model: menus, their items, and the menus windows hold.
#include "platform/menu.h"

#include "platform/menu_internal.h"
#include "platform/menu_view.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

namespace {

// menus owns every menu, keyed by the address that doubles as its HMENU; a popup's item only
// refers to it. bars and system_menus give each window its bar and its system menu.
struct MenuSystem {
    std::unordered_map<Menu*, std::unique_ptr<Menu>> menus;
    std::map<HWND, HMENU> bars;
    std::map<HWND, HMENU> system_menus;
};

MenuSystem g_menus;

HMENU new_menu(bool bar) {
    auto owned = std::make_unique<Menu>();
    owned->is_bar = bar;
    Menu* m = owned.get();
    g_menus.menus.emplace(m, std::move(owned));
    return m;
}

// Where an item lives: its menu and its index there.
struct ItemRef {
    Menu* menu = nullptr;
    size_t index = 0;
};

// Depth-first in item order, popups searched where they stand, so the first matching command wins,
// even inside a submenu; separators and popup items never match.
ItemRef find_by_command(Menu* menu, UINT id, int depth) {
    if (depth > 32) return ItemRef();  // a cycle would be a fault elsewhere; never loop
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (!item.has_popup() && !item.separator() && item.id == id) return {menu, i};
        if (item.has_popup()) {
            if (Menu* sub = menu_from_handle(item.popup)) {
                ItemRef inner = find_by_command(sub, id, depth + 1);
                if (inner.menu) return inner;
            }
        }
    }
    return ItemRef();
}

ItemRef find_item(HMENU handle, UINT position, UINT flags) {
    Menu* menu = menu_from_handle(handle);
    if (!menu) return ItemRef();
    // By position looks only at this menu; by command the found item may sit in a submenu, and
    // ref.menu then names that submenu.
    if (flags & MF_BYPOSITION) {
        if (position >= menu->items.size()) return ItemRef();
        return {menu, position};
    }
    return find_by_command(menu, position, 0);
}

bool contains_menu(Menu* haystack, Menu* needle, int depth) {
    if (haystack == needle) return true;
    // Past depth 32 the answer is yes, so make_item refuses popups that would nest that deep.
    if (depth > 32) return true;  // refuse rather than risk a cycle
    for (const MenuItem& item : haystack->items) {
        if (Menu* sub = menu_from_handle(item.popup))
            if (contains_menu(sub, needle, depth + 1)) return true;
    }
    return false;
}

// Builds an item from the caller's arguments; false when they make no sense.
bool make_item(Menu* parent, UINT flags, uintptr_t id_or_popup, const char* text, MenuItem* out) {
    MenuItem item;
    // Only the state and kind flags are kept; MF_BYPOSITION and any others are dropped.
    item.flags = flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR);
    if (item.separator()) {
        item.flags = MF_SEPARATOR;
        *out = item;
        return true;
    }
    if (flags & MF_POPUP) {
        auto* popup = reinterpret_cast<HMENU>(id_or_popup);
        Menu* sub = menu_from_handle(popup);
        // Refused: an unknown handle, a bar, or a popup whose own tree already holds the parent,
        // as putting A inside its own submenu B would make a cycle.
        if (!sub || sub->is_bar || contains_menu(sub, parent, 0)) return false;
        item.popup = popup;
    } else {
        // Command ids keep their low 16 bits: 0x12345 is stored as 0x2345.
        item.id = static_cast<UINT>(id_or_popup & 0xFFFF);
    }
    item.text = text ? text : "";
    *out = item;
    return true;
}

// A popup may sit in one place only: taking it over from an earlier place
// would leave two owners that both destroy it.
bool popup_in_use(HMENU popup) {
    for (auto& entry : g_menus.menus) {
        for (const MenuItem& item : entry.second->items)
            if (item.popup == popup) return true;
    }
    return false;
}

// Every window whose bar holds the changed menu at any depth is told to redraw.
void refresh_bar_of(Menu* menu) {
    for (auto& entry : g_menus.bars) {
        Menu* bar = menu_from_handle(entry.second);
        if (bar && contains_menu(bar, menu, 0)) menu_view_changed(entry.first);
    }
}

void destroy_menu_tree(Menu* menu, int depth) {
    if (depth > 32) return;
    std::vector<HMENU> popups;
    for (const MenuItem& item : menu->items)
        if (item.popup) popups.push_back(item.popup);
    // Items are cleared before the popups go, and each popup leaves the map before its own tree is
    // taken apart; doomed keeps it alive until then.
    menu->items.clear();
    for (HMENU p : popups) {
        auto it = g_menus.menus.find(p);
        if (it == g_menus.menus.end()) continue;
        std::unique_ptr<Menu> doomed = std::move(it->second);
        g_menus.menus.erase(it);
        destroy_menu_tree(doomed.get(), depth + 1);
    }
}

UINT set_state(HMENU handle, UINT position, UINT flags, UINT mask) {
    ItemRef ref = find_item(handle, position, flags);
    if (!ref.menu) return MENU_ERROR;
    MenuItem& item = ref.menu->items[ref.index];
    // Returns the masked flags as they were, or MENU_ERROR for a missing item; bars redraw only
    // when something changed.
    UINT previous = item.flags & mask;
    item.flags = (item.flags & ~mask) | (flags & mask);
    if (previous != (item.flags & mask)) refresh_bar_of(ref.menu);
    return previous;
}

}  // namespace

Menu* menu_from_handle(HMENU menu) {
    if (!menu) return nullptr;
    auto it = g_menus.menus.find(menu);
    return it == g_menus.menus.end() ? nullptr : it->second.get();
}

MenuItemColumns menu_item_columns(const std::string& text) {
    MenuItemColumns c;
    size_t tab = text.find('\t');
    c.left = text.substr(0, tab);
    // "Open\tCtrl+O" splits into "Open" and "Ctrl+O"; text without a tab is all left column.
    if (tab != std::string::npos) c.right = text.substr(tab + 1);
    return c;
}

char menu_item_mnemonic(const std::string& text) {
    // "&&" is a literal ampersand and is skipped: "Save &&&As" gives 'a'. An '&' before the tab or
    // at the very end gives 0.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        if (text[i + 1] == '\t') return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

HMENU CreateMenu() { return new_menu(true); }
HMENU CreatePopupMenu() { return new_menu(false); }

BOOL DestroyMenu(HMENU handle) {
    auto it = g_menus.menus.find(handle);
    if (it == g_menus.menus.end()) return 0;
    std::unique_ptr<Menu> doomed = std::move(it->second);
    // Taken out of the map first, then unlinked from any item that holds it and from any window's
    // bar, and only then torn down with its submenus.
    g_menus.menus.erase(it);
    menu_view_forget(handle);
    // Whoever still points at it must not draw or open it.
    for (auto& entry : g_menus.menus) {
        auto& items = entry.second->items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const MenuItem& i) { return i.popup == handle; }),
                    items.end());
    }
    for (auto b = g_menus.bars.begin(); b != g_menus.bars.end();) {
        if (b->second == handle) {
            HWND owner = b->first;
            // erase hands back the next entry so the walk continues past the removed bar; that
            // window's view is told its bar is gone.
            b = g_menus.bars.erase(b);
            menu_view_changed(owner);
        } else {
            ++b;
        }
    }
    destroy_menu_tree(doomed.get(), 0);
    return 1;
}

BOOL IsMenu(HMENU menu) { return menu_from_handle(menu) ? 1 : 0; }

BOOL AppendMenu(HMENU handle, UINT flags, uintptr_t id_or_popup, const char* text) {
    // 0xFFFFFFFF lies past any end; InsertMenu clamps it to the item count, so the item lands
    // last.
    return InsertMenu(handle, 0xFFFFFFFFu, flags | MF_BYPOSITION, id_or_popup, text);
}

BOOL InsertMenu(HMENU handle, UINT position, UINT flags, uintptr_t id_or_popup, const char* text) {
    Menu* menu = menu_from_handle(handle);
    if (!menu) return 0;
    MenuItem item;
    if (!make_item(menu, flags, id_or_popup, text, &item)) return 0;
    // A popup already held by some item is refused, keeping one owner for each popup.
    if (item.popup && popup_in_use(item.popup)) return 0;
    ItemRef at;
    if (flags & MF_BYPOSITION) {
        at.menu = menu;
        at.index = std::min<size_t>(position, menu->items.size());
    } else {
        // By command the new item goes before the found one, in whichever submenu holds it.
        at = find_by_command(menu, position, 0);
        if (!at.menu) return 0;
    }
    at.menu->items.insert(at.menu->items.begin() + static_cast<long>(at.index), item);
    refresh_bar_of(at.menu);
    return 1;
}

BOOL ModifyMenu(HMENU handle, UINT position, UINT flags, uintptr_t id_or_popup, const char* text) {
    ItemRef ref = find_item(handle, position, flags);
    if (!ref.menu) return 0;
    MenuItem item;
    if (!make_item(ref.menu, flags, id_or_popup, text, &item)) return 0;
    HMENU old_popup = ref.menu->items[ref.index].popup;
    // Keeping the same popup is allowed; a different one must not be in use elsewhere.
    if (item.popup && item.popup != old_popup && popup_in_use(item.popup)) return 0;
    ref.menu->items[ref.index] = item;
    // The replaced popup has lost its only holder and is destroyed with its tree.
    if (old_popup && old_popup != item.popup) DestroyMenu(old_popup);
    refresh_bar_of(ref.menu);
    return 1;
}

BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
    ItemRef ref = find_item(handle, position, flags);
    if (!ref.menu) return 0;
    HMENU popup = ref.menu->items[ref.index].popup;
    ref.menu->items.erase(ref.menu->items.begin() + static_cast<long>(ref.index));
    // The popup is only detached: the view forgets it, but the menu and its handle stay alive and
    // the caller owns it again.
    if (popup) menu_view_forget(popup);
    refresh_bar_of(ref.menu);
    return 1;
}

BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
    ItemRef ref = find_item(handle, position, flags);
    if (!ref.menu) return 0;
    // Read before RemoveMenu, which erases the item.
    HMENU popup = ref.menu->items[ref.index].popup;
    if (!RemoveMenu(handle, position, flags)) return 0;
    if (popup) DestroyMenu(popup);
    return 1;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) { return set_state(menu, item, flags, MF_CHECKED); }

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    return set_state(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    ItemRef ref = find_item(menu, item, flags);
    if (!ref.menu) return MENU_ERROR;
    const MenuItem& it = ref.menu->items[ref.index];
    // MF_POPUP shows whenever the item holds a popup.
    return it.flags | (it.popup ? static_cast<UINT>(MF_POPUP) : 0u);
}

HMENU GetSubMenu(HMENU handle, int position) {
    Menu* menu = menu_from_handle(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
    return menu->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU handle) {
    Menu* menu = menu_from_handle(handle);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    Menu* menu = menu_from_handle(handle);
    if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return MENU_ERROR;
    const MenuItem& item = menu->items[static_cast<size_t>(position)];
    if (item.popup) return MENU_ERROR;
    // Popup items give MENU_ERROR and separators 0.
    return item.separator() ? 0 : item.id;
}

int GetMenuString(HMENU handle, UINT position, char* buffer, int size, UINT flags) {
    ItemRef ref = find_item(handle, position, flags);
    if (!ref.menu) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    const std::string& text = ref.menu->items[ref.index].text;
    // Without a buffer the full length in bytes is returned; otherwise at most size - 1 bytes plus
    // the terminator are written.
    if (!buffer) return static_cast<int>(text.size());
    if (size <= 0) return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    // Never end inside a UTF-8 sequence.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL SetMenu(HWND hwnd, HMENU handle) {
    if (!IsWindow(hwnd)) return 0;
    if (handle) {
        Menu* menu = menu_from_handle(handle);
        // Only menus made by CreateMenu can be a window's bar; a null handle detaches the bar
        // without destroying it.
        if (!menu || !menu->is_bar) return 0;
        g_menus.bars[hwnd] = handle;
    } else {
        g_menus.bars.erase(hwnd);
    }
    menu_view_changed(hwnd);
    return 1;
}

HMENU GetMenu(HWND hwnd) {
    auto it = g_menus.bars.find(hwnd);
    // A window that is gone, or a bar no longer known, reads as no bar.
    if (it == g_menus.bars.end() || !IsWindow(hwnd)) return nullptr;
    return menu_from_handle(it->second) ? it->second : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return 0;
    menu_view_changed(hwnd);
    return 1;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) return nullptr;
    auto it = g_menus.system_menus.find(hwnd);
    // revert destroys the window's system menu and returns null; the next call makes a fresh one.
    if (revert) {
        if (it != g_menus.system_menus.end()) {
            DestroyMenu(it->second);
            g_menus.system_menus.erase(it);
        }
        return nullptr;
    }
    // Made on first request and reused while it lives.
    if (it != g_menus.system_menus.end() && menu_from_handle(it->second)) return it->second;
    HMENU menu = new_menu(false);
    menu_from_handle(menu)->is_system = true;
    g_menus.system_menus[hwnd] = menu;
    return menu;
}

void menu_forget_window(HWND hwnd) {
    // The entries are erased before DestroyMenu, so its walk over bars no longer finds this window
    // and sends it no redraw.
    auto bar = g_menus.bars.find(hwnd);
    if (bar != g_menus.bars.end()) {
        HMENU menu = bar->second;
        g_menus.bars.erase(bar);
        DestroyMenu(menu);
    }
    auto sys = g_menus.system_menus.find(hwnd);
    if (sys != g_menus.system_menus.end()) {
        HMENU menu = sys->second;
        g_menus.system_menus.erase(sys);
        DestroyMenu(menu);
    }
}

void reset_menus() {
    // The views and key state are reset first; clearing menus then frees every menu at once
    // without DestroyMenu's unlinking.
    menu_view_reset();
    menu_keys_reset();
    g_menus.bars.clear();
    g_menus.system_menus.clear();
    g_menus.menus.clear();
}
