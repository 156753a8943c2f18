/*
 * Builds one picture of a top-level window together with the visible parentless popups over it,
 * and can save that picture as PNG. compose_window_with_popups first scans every window, keeps the
 * visible popups and grows a bounding box in the window's coordinates. It then fills a zeroed
 * canvas, copying in the window's surface first and each popup after it in window_all order, so
 * later popups cover earlier ones. write_png_with_popups treats a zero-width result as having no
 * window.
 */
#include "platform/headless/headless_snapshot.h"

#include "platform/png.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace {

bool is_visible_popup(HWND w) {
    return window_is_live(w) && !w->parent && w->mode == WindowMode::Popup && (w->style & WS_VISIBLE) && w->surface;
}

// Pixels that fall outside the canvas are skipped through contains.
void copy_into(Surface* canvas, const Surface& from, int x0, int y0) {
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            if (canvas->contains(x0 + x, y0 + y)) canvas->at(x0 + x, y0 + y) = from.at(x, y);
}

}  // namespace

Surface compose_window_with_popups(HWND window) {
    HWND top = window_top_level(window);
    Surface* base = window_is_live(top) ? window_surface(top) : nullptr;
    if (!base) return Surface();
    // The canvas spans the window and every popup, in window coordinates.
    int left = 0, top_edge = 0, right = base->width, bottom = base->height;
    std::vector<HWND> popups;
    for (HWND w : window_all()) {
        if (!is_visible_popup(w)) continue;
        popups.push_back(w);
        // A popup at (300,50) over a window at (100,100) lies at (200,-50), so top_edge becomes
        // -50 and the base is copied 50 rows down.
        const int x = w->origin.x - top->origin.x, y = w->origin.y - top->origin.y;
        left = std::min(left, x);
        top_edge = std::min(top_edge, y);
        right = std::max(right, x + w->surface->width);
        bottom = std::max(bottom, y + w->surface->height);
    }
    Surface canvas(right - left, bottom - top_edge, 0);
    copy_into(&canvas, *base, -left, -top_edge);
    for (HWND w : popups)
        copy_into(&canvas, *w->surface, w->origin.x - top->origin.x - left, w->origin.y - top->origin.y - top_edge);
    return canvas;
}

bool write_png_with_popups(HWND window, const std::string& path, std::string* error) {
    Surface picture = compose_window_with_popups(window);
    if (picture.width == 0) {
        if (error) *error = "no window to take a picture of";
        return false;
    }
    return save_png(picture, path, error);
}
