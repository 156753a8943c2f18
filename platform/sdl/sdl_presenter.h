// Showing a window's surface: a streaming texture drawn 1:1, and the pacing
// that keeps presents at most about 100 a second without losing a frame.
#pragma once

#include "platform/gdi.h"

#include <SDL.h>

#include <cstdint>
#include <string>

struct Presenter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;
    bool failure_reported = false;
};

// software: use SDL's software renderer unless SDL_RENDER_DRIVER names one
// (it draws through the window's own visual, so it suits foreign windows).
// Otherwise SDL picks, falling back to software.
bool presenter_open(Presenter* p, SDL_Window* window, bool software, std::string* error);
void presenter_close(Presenter* p);
void presenter_show(Presenter* p, const Surface& surface);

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
