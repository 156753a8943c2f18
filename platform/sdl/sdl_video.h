// Starting and stopping SDL's video for the layer.
#pragma once

#include <string>

// Sets SDL's process-wide hints; before any part of SDL starts.
void sdl_set_hints();
// Starts video unless it runs already. False with a one-line reason when
// there is no display to show windows on.
bool sdl_video_start(std::string* error);
void sdl_video_stop();
bool sdl_video_started();
bool sdl_video_is_x11();
// The desktop size of the first display (0 x 0 when unknown).
void sdl_desktop_size(int* width, int* height);
