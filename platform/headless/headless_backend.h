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
};

std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options);

// Queues an input message for the main window at a virtual time (ms on the
// tick count); it is delivered when the clock reaches that time.
void headless_schedule_input(DWORD at_tick, UINT msg, WPARAM wp, LPARAM lp);
// Number of presents so far (tests check that drawing reaches the screen).
int headless_present_count();
