// Menu mode: which bar item is highlighted, which popups are open and which
// of their items is selected, moved by keys and the mouse. One menu mode at a
// time in the process, as there is one keyboard and one mouse.
#pragma once

#include "platform/menu_draw.h"
#include "platform/menu_internal.h"
#include "platform/window.h"

#include <cstdint>
#include <vector>

struct MenuLevel {
    HMENU menu = nullptr;
    int parent_item = -1;  // the item of the level below (or of the bar) that opened it
    int selected = -1;
    int scroll = 0;
    MenuPopupLayout layout;
    RECT rect;  // on the screen
    int height_limit = 0;  // the tallest it may be where it opened
    HWND window = nullptr;
};

struct MenuTracking {
    bool active = false;
    HWND owner = nullptr;
    HMENU bar = nullptr;
    int bar_item = -1;
    bool keyboard = false;  // entered by the keyboard: mnemonics shown
    std::vector<MenuLevel> levels;
    int arrow_level = -1;  // the level whose scroll arrow the pointer rests on
    int arrow = 0;         // -1 upper, +1 lower
    HWND mouse_holder = nullptr;  // hidden; holds the capture all through menu mode
    bool relayout_pending = false;
};

const MenuTracking& menu_tracking();
bool menu_tracking_active();

// Starts menu mode on the owner's bar with `item` highlighted; with
// open_popup its popup opens too (with its first item selected when
// by_keyboard).
void menu_track_bar(HWND owner, int item, bool open_popup, bool by_keyboard);
// Ends menu mode without a choice.
void menu_track_end();

// A key pressed in menu mode (always consumed).
void menu_track_key(UINT vk);
// A character typed in menu mode: a mnemonic.
void menu_track_mnemonic(uint32_t ch);

// The pointer, in screen coordinates.
void menu_track_mouse_move(POINT screen);
void menu_track_mouse_down(POINT screen);
void menu_track_mouse_up(POINT screen);
void menu_track_wheel(POINT screen, int notches);
// One step of scrolling a level while the pointer rests on its arrow.
void menu_track_scroll_step(size_t level);
// The window holding the pointer for menu mode lost it: menu mode ends.
void menu_track_capture_lost(HWND holder);
// Menu mode ends when its owner is no longer the active window.
void menu_track_check_owner_active();

// The bar item whose mnemonic is ch (lower-case), -1 when none.
int menu_bar_item_for_mnemonic(HMENU bar, uint32_t ch);

// The model changed under menu mode: a new layout is asked for (ends menu
// mode when the bar itself went).
void menu_tracking_menus_changed();
// Lays out the open popups again, closing those whose menus are gone.
void menu_tracking_relayout();
void menu_tracking_reset();
