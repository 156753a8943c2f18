// Pixels, lines and shapes: the public calls, and the operations behind them
// that either draw (through the DC's mapping and clip) or record.
#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

// Converts the stroke's colours to the target's device form. The background colour fills style
// gaps only in OPAQUE mode.
StrokePixels stroke_pixels(const DeviceContext* dc, const Target& t, const StrokeSpec& s) {
    StrokePixels p;
    p.pen = device_colour(dc, t, s.pen.colour);
    p.gap = device_colour(dc, t, s.bk_colour);
    p.fill_gaps = s.bk_mode == OPAQUE;
    p.style = s.pen.style;
    p.width = s.pen.width;
    p.rop2 = s.rop2;
    return p;
}

std::vector<POINT> to_device_points(const Mapping& m, const POINT* points, int count, bool close) {
    std::vector<POINT> out;
    out.reserve(static_cast<size_t>(count) + (close ? 1 : 0));
    for (int i = 0; i < count; ++i) out.push_back(to_device(m, points[i].x, points[i].y));
    // Closing appends a copy of the first point, so the result has count + 1 points. A count of 0
    // gives an empty vector.
    if (close && count > 0) out.push_back(out.front());
    return out;
}

// A frame one pixel wide, as four bands that never overlap.
void frame_device_rect(const Target& t, const RECT& r, uint32_t colour) {
    // The bands never overlap: a height of 1 gives only the top row, and a height of 2 gives the
    // top and bottom rows with no sides.
    if (rect_empty(r)) return;
    fill_device_rect(t, RECT{r.left, r.top, r.right, r.top + 1}, colour, R2_COPYPEN);
    if (rect_height(r) > 1) fill_device_rect(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour, R2_COPYPEN);
    if (rect_height(r) <= 2) return;
    fill_device_rect(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, colour, R2_COPYPEN);
    if (rect_width(r) > 1) fill_device_rect(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, colour, R2_COPYPEN);
}

bool valid_brush(HBRUSH brush) { return object_alive(brush, ObjectKind::Brush); }

}  // namespace

namespace gdi {

StrokeSpec stroke_of(const DeviceContext* dc) {
    StrokeSpec s;
    s.pen = dc->state.pen->pen;
    s.rop2 = dc->state.rop2;
    s.bk_colour = dc->state.bk_colour;
    s.bk_mode = dc->state.bk_mode;
    return s;
}

ShapeSpec shape_of(const DeviceContext* dc) { return ShapeSpec{stroke_of(dc), dc->state.brush->brush}; }

COLORREF op_pixel(DeviceContext* dc, int x, int y, COLORREF colour) {
    if (dc->kind == DcKind::Recording) {
        record_pixel(dc->recording, x, y, colour);
        // Recording has no target, so the caller gets the resolved colour rather than a written
        // pixel.
        return resolve_colour(dc, colour);
    }
    Target t;
    if (!bind_target(dc, true, &t)) return CLR_INVALID;
    const POINT d = to_device(dc->state.map, x, y);
    // A point outside the visible area returns CLR_INVALID and changes nothing.
    if (!t.visible(d.x, d.y)) return CLR_INVALID;
    const uint32_t c = device_colour(dc, t, colour);
    uint32_t& p = t.written_pixel(d.x, d.y);
    // The returned value is the colour that was combined, not the pixel that resulted under a
    // non-copy rop.
    p = dc->state.rop2 == R2_COPYPEN ? c : apply_rop2(dc->state.rop2, p, c);
    return c;
}

bool op_polyline(DeviceContext* dc, const POINT* points, int count, const StrokeSpec& stroke) {
    if (dc->kind == DcKind::Recording) {
        record_polyline(dc->recording, points, count, stroke);
        return true;
    }
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const std::vector<POINT> device = to_device_points(dc->state.map, points, count, false);
    stroke_device_polyline(t, device.data(), count, stroke_pixels(dc, t, stroke));
    return true;
}

bool op_shape(DeviceContext* dc, ShapeKind kind, const RECT& logical, const ShapeSpec& shape) {
    if (dc->kind == DcKind::Recording) {
        record_shape(dc->recording, kind, logical, shape);
        return true;
    }
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const RECT box = to_device_rect(dc->state.map, logical.left, logical.top, logical.right, logical.bottom);
    const uint32_t fill = device_colour(dc, t, shape.brush.colour);
    draw_device_shape(t, kind, box, stroke_pixels(dc, t, shape.stroke), !shape.brush.hollow, fill);
    return true;
}

bool op_polygon(DeviceContext* dc, const POINT* points, int count, const ShapeSpec& shape) {
    if (dc->kind == DcKind::Recording) {
        record_polygon(dc->recording, points, count, shape);
        return true;
    }
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const std::vector<POINT> device = to_device_points(dc->state.map, points, count, true);
    // The fill comes before the stroke so the outline is drawn on top. The fill takes count points
    // and ignores the closing duplicate.
    if (!shape.brush.hollow) {
        fill_device_polygon(t, device.data(), count, device_colour(dc, t, shape.brush.colour), shape.stroke.rop2);
    }
    // The stroke takes count + 1 points, so it ends back at the first point.
    stroke_device_polyline(t, device.data(), count + 1, stroke_pixels(dc, t, shape.stroke));
    return true;
}

bool op_frame(DeviceContext* dc, const RECT& logical, COLORREF colour) {
    if (dc->kind == DcKind::Recording) {
        record_frame(dc->recording, logical, colour);
        return true;
    }
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    frame_device_rect(t, to_device_rect(dc->state.map, logical.left, logical.top, logical.right, logical.bottom),
                      device_colour(dc, t, colour));
    return true;
}

}  // namespace gdi

