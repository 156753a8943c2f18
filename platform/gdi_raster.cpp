// Rasterising in device coordinates: raster operations, spans, lines,
// outlined shapes and polygon fills. Every shape touches each pixel once per
// call, so drawing it twice with R2_XORPEN restores the surface exactly.
#include "platform/gdi_internal.h"

#include <cmath>
#include <cstdlib>

namespace gdi {

namespace {

// Dotted and dashed pens: pixels on, then pixels off.
constexpr int kDotOn = 2, kDotOff = 2;
constexpr int kDashOn = 18, kDashOff = 6;

bool pattern_on(int style, int64_t index) {
    switch (style) {
    case PS_DOT:
        return index % (kDotOn + kDotOff) < kDotOn;
    case PS_DASH:
        return index % (kDashOn + kDashOff) < kDashOn;
    default:
        return true;
    }
}

// Visits the pixels of the line from a to b without b, in order, with their
// step index; only steps whose major coordinate lies inside `limit` are
// visited, so a line far outside the surface costs nothing. The minor
// coordinate of step i is the nearest pixel, ties rounding away from a.
// Returns the number of steps of the whole line.
template <class Visit>
int64_t trace_line(POINT a, POINT b, const RECT& limit, Visit&& visit) {
    const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
    const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool x_major = adx >= ady;
    const int64_t steps = std::max(adx, ady);
    if (steps == 0) return 0;
    const int64_t major_start = x_major ? a.x : a.y, minor_start = x_major ? a.y : a.x;
    const int major_sign = x_major ? sx : sy, minor_sign = x_major ? sy : sx;
    const int64_t lo = x_major ? limit.left : limit.top;
    const int64_t hi = (x_major ? limit.right : limit.bottom) - 1;
    int64_t first = major_sign > 0 ? lo - major_start : major_start - hi;
    int64_t last = major_sign > 0 ? hi - major_start : major_start - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, steps - 1);
    const int64_t major_len = x_major ? adx : ady, minor_len = x_major ? ady : adx;
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = major_start + major_sign * i;
        const int64_t minor = minor_start + minor_sign * ((2 * i * minor_len + major_len) / (2 * major_len));
        if (x_major) {
            visit(static_cast<int>(major), static_cast<int>(minor), i);
        } else {
            visit(static_cast<int>(minor), static_cast<int>(major), i);
        }
    }
    return steps;
}

