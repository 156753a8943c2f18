// Painting helpers of the main window (its own files only).
#pragma once

#include "hof/main_window.h"

#include <initializer_list>

void paint_control(HofWindow* w, HDC hdc, const Control& c);
void paint_star(HofWindow* w, HDC hdc, int index);
// Repaints these controls at once, without waiting for WM_PAINT.
void paint_controls_now(HofWindow* w, std::initializer_list<int> ids);
void create_pictures(HofPictures* p, const HofLayout& layout);
void delete_pictures(HofPictures* p);
