// Layer-internal links between the menu model and what shows menus on the
// screen (the bar in a window's top strip, popup windows, menu mode).
#pragma once

#include "platform/menu.h"
#include "platform/window.h"

// A window's bar or one of its menus changed: redraw the bar and lay out
// the open popups again.
void menu_view_changed(HWND owner);
// A menu is going away or was taken out of its parent: close whatever
// shows it.
void menu_view_forget(HMENU menu);
// The window is being destroyed: end menu mode on it, destroy its bar and
// system menu.
void menu_forget_window(HWND hwnd);
void menu_view_reset();
void menu_keys_reset();
