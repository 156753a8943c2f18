// The popup windows that show open menus, and the screen they live on.
#pragma once

#include "platform/menu_draw.h"
#include "platform/window.h"

#include <cstddef>

// A borderless popup window at a screen rectangle, painting menu level
// `level` of menu mode.
HWND menu_popup_window_open(size_t level, const RECT& screen_rect);
void menu_popup_window_close(HWND popup);
void menu_popup_window_place(HWND popup, const RECT& screen_rect);
void menu_popup_window_redraw(HWND popup);
// Has menu_tracking_relayout run once the messages now waiting are done.
void menu_popup_window_request_relayout(HWND popup);
// Starts or stops the timer that scrolls a level while the pointer rests on
// a scroll arrow.
void menu_popup_window_autoscroll(HWND popup, bool on);

// The hidden window that holds the mouse capture for the whole of menu
// mode, so that the pointer over the bar, over popups or anywhere else
// reaches menu mode; it also watches that the owner stays active.
HWND menu_mode_window_open(HWND owner);
void menu_mode_window_close(HWND holder);

// The screen area popups must stay in.
RECT menu_screen_area();
