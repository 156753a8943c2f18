// The headless backend: no display, a virtual clock, scripted input, and
// snapshots of window surfaces.
#pragma once

#include "platform/backend.h"

#include <memory>
#include <string>

struct HeadlessOptions {
    int screen_width = 800;
    int screen_height = 600;
    // Jump the virtual clock straight to the next timer instead of letting it
    // follow real time.
    bool turbo = true;
    // The resolution dialogs and controls are laid out for.
    int dpi = 96;
};

std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options);

// Queues an input message for the main window at a virtual time (ms on the
// tick count); it is delivered when the clock reaches that time.
void headless_schedule_input(DWORD at_tick, UINT msg, WPARAM wp, LPARAM lp);
// Input as the desktop would deliver it, at once (queued, not dispatched):
// a click at a point of any window's client area (move, down, up), a key
// pressed and released with modifiers held (the keyboard goes to the focus
// of the window's top-level window), text typed as WM_CHAR messages.
enum : UINT { MOD_SHIFT = 1, MOD_CONTROL = 2, MOD_ALT = 4 };
void headless_click(HWND window, int x, int y);
void headless_mouse(HWND window, UINT msg, int x, int y, WPARAM wp = 0);
void headless_press(HWND window, UINT vk, UINT modifiers = 0);
void headless_type(HWND window, const char* utf8);
// Writes the surface of the window's top-level window as a PNG.
bool headless_write_png(HWND window, const std::string& path);
// Number of presents so far (tests check that drawing reaches the screen).
int headless_present_count();