// ---- pixels -----------------------------------------------------------------

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    return dc_alive(hdc) ? op_pixel(hdc, x, y, colour) : CLR_INVALID;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) { return SetPixel(hdc, x, y, colour) != CLR_INVALID; }

// Outside the surface (not outside the clip) there is no pixel to read.
COLORREF GetPixel(HDC hdc, int x, int y) {
    if (!dc_alive(hdc)) return CLR_INVALID;
    Target t;
    RECT bounds;
    if (!bind_target(hdc, false, &t, &bounds)) return CLR_INVALID;
    const POINT d = to_device(hdc->state.map, x, y);
    // Only the surface bounds are checked, not the clip, and the stored device value is returned
    // as it is.
    if (d.x < bounds.left || d.x >= bounds.right || d.y < bounds.top || d.y >= bounds.bottom) return CLR_INVALID;
    return t.pixel(d.x, d.y);
}

// ---- lines ------------------------------------------------------------------

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    if (!dc_alive(hdc)) return 0;
    if (old) *old = hdc->state.position;
    hdc->state.position = POINT{x, y};
    return 1;
}

BOOL LineTo(HDC hdc, int x, int y) {
    if (!dc_alive(hdc)) return 0;
    const POINT line[2] = {hdc->state.position, POINT{x, y}};
    // The position advances before drawing, so it moves even when the line cannot be drawn.
    hdc->state.position = line[1];
    return op_polyline(hdc, line, 2, stroke_of(hdc)) ? 1 : 0;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    // Fewer than two points can't form a line, so the call fails.
    if (!dc_alive(hdc) || !points || count < 2) return 0;
    return op_polyline(hdc, points, count, stroke_of(hdc)) ? 1 : 0;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!dc_alive(hdc) || !points || count < 2) return 0;
    return op_polygon(hdc, points, count, shape_of(hdc)) ? 1 : 0;
}

// ---- shapes -----------------------------------------------------------------

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!dc_alive(hdc)) return 0;
    return op_shape(hdc, ShapeKind::Rectangle, RECT{left, top, right, bottom}, shape_of(hdc)) ? 1 : 0;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    if (!dc_alive(hdc)) return 0;
    return op_shape(hdc, ShapeKind::Ellipse, RECT{left, top, right, bottom}, shape_of(hdc)) ? 1 : 0;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!dc_alive(hdc) || !rect || !valid_brush(brush)) return 0;
    // FillRect always uses PATCOPY with the brush passed in, not the one selected into the DC.
    return op_fill(hdc, *rect, brush->brush, PATCOPY) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    if (!dc_alive(hdc) || !rect || !valid_brush(brush)) return 0;
    // A hollow brush counts as success with nothing drawn. Otherwise only the brush colour is
    // used, for a frame one pixel wide.
    if (brush->brush.hollow) return 1;
    return op_frame(hdc, *rect, brush->brush.colour) ? 1 : 0;
}
