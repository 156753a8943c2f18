// The Xlib services SDL does not give us: watching a foreign window, living
// through its destruction, and a wait on the X connection that a signal can
// interrupt. Xlib's names clash with the layer's, so only this file's source
// includes Xlib, and this header only SDL.
#pragma once

#include <SDL.h>

// Replaces Xlib's exit-on-error handlers: errors about a window or drawable
// that no longer exists are noted instead, and so is the loss of the
// connection. Call after SDL's video started.
void x11_install_error_handlers();
// True when such an error has come in since the last call.
bool x11_take_window_error();
// Keeps Xlib from exiting the process when the connection of an SDL
// window's display breaks (the X server went away): the layer ends the run
// through its close path instead.
void x11_survive_connection_loss(SDL_Window* window);
// Whether the connection broke. Nothing may then call SDL's video: on a dead
// connection some of its calls wait forever.
bool x11_connection_lost();

// Whether an X window exists; asks the server (opens its own connection, so
// it works before SDL has a window on the display).
bool x11_window_exists(unsigned long xid);
// The root window of the default screen (0 when there is no X display).
unsigned long x11_root_window();
// Same, on the connection of an SDL window.
bool x11_sdl_window_exists(SDL_Window* window);
// Asks for the foreign window's structure and exposure events so that SDL
// sees resizes and repaints, and for the raw events that report its end.
bool x11_watch_foreign_window(SDL_Window* window);
// Whether a raw window-system event says the X window xid was destroyed.
bool x11_is_destroy_event(const SDL_Event& event, unsigned long xid);

// Keeps an SDL window above a foreign X window (WM_TRANSIENT_FOR), when
// that window exists. False when it does not or the window is not on X11.
bool x11_set_transient_for(SDL_Window* window, unsigned long xid);

// The resolution the desktop asks for (the Xft.dpi resource), 0 when it
// says nothing.
int x11_desktop_dpi();

// Waits until the X connection of an SDL window has input, a signal arrives,
// or timeout_ms pass. False when the window is not on X11 (nothing waited).
bool x11_wait_for_input(SDL_Window* window, int timeout_ms);
