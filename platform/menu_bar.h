// The menu bar in a window's top strip: where it is and how it is laid out.
#pragma once

#include "platform/menu_draw.h"
#include "platform/window.h"

// Where a window's bar strip is on the screen.
RECT menu_bar_screen_rect(HWND owner);
// The bar of a window as laid out now.
MenuBarLayout menu_bar_layout(HWND owner);
void menu_bar_redraw(HWND owner);
// The pointer in a window's bar strip (strip coordinates): a click there
// starts menu mode; in menu mode it moves through the bar.
void menu_bar_mouse(HWND owner, UINT msg, POINT in_strip);
