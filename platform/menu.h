// Menus built at run time: menu bars, popups and submenus.
//
// A menu is a list of items; an item is a string with a command id, a
// separator, or a popup (a submenu). A tab in an item's text splits it into a
// left column and a right-aligned column; '&' marks the mnemonic ("&&" is a
// literal '&'). A menu set on a window with SetMenu is drawn by us across the
// top of the window, outside its client area; popups open as borderless
// windows of their own. Choosing an item sends WM_COMMAND (wParam: the id in
// the low 16 bits, 0 in the high 16 bits) to the window that owns the bar.
//
// Handles: a menu belongs to whoever created it until it is set on a window
// or inserted as a popup into another menu; destroying a menu destroys its
// popups. Calls on a handle that was destroyed fail.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <cstdint>

struct Menu;
using HMENU = Menu*;

// Item flags. Several zero-valued names read well at call sites.
enum : UINT {
    MF_STRING = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_BYCOMMAND = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// Messages of menus (values kept clear of the window messages).
enum : UINT {
    // Sent to the owner just before a popup opens: wParam is the popup
    // (an HMENU), lParam the popup's position in its parent menu in the low
    // 16 bits and 1 in the high 16 bits for the system menu.
    WM_INITMENUPOPUP = 0x0380,
    // Sent to the owner when menu mode starts and ends (wParam 0).
    WM_ENTERMENULOOP,
    WM_EXITMENULOOP,
};

// Failure value of the calls that answer a state, an id or a count.
constexpr UINT MENU_ERROR = 0xFFFFFFFFu;

HMENU CreateMenu();       // a menu bar
HMENU CreatePopupMenu();  // a popup
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// id_or_popup is the command id, or the HMENU of a popup with MF_POPUP
// (the popup then belongs to this menu). Text is UTF-8; nullptr with
// MF_SEPARATOR. Inserting a menu into itself or one of its own popups fails.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id_or_popup, const char* text);
// Inserts before the item at `position` (MF_BYPOSITION; a position past the
// end, or -1 as UINT, appends) or before the item with that command id
// (MF_BYCOMMAND, looked up in the menu and its popups).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t id_or_popup, const char* text);
// Replaces an item's flags, id or popup, and text. A popup it replaced is
// destroyed unless it is the new popup again.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t id_or_popup, const char* text);
// RemoveMenu takes an item out and leaves its popup alive (the caller owns
// it again); DeleteMenu destroys the popup too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);

// Return the previous state (MF_CHECKED / MF_UNCHECKED, or MF_GRAYED |
// MF_DISABLED / MF_ENABLED), MENU_ERROR when there is no such item.
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP,
// MF_SEPARATOR), MENU_ERROR when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a bad handle
// The command id at a position; MENU_ERROR for a popup or no item, 0 for a
// separator.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the text (with its '&' and tab) into buffer, cut to size - 1 bytes
// without splitting a character; returns the bytes copied. With buffer
// nullptr returns the full length.
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);

// The window's menu bar. Setting one does not destroy the previous menu (the
// caller gets it back); destroying the window destroys the bar it holds.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Redraws the bar after its items changed.
BOOL DrawMenuBar(HWND hwnd);

// The window's system menu. The desktop's window manager does not show it,
// so items appended here must also be reachable from the window's own menu.
// revert: drop any changes and give back the standard menu (returns nullptr).
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Gives menus the first look at a key message before it is dispatched: F10,
// Alt and Alt+mnemonic on a window with a bar, and every key while a menu is
// open. Returns true when the message was used and must not be dispatched.
// The window layer calls it for windows with a bar.
bool menu_pretranslate(const MSG* msg);

// Dialog navigation shows menus every key message first. True while a menu
// is open: the key is the menu's, and the caller dispatches it without
// navigating. (Menus also learn that Alt was not pressed alone.)
bool menu_takes_dialog_key(const MSG& msg);

// Drops every menu (tests call it between cases).
void reset_menus();
