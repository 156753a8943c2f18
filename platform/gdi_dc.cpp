// Device contexts: creation, the surface each one draws on, saved states,
// device capabilities and the simple state setters.
#include "platform/backend.h"
#include "platform/gdi_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <unordered_map>

using namespace gdi;

// Negative sizes become 0, and the pixel count is computed in size_t, so a 0-wide surface holds no
// pixels.
Surface::Surface(int w, int h, uint32_t fill)
    : width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), fill) {}

namespace {

// Holds every DC in one pool, plus the map that makes GetDC hand back the same DC for a window.
struct DcTable {
    Pool<DeviceContext> pool;
    std::unordered_map<HWND, DeviceContext*> window_dcs;  // one DC per window
};
DcTable g_dcs;

// This reference size is the last fallback for recording DCs, used when neither a reference DC nor
// the backend gives a non-empty size.
constexpr int kDefaultRefWidth = 800;
constexpr int kDefaultRefHeight = 600;

// Each DC starts with the stock pen, white brush, GUI font and default palette. Only memory DCs
// get the default bitmap, which bind_target and GetDCSurface read through state.bitmap.
DeviceContext* new_dc(DcKind kind) {
    DeviceContext* dc = g_dcs.pool.acquire();
    dc->kind = kind;
    dc->state.pen = stock_object(BLACK_PEN);
    dc->state.brush = stock_object(WHITE_BRUSH);
    dc->state.font = stock_object(DEFAULT_GUI_FONT);
    dc->state.palette = default_palette();
    if (kind == DcKind::Memory) dc->state.bitmap = default_bitmap();
    return dc;
}

void free_dc(DeviceContext* dc) {
    // A recording DC still holding its metafile discards it. finish_recording_dc clears the
    // pointer first, so a finished metafile is kept.
    if (dc->kind == DcKind::Recording && dc->recording) metafile_discard(dc->recording);
    g_dcs.pool.release(dc);
}

// A window DC draws on its top-level window's surface at the window's origin. The bounds are the
// visible client area, in window coordinates, cut to the surface. For example, with origin x 10
// and a surface 100 wide, a visible right of 200 becomes 90.
bool bind_window(DeviceContext* dc, Target* t, RECT* bounds) {
    HWND top = window_top_level(dc->window);
    Surface* s = top ? window_surface(top) : nullptr;
    if (!s) return false;
    const POINT origin = window_origin_in_surface(dc->window);
    const RECT visible = window_visible_client(dc->window);
    t->surface = s;
    t->damage = window_damage(top);
    t->ox = origin.x;
    t->oy = origin.y;
    *bounds = RECT{std::max(visible.left, -origin.x), std::max(visible.top, -origin.y),
                   std::min<int32_t>(visible.right, s->width - origin.x),
                   std::min<int32_t>(visible.bottom, s->height - origin.y)};
    return true;
}

bool state_uses(const DcState& s, const GdiObject* obj) {
    // Objects are matched by pointer identity across all five selection slots.
    return s.pen == obj || s.brush == obj || s.font == obj || s.bitmap == obj || s.palette == obj;
}

}  // namespace

