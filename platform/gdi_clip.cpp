// Clipping: one clip rectangle and a short list of excluded rectangles per
// DC, all kept in device coordinates (so a later change of mapping does not
// move them, as usual).
#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

// The excluded list is meant for a few holes (a dashboard, a gauge); past
// this many the oldest holes would be dropped silently, so refuse instead.
constexpr size_t kMaxExcluded = 64;

int region_type(DeviceContext* dc) {
    const RECT clip = effective_clip(dc->state, device_bounds(dc));
    if (rect_empty(clip)) return NULLREGION;
    for (const RECT& hole : dc->state.excluded) {
        if (rects_overlap(hole, clip)) return COMPLEXREGION;
    }
    return SIMPLEREGION;
}

}  // namespace

namespace gdi {

RECT intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

bool rect_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool rects_overlap(const RECT& a, const RECT& b) { return !rect_empty(intersect(a, b)); }

RECT effective_clip(const DcState& s, const RECT& bounds) {
    return s.clipped ? intersect(s.clip, bounds) : bounds;
}

}  // namespace gdi

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (!dc_alive(hdc)) return ERROR_REGION;
    DcState& s = hdc->state;
    const RECT r = to_device_rect(s.map, left, top, right, bottom);
    s.clip = s.clipped ? intersect(s.clip, r) : r;
    s.clipped = true;
    return region_type(hdc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (!dc_alive(hdc)) return ERROR_REGION;
    DcState& s = hdc->state;
    const RECT r = to_device_rect(s.map, left, top, right, bottom);
    if (!rect_empty(r)) {
        if (s.excluded.size() >= kMaxExcluded) return ERROR_REGION;
        s.excluded.push_back(r);
    }
    return region_type(hdc);
}

int SelectClipRect(HDC hdc, const RECT* device_rect) {
    if (!dc_alive(hdc)) return ERROR_REGION;
    DcState& s = hdc->state;
    s.excluded.clear();
    s.clipped = device_rect != nullptr;
    if (device_rect) s.clip = *device_rect;
    return region_type(hdc);
}

int GetClipBox(HDC hdc, RECT* logical_rect) {
    if (!dc_alive(hdc) || !logical_rect) return ERROR_REGION;
    const RECT clip = effective_clip(hdc->state, device_bounds(hdc));
    if (rect_empty(clip)) {
        *logical_rect = RECT{};
        return NULLREGION;
    }
    POINT a = to_logical(hdc->state.map, clip.left, clip.top);
    POINT b = to_logical(hdc->state.map, clip.right, clip.bottom);
    *logical_rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return region_type(hdc);
}
