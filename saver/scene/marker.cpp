#include "saver/scene/marker.h"

#include "platform/gdi.h"
#include "saver/scene/scene.h"

#include <algorithm>

namespace {

constexpr int32_t kTriangleRows = 4;

// Where the viewport puts the play area on the screen: the centring offset
// of a wide screen, none otherwise.
POINT play_area_offset(HDC screen) {
    POINT origin{0, 0};
    GetViewportOrgEx(screen, &origin);
    return origin;
}

RECT offset_rect(RECT r, POINT by) {
    r.left += by.x;
    r.right += by.x;
    r.top += by.y;
    r.bottom += by.y;
    return r;
}

int32_t max3(int32_t a, int32_t b, int32_t c) { return std::max(a, std::max(b, c)); }

// The comet colour faded with the distance beyond the play area.
COLORREF faded_colour(const Comet& c, int32_t distance) {
    const int32_t left = kMarkerFadeDistance - std::clamp(distance, 0, kMarkerFadeDistance);
    return RGB(static_cast<uint32_t>(c.red * left / kMarkerFadeDistance),
               static_cast<uint32_t>(c.green * left / kMarkerFadeDistance),
               static_cast<uint32_t>(c.blue * left / kMarkerFadeDistance));
}

// Row (or column) i of the triangle runs from -i to +i across, i pixels in
// from the edge.
POINT triangle_point(const OffScreenMarker& m, int32_t i, int32_t across) {
    switch (m.direction) {
    case MarkerRight:
        return POINT{m.tip_x - i, m.tip_y + across};
    case MarkerBottom:
        return POINT{m.tip_x + across, m.tip_y - i};
    case MarkerLeft:
        return POINT{m.tip_x + i, m.tip_y + across};
    default:
        return POINT{m.tip_x + across, m.tip_y + i};
    }
}

// In screen pixels, whatever the play area's offset.
void xor_triangle(HDC dc, const OffScreenMarker& m) {
    if (!dc) return;
    POINT origin{0, 0};
    GetViewportOrgEx(dc, &origin);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetROP2(dc, R2_XORPEN);
    for (int32_t i = 0; i < kTriangleRows; ++i) {
        for (int32_t across = -i; across <= i; ++across) {
            const POINT p = triangle_point(m, i, across);
            SetPixel(dc, p.x, p.y, m.colour);
        }
    }
    SetROP2(dc, R2_COPYPEN);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

// The marker for a comet at screen pixel (sx, sy); false when the comet is
// on the screen.
bool marker_for(const Scene& sc, const Simulation& sim, int32_t sx, int32_t sy, OffScreenMarker* m) {
    const RECT& c = sc.screen.client;
    if (c.right <= c.left || c.bottom <= c.top) return false;  // no screen to mark
    const RECT a = offset_rect(sim.play_area, play_area_offset(sc.screen.dc));
    const int32_t along_x = std::clamp(sx, c.left, c.right - 1);
    const int32_t along_y = std::clamp(sy, c.top, c.bottom - 1);
    int32_t distance = 0;
    if (sy < c.top) {
        m->direction = MarkerTop;
        m->tip_x = along_x;
        m->tip_y = c.top;
        distance = max3(a.top - sy, a.left - sx, sx - a.right);
    } else if (sx >= c.right) {
        m->direction = MarkerRight;
        m->tip_x = c.right - 1;
        m->tip_y = along_y;
        distance = max3(a.top - sy, sx - a.right, sy - a.bottom);
    } else if (sy >= c.bottom) {
        m->direction = MarkerBottom;
        m->tip_x = along_x;
        m->tip_y = c.bottom - 1;
        distance = max3(sy - a.bottom, a.left - sx, sx - a.right);
    } else if (sx < c.left) {
        m->direction = MarkerLeft;
        m->tip_x = c.left;
        m->tip_y = along_y;
        distance = max3(a.left - sx, a.top - sy, sy - a.bottom);
    } else {
        return false;
    }
    m->colour = faded_colour(sim.comet, distance);
    return true;
}

}  // namespace

void update_marker(Scene& sc, const Simulation& sim, int32_t px, int32_t py) {
    HDC screen = sc.screen.dc;
    if (!screen) return;
    const POINT offset = play_area_offset(screen);
    OffScreenMarker next;
    const bool off_screen = marker_for(sc, sim, px + offset.x, py + offset.y, &next);
    erase_marker(sc);
    if (!off_screen) return;
    next.shown = 1;
    sc.marker = next;
    xor_triangle(screen, sc.marker);
}

void erase_marker(Scene& sc) {
    if (!sc.marker.shown) return;
    xor_triangle(sc.screen.dc, sc.marker);
    sc.marker.shown = 0;
}

void forget_marker(Scene& sc) { sc.marker.shown = 0; }