namespace gdi {

bool dc_alive(const DeviceContext* dc) { return dc != nullptr && dc->alive; }

bool bind_target(DeviceContext* dc, bool for_write, Target* t, RECT* bounds_out) {
    RECT bounds;
    // Each field is reset on every call, so a reused Target keeps no offset, mono flag or damage
    // pointer from an earlier DC.
    t->ox = t->oy = 0;
    t->mono = false;
    t->damage = nullptr;
    switch (dc->kind) {
    case DcKind::Surface:
        t->surface = dc->surface;
        // Surface DCs report damage only when writing. Memory DCs never do, and window DCs instead
        // mark their window dirty.
        if (for_write) t->damage = surface_damage_of(dc->surface);
        bounds = RECT{0, 0, dc->surface->width, dc->surface->height};
        break;
    case DcKind::Memory:
        t->surface = &dc->state.bitmap->bitmap;
        t->mono = dc->state.bitmap->mono;
        bounds = RECT{0, 0, t->surface->width, t->surface->height};
        break;
    case DcKind::Window:
        if (!bind_window(dc, t, &bounds)) return false;
        if (for_write) window_mark_dirty(dc->window);
        break;
    case DcKind::Recording:
        // Recording DCs have no pixels, so every op_ function must handle recording before it
        // calls this.
        return false;
    }
    t->clip = effective_clip(dc->state, bounds);
    // A null pointer tells blit_rows to skip the per-pixel hole test entirely.
    t->excluded = dc->state.excluded.empty() ? nullptr : &dc->state.excluded;
    if (bounds_out) *bounds_out = bounds;
    return true;
}

RECT device_bounds(DeviceContext* dc) {
    // Recording DCs report their reference size. A DC that cannot bind gives an empty rectangle.
    if (dc->kind == DcKind::Recording) return RECT{0, 0, dc->ref_width, dc->ref_height};
    Target t;
    RECT bounds;
    if (!bind_target(dc, false, &t, &bounds)) return RECT{};
    return bounds;
}

// Saved states count too, so an object selected only inside a SaveDC snapshot is still reported as
// in use.
bool object_in_use(const GdiObject* obj, const DeviceContext* except) {
    bool used = false;
    g_dcs.pool.for_each_alive([&](const DeviceContext* dc) {
        if (dc == except) return;
        if (state_uses(dc->state, obj)) used = true;
        for (const DcState& s : dc->saved) {
            if (state_uses(s, obj)) used = true;
        }
    });
    return used;
}

}  // namespace gdi

// ---- creation ----------------------------------------------------------------

HDC GetDC(HWND hwnd) {
    // The window's DC is created on first request and then shared by all later calls.
    if (!hwnd || !IsWindow(hwnd)) return nullptr;
    auto found = g_dcs.window_dcs.find(hwnd);
    if (found != g_dcs.window_dcs.end()) return found->second;
    DeviceContext* dc = new_dc(DcKind::Window);
    dc->window = hwnd;
    g_dcs.window_dcs[hwnd] = dc;
    return dc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    (void)hwnd;
    // Nothing is freed here; the window's DC lives until gdi_forget_window.
    return dc_alive(hdc) ? 1 : 0;
}

void gdi_forget_window(HWND hwnd) {
    auto found = g_dcs.window_dcs.find(hwnd);
    if (found == g_dcs.window_dcs.end()) return;
    free_dc(found->second);
    g_dcs.window_dcs.erase(found);
}

HDC CreateCompatibleDC(HDC hdc) {
    // The reference DC is only checked for liveness, and null is accepted.
    if (hdc && !dc_alive(hdc)) return nullptr;
    return new_dc(DcKind::Memory);
}

HDC CreateSurfaceDC(Surface* surface) {
    if (!surface) return nullptr;
    DeviceContext* dc = new_dc(DcKind::Surface);
    dc->surface = surface;
    return dc;
}

namespace gdi {

HDC create_recording_dc(HDC reference, Metafile* mf) {
    DeviceContext* dc = new_dc(DcKind::Recording);
    dc->recording = mf;
    RECT ref = dc_alive(reference) ? device_bounds(reference) : RECT{};
    // The reference size falls back in order: the reference DC's bounds, then the backend's screen
    // size, then the defaults.
    if (rect_empty(ref) && current_backend()) {
        current_backend()->screen_size(&ref.right, &ref.bottom);
        ref.left = ref.top = 0;
    }
    if (rect_empty(ref)) ref = RECT{0, 0, kDefaultRefWidth, kDefaultRefHeight};
    dc->ref_width = rect_width(ref);
    dc->ref_height = rect_height(ref);
    return dc;
}

void finish_recording_dc(HDC hdc) {
    hdc->recording = nullptr;
    free_dc(hdc);
}

}  // namespace gdi

