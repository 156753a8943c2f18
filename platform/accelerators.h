// Accelerator tables: keys that send a command to a window, whatever has
// the keyboard focus inside it.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <cstdint>

struct AcceleratorTable;
using HACCEL = AcceleratorTable*;

// Entry flags: with FVIRTKEY the key is a virtual key code matched on key
// presses with exactly the given modifiers; without it the key is a
// character matched on WM_CHAR.
enum : uint8_t {
    FVIRTKEY = 0x01,
    FSHIFT = 0x04,
    FCONTROL = 0x08,
    FALT = 0x10,
};

struct ACCEL {
    uint8_t fVirt = 0;
    uint32_t key = 0;
    uint16_t cmd = 0;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);

// When msg is a key that the table holds, sends WM_COMMAND to hwnd with the
// command in the low 16 bits of wParam and 1 in the high 16 bits, and
// returns 1 (the message must then not be dispatched). A command whose item
// is disabled in the window's menu is not sent, though the key is still
// taken. The modifiers are those held as the input so far tells. While a
// menu is open nothing is translated: the keys are the menu's.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

void reset_accelerators();
