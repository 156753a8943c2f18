// Private to the drawing code: what stands behind the handles, and the
// helpers the gdi_*.cpp files share. Not for programs or other modules.
//
// Ownership: every DC, object and metafile lives in a pool of the drawing
// layer. A handle is a pointer into its pool; the memory behind a handle is
// kept (and reused for the next handle of its kind) until reset_gdi(), so a
// stale handle is detected by its `alive` flag instead of touching freed
// memory. The creator of a handle deletes it once; DCs only borrow the objects
// selected into them, which is why an object still selected (now or in a
// saved DC state) refuses to be deleted.
#pragma once

#include "platform/gdi.h"
#include "platform/surface_damage.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gdi {

// Stable storage for handles: released entries are kept for reuse, so a
// pointer stays valid (and recognisably dead) until clear().
template <class T>
class Pool {
public:
    T* acquire() {
        T* item;
        if (free_.empty()) {
            all_.push_back(std::make_unique<T>());
            item = all_.back().get();
        } else {
            item = free_.back();
            free_.pop_back();
        }
        item->alive = true;
        return item;
    }
    void release(T* item) {
        *item = T();  // frees what the entry held
        free_.push_back(item);
    }
    void clear() {
        free_.clear();
        all_.clear();
    }
    template <class F>
    void for_each_alive(F fn) const {
        for (const auto& item : all_) {
            if (item->alive) fn(item.get());
        }
    }

private:
    std::vector<std::unique_ptr<T>> all_;
    std::vector<T*> free_;
};

constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr COLORREF kWhite = 0x00FFFFFFu;

// Device coordinates are clamped to +-2^29: far outside any surface, and
// small enough that rasterising products (coordinate x coordinate x 2) stay
// inside 64 bits.
constexpr int64_t kCoordLimit = int64_t(1) << 29;

enum class ObjectKind : uint8_t { Pen, Brush, Font, Bitmap, Palette };

struct PenSpec {
    int style = PS_SOLID;
    int width = 1;  // device pixels
    COLORREF colour = 0;
};

struct BrushSpec {
    bool hollow = false;
    COLORREF colour = 0;
};

struct FontSpec {
    int height = 0;  // pixels: negative = character (em) height, positive = cell height
    int weight = FW_NORMAL;
    bool italic = false;
    std::string face;
};

// What a line or an outline needs besides its points.
struct StrokeSpec {
    PenSpec pen;
    int rop2 = R2_COPYPEN;
    COLORREF bk_colour = kWhite;  // gaps of dotted and dashed pens in OPAQUE mode
    int bk_mode = OPAQUE;
};

struct ShapeSpec {
    StrokeSpec stroke;
    BrushSpec brush;
};

struct TextSpec {
    FontSpec font;
    COLORREF text_colour = 0;
    COLORREF bk_colour = kWhite;
    int bk_mode = OPAQUE;
    UINT align = TA_LEFT | TA_TOP;
    bool clipped = false;  // DrawText keeps its lines inside its rectangle
    RECT clip;             // logical
};

// Colours a blit takes from the destination DC.
struct BlitColours {
    COLORREF text_colour = 0;  // a monochrome source's 0 bits
    COLORREF bk_colour = kWhite;  // a monochrome source's 1 bits
    BrushSpec brush;
};

// Pixels a blit reads, in the coordinates of `surface`.
struct BlitSource {
    const Surface* surface = nullptr;
    RECT rect;            // normalised source rectangle
    RECT bounds;          // the part of the surface that may be read
    bool mirror_x = false, mirror_y = false;
    bool mono = false;
    COLORREF bk_colour = kWhite;  // resolved; colour pixels equal to it become white on a mono target
};

struct Mapping {
    int mode = MM_TEXT;
    POINT win_org, vp_org;
    SIZE win_ext{1, 1}, vp_ext{1, 1};
    bool identity = true;     // device == logical
    bool offset_only = true;  // device = logical - win_org + vp_org
};

