// The keyboard's way into menus: F10 and Alt alone enter menu mode,
// Alt+letter opens the bar menu of that mnemonic, and in menu mode every key
// belongs to the menus.
#include "platform/menu.h"

#include "platform/menu_tracking.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

struct MenuKeys {
    bool alt_down = false;
    bool alt_alone = false;  // no other key since Alt went down
    bool swallow_char = false;  // the character of a key menu mode took
};

MenuKeys g_keys;

bool is_key_down(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }
bool is_key_up(UINT m) { return m == WM_KEYUP || m == WM_SYSKEYUP; }
// Bit 30 of a key message: the key was down already (auto-repeat).
bool is_repeat(const MSG& m) { return (static_cast<uint32_t>(m.lParam) & (1u << 30)) != 0; }
bool is_mnemonic_key(UINT vk) { return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'); }

HWND owner_with_bar(HWND hwnd) {
    HWND top = window_top_level(hwnd);
    return GetMenu(top) ? top : nullptr;
}

bool key_in_menu_mode(const MSG& m) {
    const UINT vk = static_cast<UINT>(m.wParam);
    if (is_key_down(m.message)) {
        if (vk == VK_MENU) {
            if (!is_repeat(m)) g_keys.alt_alone = true;
            g_keys.alt_down = true;
            return true;
        }
        g_keys.alt_alone = false;
        // Only the character of this very key is its echo.
        g_keys.swallow_char = is_mnemonic_key(vk);
        if (is_mnemonic_key(vk)) {
            menu_track_mnemonic(vk);
        } else {
            menu_track_key(vk);
        }
        return true;
    }
    if (is_key_up(m.message)) {
        if (vk == VK_MENU) {
            g_keys.alt_down = false;
            if (g_keys.alt_alone) menu_track_end();
        }
        return true;
    }
    if (m.message == WM_CHAR) {
        if (g_keys.swallow_char) {
            g_keys.swallow_char = false;
            return true;
        }
        menu_track_mnemonic(static_cast<uint32_t>(m.wParam));
        return true;
    }
    return false;
}

bool key_outside_menu_mode(const MSG& m) {
    const UINT vk = static_cast<UINT>(m.wParam);
    if (m.message == WM_CHAR && g_keys.swallow_char) {
        g_keys.swallow_char = false;
        return true;
    }
    if (is_key_down(m.message)) {
        if (vk == VK_MENU) {
            if (!is_repeat(m)) g_keys.alt_alone = true;
            g_keys.alt_down = true;
            return false;
        }
        g_keys.alt_alone = false;
        g_keys.swallow_char = false;
        HWND owner = owner_with_bar(m.hwnd);
        if (!owner) return false;
        if (vk == VK_F10) {
            menu_track_bar(owner, -1, false, true);
            return true;
        }
        if ((g_keys.alt_down || m.message == WM_SYSKEYDOWN) && is_mnemonic_key(vk)) {
            const int item = menu_bar_item_for_mnemonic(GetMenu(owner), vk);
            if (item < 0) return false;  // dialogs have Alt+letter mnemonics too
            g_keys.swallow_char = true;
            menu_track_bar(owner, item, true, true);
            return true;
        }
        return false;
    }
    if (is_key_up(m.message) && vk == VK_MENU) {
        const bool alone = g_keys.alt_alone;
        g_keys.alt_down = false;
        g_keys.alt_alone = false;
        HWND owner = owner_with_bar(m.hwnd);
        // A release that comes as the window loses the keyboard (Alt+Tab to
        // another program) is no wish for the menu.
        if (alone && owner && GetActiveWindow() == owner) {
            menu_track_bar(owner, -1, false, true);
            return true;
        }
    }
    return false;
}

}  // namespace

bool menu_pretranslate(const MSG* msg) {
    if (!msg) return false;
    const MSG& m = *msg;
    if (menu_tracking_active()) {
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return key_in_menu_mode(m);
        return false;
    }
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return key_outside_menu_mode(m);
    return false;
}

bool menu_takes_dialog_key(const MSG& m) {
    if (menu_tracking_active()) return true;
    // A key the dialog takes for itself (Alt+mnemonic) never reaches the
    // menus: without this, releasing Alt afterwards would open the bar.
    if (is_key_down(m.message) && m.wParam != VK_MENU) g_keys.alt_alone = false;
    return false;
}

void menu_keys_reset() { g_keys = MenuKeys(); }
