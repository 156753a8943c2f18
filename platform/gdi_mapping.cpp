// Mapping modes: logical to device coordinates.
//
// device = (logical - window origin) * viewport extent / window extent
//          + viewport origin
// in 64-bit integers, the division truncating toward zero; the inverse is
// used for device to logical. MM_TEXT ignores the extents (one logical unit
// is one pixel) but keeps both origins. Switching to MM_ISOTROPIC or
// MM_ANISOTROPIC keeps the current extents (1 x 1 after MM_TEXT), so the
// mapping does not change until extents are set.
#include "platform/gdi_internal.h"

#include <cstdlib>

using namespace gdi;

namespace {

int64_t sign_of(int64_t v) { return v < 0 ? -1 : 1; }

// In MM_ISOTROPIC a logical unit has the same size on both axes: the axis
// with the smaller scale keeps its viewport extent and the other one shrinks
// to match (truncating, never below one pixel), signs kept.
void make_isotropic(Mapping* m) {
    const int64_t wx = std::llabs(m->win_ext.cx), wy = std::llabs(m->win_ext.cy);
    const int64_t vx = std::llabs(m->vp_ext.cx), vy = std::llabs(m->vp_ext.cy);
    if (vx * wy < vy * wx) {
        int64_t shrunk = std::max<int64_t>(1, wy * vx / wx);
        m->vp_ext.cy = static_cast<int32_t>(sign_of(m->vp_ext.cy) * shrunk);
    } else if (vx * wy > vy * wx) {
        int64_t shrunk = std::max<int64_t>(1, wx * vy / wy);
        m->vp_ext.cx = static_cast<int32_t>(sign_of(m->vp_ext.cx) * shrunk);
    }
}

void update_flags(Mapping* m) {
    const bool unit_scale =
        m->mode == MM_TEXT || (m->win_ext.cx == m->vp_ext.cx && m->win_ext.cy == m->vp_ext.cy);
    m->offset_only = unit_scale;
    m->identity = unit_scale && m->win_org.x == m->vp_org.x && m->win_org.y == m->vp_org.y;
}

void extents_changed(Mapping* m) {
    if (m->mode == MM_ISOTROPIC) make_isotropic(m);
    update_flags(m);
}

// Extents can be at most 2^30 so that scaled products stay inside 64 bits.
bool valid_extent(int cx, int cy) {
    return cx != 0 && cy != 0 && std::llabs(cx) <= kCoordLimit && std::llabs(cy) <= kCoordLimit;
}

Mapping* mapping_of(HDC hdc) { return dc_alive(hdc) ? &hdc->state.map : nullptr; }

}  // namespace

namespace gdi {

POINT to_logical(const Mapping& m, int32_t x, int32_t y) {
    if (m.identity) return POINT{x, y};
    if (m.offset_only) {
        return POINT{clamp_coord(int64_t(x) - m.vp_org.x + m.win_org.x),
                     clamp_coord(int64_t(y) - m.vp_org.y + m.win_org.y)};
    }
    return POINT{scale_coord(x, m.vp_org.x, m.vp_ext.cx, m.win_ext.cx, m.win_org.x),
                 scale_coord(y, m.vp_org.y, m.vp_ext.cy, m.win_ext.cy, m.win_org.y)};
}

RECT to_device_rect(const Mapping& m, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    POINT a = to_device(m, left, top), b = to_device(m, right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void reset_mapping(Mapping* m) { *m = Mapping(); }

}  // namespace gdi

int SetMapMode(HDC hdc, int mode) {
    Mapping* m = mapping_of(hdc);
    if (!m || (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)) return 0;
    const int old = m->mode;
    m->mode = mode;
    if (mode == MM_TEXT) m->win_ext = m->vp_ext = SIZE{1, 1};
    extents_changed(m);
    return old;
}

int GetMapMode(HDC hdc) { return dc_alive(hdc) ? hdc->state.map.mode : 0; }

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    Mapping* m = mapping_of(hdc);
    if (!m) return 0;
    if (old) *old = m->win_org;
    m->win_org = POINT{x, y};
    update_flags(m);
    return 1;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    Mapping* m = mapping_of(hdc);
    if (!m) return 0;
    if (old) *old = m->vp_org;
    m->vp_org = POINT{x, y};
    update_flags(m);
    return 1;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    Mapping* m = mapping_of(hdc);
    if (!m) return 0;
    if (old) *old = m->vp_org;
    m->vp_org = POINT{clamp_coord(int64_t(m->vp_org.x) + dx), clamp_coord(int64_t(m->vp_org.y) + dy)};
    update_flags(m);
    return 1;
}

// In MM_TEXT the extents are fixed: setting them succeeds and changes nothing.
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old) {
    Mapping* m = mapping_of(hdc);
    if (!m) return 0;
    if (old) *old = m->win_ext;
    if (m->mode == MM_TEXT) return 1;
    if (!valid_extent(cx, cy)) return 0;
    m->win_ext = SIZE{cx, cy};
    extents_changed(m);
    return 1;
}

BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old) {
    Mapping* m = mapping_of(hdc);
    if (!m) return 0;
    if (old) *old = m->vp_ext;
    if (m->mode == MM_TEXT) return 1;
    if (!valid_extent(cx, cy)) return 0;
    m->vp_ext = SIZE{cx, cy};
    extents_changed(m);
    return 1;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
    const Mapping* m = mapping_of(hdc);
    if (!m || !p) return 0;
    *p = m->win_org;
    return 1;
}

BOOL GetWindowExtEx(HDC hdc, SIZE* s) {
    const Mapping* m = mapping_of(hdc);
    if (!m || !s) return 0;
    *s = m->win_ext;
    return 1;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
    const Mapping* m = mapping_of(hdc);
    if (!m || !p) return 0;
    *p = m->vp_org;
    return 1;
}

BOOL GetViewportExtEx(HDC hdc, SIZE* s) {
    const Mapping* m = mapping_of(hdc);
    if (!m || !s) return 0;
    *s = m->vp_ext;
    return 1;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    const Mapping* m = mapping_of(hdc);
    if (!m || (count > 0 && !points)) return 0;
    for (int i = 0; i < count; ++i) points[i] = to_device(*m, points[i].x, points[i].y);
    return 1;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    const Mapping* m = mapping_of(hdc);
    if (!m || (count > 0 && !points)) return 0;
    for (int i = 0; i < count; ++i) points[i] = to_logical(*m, points[i].x, points[i].y);
    return 1;
}
