// Accelerator tables.
#include "platform/accelerators.h"

#include "platform/menu.h"
#include "platform/menu_tracking.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

namespace {

struct Accelerators {
    // The key is the raw table pointer, which is also the HACCEL given to callers, and the map
    // owns each table.
    std::unordered_map<AcceleratorTable*, std::unique_ptr<AcceleratorTable>> tables;
};

Accelerators g_accel;

// Handles not created here, or already destroyed, give null.
AcceleratorTable* table_from_handle(HACCEL h) {
    auto it = g_accel.tables.find(h);
    return it == g_accel.tables.end() ? nullptr : it->second.get();
}

uint8_t modifiers_now(const MSG& m) {
    uint8_t mods = 0;
    // A negative GetKeyState means the key is down.
    if (GetKeyState(VK_SHIFT) < 0) mods |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) mods |= FCONTROL;
    // WM_SYSKEYDOWN counts as Alt being held, even when GetKeyState does not report it.
    if (GetKeyState(VK_MENU) < 0 || m.message == WM_SYSKEYDOWN) mods |= FALT;
    return mods;
}

const ACCEL* matching_entry(const AcceleratorTable& table, const MSG& m) {
    const bool key = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool chr = m.message == WM_CHAR;
    if (!key && !chr) return nullptr;
    const uint8_t mods = modifiers_now(m);
    for (const ACCEL& a : table.entries) {
        const bool virt = (a.fVirt & FVIRTKEY) != 0;
        // Virtual-key entries need the exact modifiers: a Ctrl+S entry does not fire on
        // Ctrl+Shift+S. The first entry that matches wins.
        if (virt && key && a.key == m.wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) return &a;
        // Character entries match on WM_CHAR and ignore the modifiers.
        if (!virt && chr && a.key == m.wParam) return &a;
    }
    return nullptr;
}

bool command_disabled_in_menu(HWND hwnd, UINT cmd) {
    HMENU bar = GetMenu(hwnd);
    if (!bar) return false;
    const UINT state = GetMenuState(bar, cmd, MF_BYCOMMAND);
    // MENU_ERROR, as for a command not in the menu, counts as enabled.
    return state != MENU_ERROR && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    // A null array or a count of zero or less gives a null handle.
    if (!entries || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    AcceleratorTable* h = table.get();
    g_accel.tables.emplace(h, std::move(table));
    return h;
}

// Erasing frees the table. An unknown handle returns 0.
BOOL DestroyAcceleratorTable(HACCEL table) { return g_accel.tables.erase(table) ? 1 : 0; }

int TranslateAccelerator(HWND hwnd, HACCEL handle, const MSG* msg) {
    if (!msg) return 0;
    AcceleratorTable* table = table_from_handle(handle);
    if (!table || !IsWindow(hwnd)) return 0;
    // An open menu has the keyboard to itself.
    if (menu_tracking_active()) return 0;
    const ACCEL* a = matching_entry(*table, *msg);
    if (!a) return 0;
    if (!command_disabled_in_menu(hwnd, a->cmd))
        SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(a->cmd) | (static_cast<WPARAM>(1) << 16), 0);
    return 1;
}

// Drops every table, so every handle made earlier becomes unknown.
void reset_accelerators() { g_accel = Accelerators(); }
