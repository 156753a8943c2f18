// Layer-internal access to windows for the drawing code and the backends.
// Not for programs.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

// The surface a top-level window draws on (nullptr for child windows, which
// draw into their top-level window's surface at their offset).
Surface* window_surface(HWND hwnd);
// The window's offset within its top-level window's surface.
POINT window_origin_in_surface(HWND hwnd);
HWND window_top_level(HWND hwnd);
// Marks the window's surface as changed so the next batch presents it.
void window_mark_dirty(HWND hwnd);
