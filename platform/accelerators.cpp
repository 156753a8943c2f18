// Accelerator tables.
#include "platform/accelerators.h"

#include "platform/menu.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

namespace {

struct Accelerators {
    std::unordered_map<AcceleratorTable*, std::unique_ptr<AcceleratorTable>> tables;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

Accelerators g_accel;

AcceleratorTable* table_from_handle(HACCEL h) {
    auto it = g_accel.tables.find(h);
    return it == g_accel.tables.end() ? nullptr : it->second.get();
}

// Keeps the modifier state from the key messages that pass by.
void follow_modifiers(const MSG& m) {
    const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
    if (!down && !up) return;
    switch (m.wParam) {
    case VK_SHIFT: g_accel.shift = down; break;
    case VK_CONTROL: g_accel.control = down; break;
    case VK_MENU: g_accel.alt = down; break;
    default: break;
    }
}

uint8_t modifiers_now(const MSG& m) {
    uint8_t mods = 0;
    if (g_accel.shift) mods |= FSHIFT;
    if (g_accel.control) mods |= FCONTROL;
    if (g_accel.alt || m.message == WM_SYSKEYDOWN) mods |= FALT;
    return mods;
}

const ACCEL* matching_entry(const AcceleratorTable& table, const MSG& m) {
    const bool key = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    const bool chr = m.message == WM_CHAR;
    if (!key && !chr) return nullptr;
    const uint8_t mods = modifiers_now(m);
    for (const ACCEL& a : table.entries) {
        const bool virt = (a.fVirt & FVIRTKEY) != 0;
        if (virt && key && a.key == m.wParam && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == mods) return &a;
        if (!virt && chr && a.key == m.wParam) return &a;
    }
    return nullptr;
}

bool command_disabled_in_menu(HWND hwnd, UINT cmd) {
    HMENU bar = GetMenu(hwnd);
    if (!bar) return false;
    const UINT state = GetMenuState(bar, cmd, MF_BYCOMMAND);
    return state != MENU_ERROR && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    table->entries.assign(entries, entries + count);
    AcceleratorTable* h = table.get();
    g_accel.tables.emplace(h, std::move(table));
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) { return g_accel.tables.erase(table) ? 1 : 0; }

int TranslateAccelerator(HWND hwnd, HACCEL handle, const MSG* msg) {
    if (!msg) return 0;
    follow_modifiers(*msg);
    AcceleratorTable* table = table_from_handle(handle);
    if (!table || !IsWindow(hwnd)) return 0;
    const ACCEL* a = matching_entry(*table, *msg);
    if (!a) return 0;
    if (!command_disabled_in_menu(hwnd, a->cmd))
        SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(a->cmd) | (static_cast<WPARAM>(1) << 16), 0);
    return 1;
}

void reset_accelerators() { g_accel = Accelerators(); }