struct DcState {
    GdiObject* pen = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* font = nullptr;
    GdiObject* bitmap = nullptr;   // memory DCs only
    GdiObject* palette = nullptr;  // the stock default palette when none was selected
    int rop2 = R2_COPYPEN;
    COLORREF text_colour = 0;
    COLORREF bk_colour = kWhite;
    int bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP;
    Mapping map;
    bool clipped = false;
    RECT clip;                   // device; only meaningful when clipped
    std::vector<RECT> excluded;  // device
    POINT position;              // current position for LineTo, logical
};

// The pixels one drawing call may touch: a surface, where device (0, 0) lies
// in it, and the device rectangle that is drawable and inside the clip.
struct Target {
    Surface* surface = nullptr;
    int ox = 0, oy = 0;
    RECT clip;  // device; already within the surface and the window
    const std::vector<RECT>* excluded = nullptr;  // nullptr when there are none
    bool mono = false;
    SurfaceDamage* damage = nullptr;  // a window's surface: what the display must show anew

    bool in_clip_rect(int x, int y) const {
        return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
    }
    bool excluded_at(int x, int y) const {
        for (const RECT& r : *excluded) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        }
        return false;
    }
    bool visible(int x, int y) const {
        return in_clip_rect(x, y) && (excluded == nullptr || !excluded_at(x, y));
    }
    // Device rectangle [left, right) x [top, bottom) is about to be written.
    void touch(int left, int top, int right, int bottom) const {
        if (damage) damage->mark_rect(left + ox, top + oy, right + ox, bottom + oy);
    }
    uint32_t& written_pixel(int x, int y) const {
        if (damage) damage->mark(x + ox, y + oy);
        return pixel(x, y);
    }
    uint32_t& pixel(int x, int y) const {
        return surface->pixels[static_cast<size_t>(y + oy) * static_cast<size_t>(surface->width) +
                               static_cast<size_t>(x + ox)];
    }
};

// ---- DCs and objects (gdi_dc.cpp, gdi_objects.cpp) --------------------------

bool dc_alive(const DeviceContext* dc);
bool object_alive(const GdiObject* obj, ObjectKind kind);
bool object_alive(const GdiObject* obj);
// Resolves the pixels a DC draws on. for_write also marks a window dirty.
// The device bounds are the drawable area without the clip; nullptr allowed.
bool bind_target(DeviceContext* dc, bool for_write, Target* target, RECT* device_bounds = nullptr);
// The drawable device area of a DC (the reference size for a recording DC).
RECT device_bounds(DeviceContext* dc);
GdiObject* stock_object(int which);
GdiObject* default_bitmap();
GdiObject* default_palette();
// A recording DC for a new metafile, and the end of its life when the
// recording is closed (the metafile then belongs to its handle).
HDC create_recording_dc(HDC reference, Metafile* mf);
void finish_recording_dc(HDC hdc);
// Whether any DC (but `except`) has the object selected, now or in a saved state.
bool object_in_use(const GdiObject* obj, const DeviceContext* except = nullptr);
GdiObject* new_object(ObjectKind kind);
void reset_objects();

// ---- colours (gdi_palette.cpp) -----------------------------------------------

// Palette index -> RGB through the DC's palette; anything else keeps its RGB.
COLORREF resolve_colour(const DeviceContext* dc, COLORREF colour);
// The value a colour takes on a monochrome bitmap: black or white by brightness.
inline uint32_t mono_of(uint32_t rgb) {
    uint32_t luma = (GetRValue(rgb) * 30 + GetGValue(rgb) * 59 + GetBValue(rgb) * 11) / 100;
    return luma >= 128 ? kWhite : 0;
}
// The pixel value a colour becomes on a target.
inline uint32_t device_colour(const DeviceContext* dc, const Target& t, COLORREF colour) {
    uint32_t rgb = resolve_colour(dc, colour) & kRgbMask;
    return t.mono ? mono_of(rgb) : rgb;
}

// ---- mapping and clipping (gdi_mapping.cpp, gdi_clip.cpp) ----------------------