BOOL DeleteDC(HDC hdc) {
    // Window DCs are refused because window_dcs still points at them; gdi_forget_window frees them
    // instead.
    if (!dc_alive(hdc) || hdc->kind == DcKind::Window) return 0;
    free_dc(hdc);
    return 1;
}

Surface* GetDCSurface(HDC hdc) {
    if (!dc_alive(hdc)) return nullptr;
    switch (hdc->kind) {
    case DcKind::Surface:
        return hdc->surface;
    case DcKind::Memory:
        return &hdc->state.bitmap->bitmap;
    case DcKind::Window: {
        HWND top = window_top_level(hdc->window);
        return top ? window_surface(top) : nullptr;
    }
    case DcKind::Recording:
        return nullptr;
    }
    return nullptr;
}

// ---- saved states -----------------------------------------------------------------

int SaveDC(HDC hdc) {
    if (!dc_alive(hdc)) return 0;
    hdc->saved.push_back(hdc->state);
    // The returned depth is the positive index that RestoreDC accepts.
    return static_cast<int>(hdc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    if (!dc_alive(hdc) || saved == 0) return 0;
    const int depth = static_cast<int>(hdc->saved.size());
    // With a depth of 3, saved 2 gives index 1 and saved -1 gives index 2. The state at index is
    // restored, and it and every later snapshot are dropped.
    const int index = saved < 0 ? depth + saved : saved - 1;
    if (index < 0 || index >= depth) return 0;
    hdc->state = hdc->saved[static_cast<size_t>(index)];
    hdc->saved.resize(static_cast<size_t>(index));
    return 1;
}

// ---- capabilities -----------------------------------------------------------------

int GetDeviceCaps(HDC hdc, int index) {
    if (!dc_alive(hdc)) return 0;
    constexpr int kDpi = 96;
    int width = 0, height = 0;
    if (hdc->kind == DcKind::Recording) {
        width = hdc->ref_width;
        height = hdc->ref_height;
    } else if (const Surface* s = GetDCSurface(hdc)) {
        width = s->width;
        height = s->height;
    }
    switch (index) {
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case HORZSIZE:
        // Multiplying before dividing keeps precision: 800 pixels at 96 dpi gives 203200 / 960 =
        // 211 millimetres.
        return width * 254 / (kDpi * 10);
    case VERTSIZE:
        return height * 254 / (kDpi * 10);
    case BITSPIXEL:
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kDpi;
    default:
        return 0;
    }
}

// ---- simple state ---------------------------------------------------------------------

int SetROP2(HDC hdc, int mode) {
    // Modes outside R2_BLACK..R2_WHITE return 0 and leave the mode unchanged.
    if (!dc_alive(hdc) || mode < R2_BLACK || mode > R2_WHITE) return 0;
    int old = hdc->state.rop2;
    hdc->state.rop2 = mode;
    return old;
}

int GetROP2(HDC hdc) { return dc_alive(hdc) ? hdc->state.rop2 : 0; }

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
    if (!dc_alive(hdc)) return CLR_INVALID;
    COLORREF old = hdc->state.text_colour;
    hdc->state.text_colour = colour;
    return old;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
    if (!dc_alive(hdc)) return CLR_INVALID;
    COLORREF old = hdc->state.bk_colour;
    hdc->state.bk_colour = colour;
    return old;
}

int SetBkMode(HDC hdc, int mode) {
    if (!dc_alive(hdc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int old = hdc->state.bk_mode;
    hdc->state.bk_mode = mode;
    return old;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    if (!dc_alive(hdc)) return GDI_ERROR;
    UINT old = hdc->state.text_align;
    hdc->state.text_align = align;
    return old;
}

// ---- reset ------------------------------------------------------------------------------

void reset_gdi() {
    // The window map is cleared before the pool, so it never holds pointers to released DCs.
    reset_metafiles();
    g_dcs.window_dcs.clear();
    g_dcs.pool.clear();
    reset_objects();
    reset_fonts();
}
