// The SDL2 display backend: real windows (own, full screen, or embedded in a
// foreign X11 window), keyboard and mouse input, and audio.
#pragma once

#include "platform/backend.h"

#include <memory>

std::unique_ptr<Backend> make_sdl_backend();