inline int32_t clamp_coord(int64_t v) { return static_cast<int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit)); }
inline int32_t scale_coord(int32_t v, int32_t from_org, int32_t from_ext, int32_t to_ext, int32_t to_org) {
    int64_t d = std::clamp<int64_t>(int64_t(v) - from_org, -kCoordLimit * 2, kCoordLimit * 2);
    return clamp_coord(d * to_ext / from_ext + to_org);  // truncates toward zero
}
inline POINT to_device(const Mapping& m, int32_t x, int32_t y) {
    if (m.identity) return POINT{clamp_coord(x), clamp_coord(y)};
    if (m.offset_only) {
        return POINT{clamp_coord(int64_t(x) - m.win_org.x + m.vp_org.x),
                     clamp_coord(int64_t(y) - m.win_org.y + m.vp_org.y)};
    }
    return POINT{scale_coord(x, m.win_org.x, m.win_ext.cx, m.vp_ext.cx, m.vp_org.x),
                 scale_coord(y, m.win_org.y, m.win_ext.cy, m.vp_ext.cy, m.vp_org.y)};
}
POINT to_logical(const Mapping& m, int32_t x, int32_t y);
// Maps two logical corners and orders them (left < right, top < bottom).
RECT to_device_rect(const Mapping& m, int32_t left, int32_t top, int32_t right, int32_t bottom);
void reset_mapping(Mapping* m);

RECT intersect(const RECT& a, const RECT& b);
bool rect_empty(const RECT& r);
bool rects_overlap(const RECT& a, const RECT& b);
// The clip of a DC in device coordinates within the given bounds.
RECT effective_clip(const DcState& s, const RECT& bounds);

// ---- rasterising on a target (gdi_raster.cpp) --------------------------------------

