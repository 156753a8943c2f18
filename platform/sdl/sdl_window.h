// The SDL window that shows one of our top-level windows.
#pragma once

#include "platform/window.h"

#include <SDL.h>

#include <string>

// Full screen: borderless, covering the first display. Windowed: the size
// asked for, centred unless a position is given. Embedded: SDL draws into the
// foreign X11 window, which it never maps, moves or destroys.
SDL_Window* sdl_create_window(const WindowDesc& desc, std::string* error);
