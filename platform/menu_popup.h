// The windows that show menus: popup windows for open menus, and the
// screen geometry of a window's bar, for placing popups.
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

// The screen area popups must stay in.
RECT menu_screen_area();
// Where a window's bar strip is on the screen.
RECT menu_bar_screen_rect(HWND owner);
// A point in a window's client area (or in its bar strip, above it: negative
// y) on the screen.
POINT menu_client_to_screen(HWND hwnd, POINT p);
// The bar of a window as laid out now.
MenuBarLayout menu_bar_layout(HWND owner);
void menu_bar_redraw(HWND owner);
// The pointer in a window's bar strip (strip coordinates): a click there
// starts menu mode; in menu mode it moves through the bar.
void menu_bar_mouse(HWND owner, UINT msg, POINT in_strip);