uint32_t apply_rop2(int rop2, uint32_t dst, uint32_t pen);
uint32_t apply_rop3(uint8_t code, uint32_t dst, uint32_t src, uint32_t pat);
inline uint8_t rop3_code(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
inline bool rop3_uses_source(uint8_t code) { return (((code >> 2) ^ code) & 0x33) != 0; }
inline bool rop3_uses_pattern(uint8_t code) { return (((code >> 4) ^ code) & 0x0F) != 0; }

inline void plot(const Target& t, int x, int y, uint32_t colour, int rop2) {
    if (!t.visible(x, y)) return;
    uint32_t& p = t.written_pixel(x, y);
    p = rop2 == R2_COPYPEN ? colour : apply_rop2(rop2, p, colour);
}
// Pixels [x0, x1) of row y.
void fill_span(const Target& t, int y, int x0, int x1, uint32_t colour, int rop2);
void fill_device_rect(const Target& t, const RECT& r, uint32_t colour, int rop2);

// Device-space drawing with colours already turned into pixel values.
struct StrokePixels {
    uint32_t pen = 0;
    uint32_t gap = 0;       // for dotted and dashed pens
    bool fill_gaps = false;
    int style = PS_SOLID;
    int width = 1;
    int rop2 = R2_COPYPEN;
};
// Lines joining the points (the last point is not drawn).
void stroke_device_polyline(const Target& t, const POINT* points, int count, const StrokePixels& s);
enum class ShapeKind { Rectangle, Ellipse };
// Outline and inside of a rectangle or an ellipse in a device box (right and
// bottom exclusive). A null pen has width 0; a hollow brush has no fill.
void draw_device_shape(const Target& t, ShapeKind kind, const RECT& box, const StrokePixels& s, bool fill,
                       uint32_t fill_pixel);
// Even-odd fill of a polygon, sampled at pixel centres.
void fill_device_polygon(const Target& t, const POINT* points, int count, uint32_t colour, int rop2);

// ---- drawing operations that record on a recording DC (gdi_draw.cpp, ...) ----
//
// Each takes the state it needs explicitly so that metafile playback can
// replay a record with the state it was recorded with.

COLORREF op_pixel(DeviceContext* dc, int x, int y, COLORREF colour);
bool op_polyline(DeviceContext* dc, const POINT* points, int count, const StrokeSpec& stroke);
bool op_shape(DeviceContext* dc, ShapeKind kind, const RECT& logical, const ShapeSpec& shape);
bool op_polygon(DeviceContext* dc, const POINT* points, int count, const ShapeSpec& shape);
bool op_frame(DeviceContext* dc, const RECT& logical, COLORREF colour);
bool op_fill(DeviceContext* dc, const RECT& logical, const BrushSpec& brush, DWORD rop);
bool op_blit(DeviceContext* dc, const RECT& logical, const BlitSource* src, DWORD rop, const BlitColours& colours);
bool op_text(DeviceContext* dc, int x, int y, const std::u32string& text, const TextSpec& spec);

// A copy of the pixels a blit would read; `copy` then reads from the copy
// (its surface pointer must be set to the returned surface's final home).
Surface copy_blit_source(const BlitSource& src, BlitSource* copy);

StrokeSpec stroke_of(const DeviceContext* dc);
ShapeSpec shape_of(const DeviceContext* dc);
TextSpec text_spec_of(const DeviceContext* dc);

// ---- metafiles (gdi_metafile.cpp) ----------------------------------------------------

Metafile* metafile_open(const RECT* frame);
void metafile_discard(Metafile* mf);
void record_pixel(Metafile* mf, int x, int y, COLORREF colour);
void record_polyline(Metafile* mf, const POINT* points, int count, const StrokeSpec& stroke);
void record_shape(Metafile* mf, ShapeKind kind, const RECT& logical, const ShapeSpec& shape);
void record_polygon(Metafile* mf, const POINT* points, int count, const ShapeSpec& shape);
void record_frame(Metafile* mf, const RECT& logical, COLORREF colour);
void record_fill(Metafile* mf, const RECT& logical, const BrushSpec& brush, DWORD rop);
void record_blit(Metafile* mf, const RECT& logical, const BlitSource* src, DWORD rop, const BlitColours& colours);
void record_text(Metafile* mf, int x, int y, const std::u32string& text, const TextSpec& spec);
void reset_metafiles();

// ---- fonts (gdi_font.cpp) ------------------------------------------------------

struct FontMetrics {
    int em = 0;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internal_leading = 0;
    int external_leading = 0;
    int ave_char_width = 0;
    int max_char_width = 0;
    int underline_offset = 1;  // below the baseline
    int underline_thickness = 1;
};

struct Glyph {
    int advance = 0;
    int left = 0, top = 0;  // bitmap offset from the pen position (top is above the baseline)
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

struct SizedFont;
// nullptr when no font can be found at all.
SizedFont* realize_font(const FontSpec& spec);
const FontMetrics& font_metrics(const SizedFont* font);
// Never nullptr; a glyph that cannot be rendered is empty with no advance.
const Glyph& font_glyph(SizedFont* font, char32_t code);
// Drops the faces and glyphs (the FreeType library and fontconfig stay loaded).
void reset_fonts();
// Tests: pretend that fontconfig knows no font at all (until reset_fonts).
void hide_all_fonts_for_tests();

// ---- text (gdi_text.cpp) -------------------------------------------------------

// UTF-8, with bytes that do not form UTF-8 taken as Latin-1.
std::u32string decode_text(const char* text, int length);

}  // namespace gdi

// ---- the structures behind the handles --------------------------------------

enum class DcKind : uint8_t { Window, Memory, Surface, Recording };

struct DeviceContext {
    bool alive = false;
    DcKind kind = DcKind::Surface;
    HWND window = nullptr;        // Window
    Surface* surface = nullptr;   // Surface
    Metafile* recording = nullptr;  // Recording
    int ref_width = 0, ref_height = 0;  // Recording: size of the reference device
    gdi::DcState state;
    std::vector<gdi::DcState> saved;
};

struct GdiObject {
    bool alive = false;
    bool stock = false;
    gdi::ObjectKind kind = gdi::ObjectKind::Pen;
    gdi::PenSpec pen;
    gdi::BrushSpec brush;
    gdi::FontSpec font;
    Surface bitmap;
    bool mono = false;
    std::vector<PALETTEENTRY> palette;
};
