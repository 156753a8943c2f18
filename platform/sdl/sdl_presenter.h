// Showing a window's surface through SDL's window surface (no renderer, no
// GL): only the rectangles that changed are converted and handed to the
// display; and the pacing that keeps presents at most about 100 a second
// without losing a frame.
#pragma once

#include "platform/gdi.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct Presenter {
    SDL_Window* window = nullptr;
    SDL_Surface* shown = nullptr;  // the window surface the last frame went to
    int shown_width = 0;
    int shown_height = 0;
    // The window surface no longer holds our frame (new, resized, exposed).
    bool whole_needed = true;
    bool failure_reported = false;
    int scale = 1;                  // screen pixels a side per surface pixel
    std::vector<uint32_t> row;      // one enlarged row
    std::vector<SDL_Rect> rects;    // window coordinates
};

bool presenter_open(Presenter* p, SDL_Window* window, std::string* error);
void presenter_close(Presenter* p);
// changed: surface rectangles that differ from what was shown; whole: all of
// it. Each is enlarged by the scale with square pixels. The part of the
// window the surface does not cover is black.
void presenter_show(Presenter* p, const Surface& surface, const std::vector<RECT>& changed, bool whole);

constexpr int64_t kMinPresentIntervalMs = 10;

// A frame that comes too soon after the last one is held back and shown once
// the interval has passed.
struct PresentPacer {
    bool ever_presented = false;
    int64_t last_ms = 0;
    bool pending = false;
};
bool pacer_may_present(const PresentPacer& pacer, int64_t now_ms);
void pacer_presented(PresentPacer* pacer, int64_t now_ms);
// When the held-back frame may be shown (meaningful only while pending).
int64_t pacer_due_ms(const PresentPacer& pacer);
