/*
 * Copies the program's 0x00BBGGRR surface into SDL's window surface, converting each pixel and
 * enlarging it to scale x scale, then asks SDL to update only the copied rectangles, or the whole
 * window when the frame must be redrawn in full. Presenter remembers the window surface last drawn
 * to and its size, so a surface SDL replaced after a resize is redrawn whole. Failures are written
 * to stderr once per presenter. The pacer functions allow a present only when
 * kMinPresentIntervalMs have passed since the last one.
 */
#include "platform/sdl/sdl_presenter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// COLORREF pixels are 0x00BBGGRR words, which is exactly SDL's XBGR8888.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_XBGR8888;

void report_failure_once(Presenter* p, const char* what) {
    // The flag stays set while the Presenter lives, so a failing window does not print on every
    // frame.
    if (p->failure_reported) return;
    p->failure_reported = true;
    std::fprintf(stderr, "cannot show the window (%s): %s\n", what, SDL_GetError());
}

// 8 bits a channel in a 32-bit word: converted by shifts (the usual case on
// X11); anything else goes through SDL's converter.
bool plain_32_bit(const SDL_PixelFormat* f) {
    // Zero loss means each of the three channels keeps all 8 bits.
    return f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
}

void convert_row(const uint32_t* from, int count, const SDL_PixelFormat* f, void* to) {
    // Same layout as ours: a straight copy.
    if (f->format == kSurfaceFormat) {
        std::memcpy(to, from, static_cast<size_t>(count) * 4);
        return;
    }
    if (plain_32_bit(f)) {
        uint32_t* out = static_cast<uint32_t*>(to);
        const int rs = f->Rshift, gs = f->Gshift, bs = f->Bshift;
        const uint32_t alpha = f->Amask;
        for (int i = 0; i < count; ++i) {
            const uint32_t c = from[i];
            // Example: 0x00332211 into a format with shifts 16, 8, 0 and alpha mask 0xFF000000
            // gives 0xFF112233; alpha is OR-ed in as the full mask, so pixels are opaque.
            out[i] = ((c & 0xFF) << rs) | (((c >> 8) & 0xFF) << gs) | (((c >> 16) & 0xFF) << bs) | alpha;
        }
        return;
    }
    // One row high, so both pitches are just the row lengths.
    SDL_ConvertPixels(count, 1, kSurfaceFormat, from, count * 4, f->format, to, count * f->BytesPerPixel);
}

// Copies one surface rectangle (already within both) into the window
// surface, each pixel as scale x scale screen pixels.
void copy_rect(Presenter* p, const Surface& from, SDL_Surface* to, const SDL_Rect& r) {
    auto* base = static_cast<uint8_t*>(to->pixels);
    const int bpp = to->format->BytesPerPixel, scale = p->scale;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint32_t* src = &from.pixels[static_cast<size_t>(y) * static_cast<size_t>(from.width) + static_cast<size_t>(r.x)];
        if (scale > 1) {
            // The buffer is reused across rows and calls; each source pixel is repeated scale
            // times.
            p->row.resize(static_cast<size_t>(r.w) * static_cast<size_t>(scale));
            for (int x = 0; x < r.w; ++x)
                std::fill_n(&p->row[static_cast<size_t>(x) * static_cast<size_t>(scale)], scale, src[x]);
            src = p->row.data();
        }
        for (int k = 0; k < scale; ++k) {
            // Example: scale 2, y 5, r.x 3, 4 bytes a pixel: screen rows 10 and 11, starting 24
            // bytes into each.
            const size_t screen_y = static_cast<size_t>(y) * static_cast<size_t>(scale) + static_cast<size_t>(k);
            convert_row(src, r.w * scale, to->format,
                        base + screen_y * static_cast<size_t>(to->pitch) +
                            static_cast<size_t>(r.x) * static_cast<size_t>(scale) * static_cast<size_t>(bpp));
        }
    }
}

SDL_Rect clipped(const RECT& r, int width, int height) {
    // Right and bottom are exclusive; a rectangle outside the area comes out with zero width or
    // height.
    const int left = std::max(r.left, 0), top = std::max(r.top, 0);
    const int right = std::min<int>(r.right, width), bottom = std::min<int>(r.bottom, height);
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// SDL makes a new window surface after a resize; its contents are not ours.
bool target_changed(const Presenter* p, const SDL_Surface* target) {
    return target != p->shown || target->w != p->shown_width || target->h != p->shown_height;
}

}  // namespace

bool presenter_open(Presenter* p, SDL_Window* window, std::string* error) {
    p->window = window;
    // Asking for the surface here checks it can be made at all.
    if (!SDL_GetWindowSurface(window)) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        p->window = nullptr;
        return false;
    }
    // The first show always draws the whole frame.
    p->whole_needed = true;
    return true;
}

// The window surface goes with its window.
void presenter_close(Presenter* p) { *p = Presenter(); }

void presenter_show(Presenter* p, const Surface& surface, const std::vector<RECT>& changed, bool whole) {
    if (!p->window || surface.width <= 0 || surface.height <= 0) return;
    // A surface with fewer pixels than its size claims is not drawn.
    if (surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height) return;
    SDL_Surface* target = SDL_GetWindowSurface(p->window);
    if (!target) return report_failure_once(p, "window surface");
    // A new or resized window surface forces a full redraw.
    whole = whole || p->whole_needed || target_changed(p, target);
    const int scale = std::max(p->scale, 1);
    // Drawing stays within both the surface and the window. Example: a 650x400 window at scale 2
    // with a 320x200 surface draws 320x200.
    const int width = std::min(surface.width, target->w / scale), height = std::min(surface.height, target->h / scale);
    p->rects.clear();
    if (whole) {
        p->rects.push_back(SDL_Rect{0, 0, width, height});
    } else {
        for (const RECT& r : changed) {
            const SDL_Rect c = clipped(r, width, height);
            if (c.w > 0 && c.h > 0) p->rects.push_back(c);
        }
        // Nothing changed inside the visible area, so nothing is sent.
        if (p->rects.empty()) return;
    }
    // Only surfaces that require it are locked.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return report_failure_once(p, "lock");
    // Any part of the window the surface does not cover yet (during a
    // resize) stays black.
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    for (SDL_Rect& r : p->rects) {
        copy_rect(p, surface, target, r);
        // Converted in place after copying, since the update call takes window coordinates.
        r = SDL_Rect{r.x * scale, r.y * scale, r.w * scale, r.h * scale};  // on the screen
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    const int status = whole ? SDL_UpdateWindowSurface(p->window)
                             : SDL_UpdateWindowSurfaceRects(p->window, p->rects.data(), static_cast<int>(p->rects.size()));
    if (status != 0) return report_failure_once(p, "update");
    // Recorded only after a successful update; on failure whole_needed stays set and the next show
    // redraws everything.
    p->shown = target;
    p->shown_width = target->w;
    p->shown_height = target->h;
    p->whole_needed = false;
}

bool pacer_may_present(const PresentPacer& pacer, int64_t now_ms) {
    // The first present is always allowed; later ones must be at least kMinPresentIntervalMs
    // apart.
    return !pacer.ever_presented || now_ms - pacer.last_ms >= kMinPresentIntervalMs;
}

void pacer_presented(PresentPacer* pacer, int64_t now_ms) {
    pacer->ever_presented = true;
    pacer->last_ms = now_ms;
    pacer->pending = false;
}

// The earliest time the next present is allowed.
int64_t pacer_due_ms(const PresentPacer& pacer) { return pacer.last_ms + kMinPresentIntervalMs; }
