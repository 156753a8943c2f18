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
#include <vector>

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

    // Desktop windows. Positions are screen coordinates of the surface's top
    // left; sizes are surface sizes.
    virtual void show_window(HWND hwnd, bool shown) { (void)hwnd, (void)shown; }
    virtual void move_window(HWND hwnd, int x, int y, int width, int height) {
        (void)hwnd, (void)x, (void)y, (void)width, (void)height;
    }
    virtual void raise_window(HWND hwnd) { (void)hwnd; }
    // A window holds the mouse capture: the pointer's events keep coming
    // while it is outside our windows.
    virtual void set_capture(bool on) { (void)on; }
    virtual void set_title(HWND hwnd, const std::string& title) { (void)hwnd, (void)title; }
    // cursor: one of IDC_*.
    virtual void set_cursor(int cursor) { (void)cursor; }
    virtual void set_icon(HWND hwnd, const Surface* icon) { (void)hwnd, (void)icon; }
    virtual void request_attention(HWND hwnd, bool on) { (void)hwnd, (void)on; }
    virtual void set_clipboard(const std::string& text) { clipboard_ = text; }
    virtual std::string clipboard() { return clipboard_; }
    // Dots per inch of the display the dialogs are laid out for.
    virtual int dpi() { return 96; }

private:
    std::string clipboard_;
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
// Input for one of our top-level windows (mouse positions on its surface):
// routed to the focus, the window under the pointer, the capture or the
// non-client strip.
void backend_input(HWND top, UINT msg, WPARAM wp, LPARAM lp);
// The desktop moved a top-level window (screen position of its surface).
void backend_window_moved(HWND hwnd, int x, int y);
// What changed on a top-level window's surface since the last call, for a
// backend that shows only that: true for the whole surface, else the
// rectangles (surface coordinates; none when nothing changed).
bool backend_take_damage(HWND hwnd, std::vector<RECT>* rects);
// The desktop gave the keyboard to one of our windows (or took it away).
void backend_window_focused(HWND hwnd, bool focused);
