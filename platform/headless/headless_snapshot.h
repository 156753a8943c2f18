// Pictures of what the desktop would show: a top-level window with the
// popups that lie over it (open menus and their submenus, drop-downs).
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

#include <string>

// The window's whole surface with every visible popup drawn over it at its
// place; the picture grows to hold popups that reach past the window.
Surface compose_window_with_popups(HWND window);
bool write_png_with_popups(HWND window, const std::string& path, std::string* error = nullptr);
