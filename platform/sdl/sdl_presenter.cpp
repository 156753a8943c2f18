#include "platform/sdl/sdl_presenter.h"

#include <cstdio>
#include <cstdlib>

namespace {

// COLORREF pixels are 0x00BBGGRR words, which is exactly SDL's XBGR8888.
constexpr Uint32 kSurfaceFormat = SDL_PIXELFORMAT_XBGR8888;

SDL_Renderer* create_renderer(SDL_Window* window, bool software) {
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    const bool honour_choice = chosen && *chosen;
    if (!software || honour_choice) {
        if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

bool ensure_texture(Presenter* p, int width, int height) {
    if (p->texture && p->texture_width == width && p->texture_height == height) return true;
    if (p->texture) SDL_DestroyTexture(p->texture);
    p->texture = SDL_CreateTexture(p->renderer, kSurfaceFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
    p->texture_width = p->texture ? width : 0;
    p->texture_height = p->texture ? height : 0;
    return p->texture != nullptr;
}

void report_failure_once(Presenter* p, const char* what) {
    if (p->failure_reported) return;
    p->failure_reported = true;
    std::fprintf(stderr, "cannot show the window (%s): %s\n", what, SDL_GetError());
}

}  // namespace

bool presenter_open(Presenter* p, SDL_Window* window, bool software, std::string* error) {
    p->renderer = create_renderer(window, software);
    if (!p->renderer) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void presenter_close(Presenter* p) {
    if (p->texture) SDL_DestroyTexture(p->texture);
    if (p->renderer) SDL_DestroyRenderer(p->renderer);
    *p = Presenter();
}

void presenter_show(Presenter* p, const Surface& surface) {
    if (!p->renderer || surface.width <= 0 || surface.height <= 0) return;
    if (surface.pixels.size() < static_cast<size_t>(surface.width) * surface.height) return;
    if (!ensure_texture(p, surface.width, surface.height)) return report_failure_once(p, "texture");
    if (SDL_UpdateTexture(p->texture, nullptr, surface.pixels.data(), surface.width * 4) != 0)
        return report_failure_once(p, "upload");
    // 1:1 at the top left; any part of the window the surface does not cover
    // yet (during a resize) stays black.
    const SDL_Rect where{0, 0, surface.width, surface.height};
    SDL_SetRenderDrawColor(p->renderer, 0, 0, 0, 255);
    SDL_RenderClear(p->renderer);
    SDL_RenderCopy(p->renderer, p->texture, nullptr, &where);
    SDL_RenderPresent(p->renderer);
}

bool pacer_may_present(const PresentPacer& pacer, int64_t now_ms) {
    return !pacer.ever_presented || now_ms - pacer.last_ms >= kMinPresentIntervalMs;
}

void pacer_presented(PresentPacer* pacer, int64_t now_ms) {
    pacer->ever_presented = true;
    pacer->last_ms = now_ms;
    pacer->pending = false;
}

int64_t pacer_due_ms(const PresentPacer& pacer) { return pacer.last_ms + kMinPresentIntervalMs; }