RECT grow(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

struct Span {
    int y, x0, x1;  // [x0, x1)
};

// Collects spans that may overlap and paints their union once.
class SpanSet {
public:
    void add(int y, int x0, int x1) {
        if (x0 < x1) spans_.push_back(Span{y, x0, x1});
    }
    void paint(const Target& t, uint32_t colour, int rop2) {
        std::sort(spans_.begin(), spans_.end(),
                  [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
        size_t i = 0;
        while (i < spans_.size()) {
            Span run = spans_[i++];
            while (i < spans_.size() && spans_[i].y == run.y && spans_[i].x0 <= run.x1) {
                run.x1 = std::max(run.x1, spans_[i].x1);
                ++i;
            }
            fill_span(t, run.y, run.x0, run.x1, colour, rop2);
        }
    }

private:
    std::vector<Span> spans_;
};

// The round nib of a wide pen: for each row offset, the columns it covers.
struct NibRow {
    int dy, dx0, dx1;  // [dx0, dx1)
};

std::vector<NibRow> nib_of(int width) {
    std::vector<NibRow> rows;
    const int64_t w = width, r2 = w * w, shift = (width - 1) / 2;
    for (int r = 0; r < width; ++r) {
        const int64_t ry = 2 * r - (w - 1);
        int c0 = 0;
        while (c0 < width && (2 * c0 - (w - 1)) * (2 * c0 - (w - 1)) + ry * ry > r2) ++c0;
        if (c0 >= width) continue;
        rows.push_back(NibRow{static_cast<int>(r - shift), static_cast<int>(c0 - shift),
                              static_cast<int>(width - c0 - shift)});
    }
    return rows;
}

void stroke_thin(const Target& t, const POINT* points, int count, const StrokePixels& s) {
    int64_t phase = 0;
    for (int i = 0; i + 1 < count; ++i) {
        phase += trace_line(points[i], points[i + 1], t.clip, [&](int x, int y, int64_t step) {
            if (pattern_on(s.style, phase + step)) {
                plot(t, x, y, s.pen, s.rop2);
            } else if (s.fill_gaps) {
                plot(t, x, y, s.gap, s.rop2);
            }
        });
    }
}

// Wide pens are solid, as usual.
void stroke_wide(const Target& t, const POINT* points, int count, const StrokePixels& s) {
    const std::vector<NibRow> nib = nib_of(s.width);
    const RECT limit = grow(t.clip, s.width);
    SpanSet spans;
    for (int i = 0; i + 1 < count; ++i) {
        trace_line(points[i], points[i + 1], limit, [&](int x, int y, int64_t) {
            for (const NibRow& row : nib) spans.add(y + row.dy, x + row.dx0, x + row.dx1);
        });
    }
    spans.paint(t, s.pen, s.rop2);
}

// The pixels [x0, x1] (inclusive) of row y inside a rectangle or an ellipse
// box; false when the row misses the shape. An ellipse holds the pixels
// whose centres lie inside the ellipse inscribed in the box.
bool shape_row(ShapeKind kind, const RECT& box, int64_t y, int64_t* x0, int64_t* x1) {
    if (y < box.top || y >= box.bottom || box.left >= box.right) return false;
    if (kind == ShapeKind::Rectangle) {
        *x0 = box.left;
        *x1 = box.right - 1;
        return true;
    }
    const double a = (double(box.right) - box.left) / 2.0, b = (double(box.bottom) - box.top) / 2.0;
    const double cx = (double(box.left) + box.right) / 2.0, cy = (double(box.top) + box.bottom) / 2.0;
    const double dy = (double(y) + 0.5 - cy) / b;
    const double t = 1.0 - dy * dy;
    if (t <= 0.0) return false;
    const double half = a * std::sqrt(t);
    *x0 = static_cast<int64_t>(std::ceil(cx - half - 0.5));
    *x1 = static_cast<int64_t>(std::floor(cx + half - 0.5));
    return *x0 <= *x1;
}

// The inside of a shape with an outline `width` pixels wide: the pixels
// that keep the shape under them `width` pixels left, right, up and down.
bool inner_row(ShapeKind kind, const RECT& box, int64_t y, int width, int64_t* x0, int64_t* x1) {
    if (!shape_row(kind, box, y, x0, x1)) return false;
    *x0 += width;
    *x1 -= width;
    for (int k = 1; k <= width && *x0 <= *x1; ++k) {
        int64_t a0, a1, b0, b1;
        if (!shape_row(kind, box, y - k, &a0, &a1) || !shape_row(kind, box, y + k, &b0, &b1)) return false;
        *x0 = std::max({*x0, a0, b0});
        *x1 = std::min({*x1, a1, b1});
    }
    return *x0 <= *x1;
}

struct OutlinePixel {
    double angle;
    int x, y;
};

// Dotted and dashed outlines follow the shape around its centre.
void paint_styled_outline(const Target& t, std::vector<OutlinePixel>& pixels, const StrokePixels& s) {
    std::sort(pixels.begin(), pixels.end(), [](const OutlinePixel& a, const OutlinePixel& b) {
        return a.angle != b.angle ? a.angle < b.angle : (a.y != b.y ? a.y < b.y : a.x < b.x);
    });
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pattern_on(s.style, static_cast<int64_t>(i))) {
            plot(t, pixels[i].x, pixels[i].y, s.pen, s.rop2);
        } else if (s.fill_gaps) {
            plot(t, pixels[i].x, pixels[i].y, s.gap, s.rop2);
        }
    }
}

int clamp_to_int(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

uint32_t apply_rop2(int rop2, uint32_t dst, uint32_t pen) {
    switch (rop2) {
    case R2_COPYPEN:
        return pen;
    case R2_XORPEN:
        return (dst ^ pen) & kRgbMask;
    case R2_NOT:
        return ~dst & kRgbMask;
    case R2_BLACK:
        return 0;
    case R2_WHITE:
        return kRgbMask;
    case R2_NOP:
        return dst;
    default: {
        // The mode minus one is a truth table indexed by (pen bit, dst bit).
        const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
        uint32_t out = 0;
        if (table & 1) out |= ~pen & ~dst;
        if (table & 2) out |= ~pen & dst;
        if (table & 4) out |= pen & ~dst;
        if (table & 8) out |= pen & dst;
        return out & kRgbMask;
    }
    }
}

uint32_t apply_rop3(uint8_t code, uint32_t dst, uint32_t src, uint32_t pat) {
    switch (code) {
    case 0xCC:
        return src & kRgbMask;
    case 0x88:
        return dst & src & kRgbMask;
    case 0xEE:
        return (dst | src) & kRgbMask;
    case 0x66:
        return (dst ^ src) & kRgbMask;
    case 0x33:
        return ~src & kRgbMask;
    case 0xC0:
        return src & pat & kRgbMask;
    case 0xF0:
        return pat & kRgbMask;
    case 0x5A:
        return (dst ^ pat) & kRgbMask;
    case 0x55:
        return ~dst & kRgbMask;
    case 0x00:
        return 0;
    case 0xFF:
        return kRgbMask;
    default: {
        // The code is a truth table indexed by (pattern bit, source bit, dst bit).
        uint32_t out = 0;
        for (int k = 0; k < 8; ++k) {
            if (!(code & (1u << k))) continue;
            out |= ((k & 4) ? pat : ~pat) & ((k & 2) ? src : ~src) & ((k & 1) ? dst : ~dst);
        }
        return out & kRgbMask;
    }
    }
}

void fill_span(const Target& t, int y, int x0, int x1, uint32_t colour, int rop2) {
    if (y < t.clip.top || y >= t.clip.bottom) return;
    x0 = std::max(x0, t.clip.left);
    x1 = std::min(x1, t.clip.right);
    if (x0 >= x1) return;
    t.touch(x0, y, x1, y + 1);
    // The common case (a plain fill, nothing excluded) is a row fill.
    if (rop2 == R2_COPYPEN && !t.excluded) {
        uint32_t* row = &t.pixel(x0, y);
        std::fill(row, row + (x1 - x0), colour);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        if (t.excluded && t.excluded_at(x, y)) continue;
        uint32_t& p = t.pixel(x, y);
        p = rop2 == R2_COPYPEN ? colour : apply_rop2(rop2, p, colour);
    }
}

void fill_device_rect(const Target& t, const RECT& r, uint32_t colour, int rop2) {
    const int top = std::max(r.top, t.clip.top), bottom = std::min(r.bottom, t.clip.bottom);
    for (int y = top; y < bottom; ++y) fill_span(t, y, r.left, r.right, colour, rop2);
}

void stroke_device_polyline(const Target& t, const POINT* points, int count, const StrokePixels& s) {
    if (s.width <= 0 || s.style == PS_NULL || count < 2) return;
    if (s.width == 1) {
        stroke_thin(t, points, count, s);
    } else {
        stroke_wide(t, points, count, s);
    }
}

void draw_device_shape(const Target& t, ShapeKind kind, const RECT& box, const StrokePixels& s, bool fill,
                       uint32_t fill_pixel) {
    const int width = s.style == PS_NULL ? 0 : std::max(s.width, 0);
    const bool styled = width == 1 && s.style != PS_SOLID;
    const int top = std::max(box.top, t.clip.top), bottom = std::min(box.bottom, t.clip.bottom);
    std::vector<OutlinePixel> styled_pixels;
    auto outline = [&](int y, int64_t x0, int64_t x1) {  // inclusive
        x0 = std::max<int64_t>(x0, t.clip.left);
        x1 = std::min<int64_t>(x1, int64_t(t.clip.right) - 1);
        if (x0 > x1) return;
        if (!styled) {
            fill_span(t, y, clamp_to_int(x0), clamp_to_int(x1 + 1), s.pen, s.rop2);
            return;
        }
        const double cx = double(box.left) + box.right - 1, cy = double(box.top) + box.bottom - 1;
        for (int64_t x = x0; x <= x1; ++x) {
            const double angle = std::atan2(2.0 * y - cy, 2.0 * double(x) - cx);
            styled_pixels.push_back(OutlinePixel{angle, static_cast<int>(x), y});
        }
    };
    for (int y = top; y < bottom; ++y) {
        int64_t x0, x1, i0, i1;
        if (!shape_row(kind, box, y, &x0, &x1)) continue;
        if (width == 0) {
            i0 = x0;
            i1 = x1;
        } else if (!inner_row(kind, box, y, width, &i0, &i1)) {
            outline(y, x0, x1);
            continue;
        } else {
            outline(y, x0, i0 - 1);
            outline(y, i1 + 1, x1);
        }
        if (fill) {
            const int64_t f0 = std::max<int64_t>(i0, t.clip.left), f1 = std::min<int64_t>(i1 + 1, t.clip.right);
            if (f0 < f1) fill_span(t, y, clamp_to_int(f0), clamp_to_int(f1), fill_pixel, s.rop2);
        }
    }
    if (styled) paint_styled_outline(t, styled_pixels, s);
}

void fill_device_polygon(const Target& t, const POINT* points, int count, uint32_t colour, int rop2) {
    if (count < 3) return;
    int min_y = points[0].y, max_y = points[0].y;
    for (int i = 1; i < count; ++i) {
        min_y = std::min(min_y, points[i].y);
        max_y = std::max(max_y, points[i].y);
    }
    const int top = std::max(min_y, t.clip.top), bottom = std::min(max_y, t.clip.bottom);
    std::vector<double> crossings;
    for (int y = top; y < bottom; ++y) {
        const double py = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[i];
            const POINT& q = points[(i + 1) % count];
            if (p.y == q.y) continue;
            const double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
            if (py < y0 || py >= y1) continue;
            crossings.push_back(p.x + (py - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const double x0 = std::ceil(crossings[k] - 0.5), x1 = std::ceil(crossings[k + 1] - 0.5);
            const double lo = std::max<double>(x0, t.clip.left), hi = std::min<double>(x1, t.clip.right);
            if (lo < hi) fill_span(t, y, static_cast<int>(lo), static_cast<int>(hi), colour, rop2);
        }
    }
}

}  // namespace gdi
