// The backend interface: what a display system must offer the layer. One
// backend is chosen at start (sdl or headless); nothing outside the backend
// files knows which.
#pragma once

#include "platform/gdi.h"
#include "platform/window.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;

    // Gives a top-level window its presentation. Sets the client size, which
    // may differ from the one asked for (full screen, embedded). Returns false
    // with a one-line reason when it cannot.
    virtual bool open_window(HWND hwnd, const WindowDesc& desc, int* width, int* height,
                             std::string* error) = 0;
    virtual void close_window(HWND hwnd) = 0;
    // Shows the window's surface. Called after each batch of messages; the
    // backend may skip presents that come faster than it wants to show them.
    virtual void present(HWND hwnd, const Surface& surface) = 0;
    // Turns pending input and window events into messages. Never blocks.
    virtual void poll() = 0;
    // Blocks until an event may have arrived or the monotonic clock reaches
    // deadline_ms (negative: no deadline).
    virtual void wait(int64_t deadline_ms) = 0;
    // Starts a WAVE image playing; returns at once.
    virtual void play_sound(const char* name, const uint8_t* wav, size_t size) = 0;
    virtual void clip_cursor(const RECT* rect) { (void)rect; }
    virtual void show_cursor(bool show) { (void)show; }
    // Size of the display in pixels (for full-screen windows).
    virtual void screen_size(int* width, int* height) = 0;
};

// The backend in use; the layer owns it. Setting a new one drops the old.
void set_backend(std::unique_ptr<Backend> backend);
Backend* current_backend();

// Entry points for backends: window events become messages.
void backend_window_resized(HWND hwnd, int width, int height);
// The foreign window went away, or the user closed our window: the run ends
// through the normal close path (WM_CLOSE, then WM_DESTROY).
void backend_window_closed(HWND hwnd);
// The top-level windows that are open, for routing input.
HWND backend_main_window();
