// Keyboard and mouse events of SDL as the layer's input messages.
#pragma once

#include "platform/window.h"

#include <SDL.h>

#include <vector>

struct InputMessage {
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Our virtual key code for an SDL key; 0 for keys that have none.
UINT virtual_key_for(SDL_Keycode key);

// Appends the messages an SDL input event stands for; other events add none.
void append_input_messages(const SDL_Event& event, std::vector<InputMessage>* out);

// The SDL window an input event is for (0 when it names none).
Uint32 input_event_window_id(const SDL_Event& event);
