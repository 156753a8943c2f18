// Blits and pattern fills with ternary raster operations, and the colour /
// monochrome conversions that make masks work: a colour source becomes
// white where it equals the source DC's background colour (black
// elsewhere) on a monochrome target; a monochrome source becomes the target
// DC's text colour for 0 and its background colour for 1 on a colour target.
// Stretching samples the nearest source pixel.
#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

// The pixels a blit reads when it stretches `count` source pixels over
// `length` target pixels: the source pixel under the centre of target pixel i.
int64_t sample_index(int64_t i, int64_t count, int64_t length, bool mirror) {
    // This is the integer form of floor((i + 0.5) * count / length), so target pixel i takes the
    // source pixel under its centre. For example, stretching count 2 over length 4 gives 0, 0, 1,
    // 1, and shrinking count 4 over length 2 gives 1, 3. For i in [0, length) the result stays in
    // [0, count), because (2 * length - 1) * count / (2 * length) is below count.
    const int64_t j = ((2 * i + 1) * count) / (2 * length);
    // Mirroring reverses the order inside the same range, so the 0, 0, 1, 1 above becomes 1, 1, 0,
    // 0.
    return mirror ? count - 1 - j : j;
}

// The rectangle is half-open: right and bottom are outside.
bool inside(const RECT& r, int64_t x, int64_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

namespace gdi {

// Copies the readable part of the source (rect cut to bounds) into a new surface and rewrites the
// copy's rect and bounds to address it. op_blit uses this when source and target share a surface,
// so the rows read the pixels as they were before the blit began writing.
Surface copy_blit_source(const BlitSource& src, BlitSource* copy) {
    RECT readable = intersect(src.rect, src.bounds);
    // When nothing is readable, the copy is 0 by 0 and its bounds are empty, so inside() rejects
    // every sample and blit_rows leaves the target unchanged.
    if (rect_empty(readable)) readable = RECT{src.rect.left, src.rect.top, src.rect.left, src.rect.top};
    Surface out(rect_width(readable), rect_height(readable), 0);
    for (int y = readable.top; y < readable.bottom; ++y) {
        for (int x = readable.left; x < readable.right; ++x) {
            out.at(x - readable.left, y - readable.top) = src.surface->at(x, y);
        }
    }
    *copy = src;
    // Shifting by readable's corner keeps each source coordinate on the same pixel. Parts of rect
    // that lay outside the old bounds also lie outside the new ones, so they are still skipped.
    copy->rect = RECT{src.rect.left - readable.left, src.rect.top - readable.top, src.rect.right - readable.left,
                      src.rect.bottom - readable.top};
    copy->bounds = RECT{0, 0, out.width, out.height};
    // The caller must point surface at the returned Surface and keep that Surface alive for the
    // whole blit.
    copy->surface = nullptr;
    return out;
}

}  // namespace gdi

namespace {

// Holds the values that stay fixed across one blit: the rop3 code, the pattern colour and the two
// colours a monochrome source maps to, all already in the target's device form.
struct BlitPixels {
    uint8_t code = 0;
    uint32_t pattern = 0;
    uint32_t text = 0;  // a monochrome source's 0
    uint32_t bk = kWhite;  // a monochrome source's 1
};

// Colour to monochrome compares only the RGB bits with the source DC's background colour, so any
// bits above kRgbMask never affect the match. When both sides have the same depth, the raw pixel
// passes through unchanged.
uint32_t source_pixel(const BlitSource& src, const Target& t, const BlitPixels& px, uint32_t raw) {
    if (src.mono && !t.mono) return raw ? px.bk : px.text;
    if (!src.mono && t.mono) return (raw & kRgbMask) == src.bk_colour ? kWhite : 0;
    return raw;
}

// The sample positions are measured from the unclipped dst, so clipping removes pixels without
// shifting or rescaling the image.
void blit_rows(const Target& t, const RECT& dst, bool mirror_x, bool mirror_y, const BlitSource* src,
               const BlitPixels& px) {
    // If dst misses the clip, area has left >= right or top >= bottom and both loops run zero
    // times.
    const RECT area = intersect(dst, t.clip);
    const int64_t w = rect_width(dst), h = rect_height(dst);
    t.touch(area.left, area.top, area.right, area.bottom);
    for (int y = area.top; y < area.bottom; ++y) {
        int64_t sy = 0;
        // The source row is computed once per target row. Without a source, sy and s stay 0 and
        // only the destination and the pattern feed the rop.
        if (src) sy = src->rect.top + sample_index(y - dst.top, rect_height(src->rect), h, mirror_y);
        for (int x = area.left; x < area.right; ++x) {
            if (t.excluded && t.excluded_at(x, y)) continue;
            uint32_t s = 0;
            if (src) {
                const int64_t sx = src->rect.left + sample_index(x - dst.left, rect_width(src->rect), w, mirror_x);
                // A sample that falls outside the source's readable bounds leaves the target pixel
                // as it was, rather than applying the rop with a zero source.
                if (!inside(src->bounds, sx, sy)) continue;
                s = source_pixel(*src, t, px, src->surface->at(static_cast<int>(sx), static_cast<int>(sy)));
            }
            uint32_t& d = t.pixel(x, y);
            d = apply_rop3(px.code, d, s, px.pattern);
        }
    }
}

// The source rectangle of a blit as pixels of the source DC's surface.
bool source_of(DeviceContext* src, int sx, int sy, int sw, int sh, BlitSource* out) {
    Target st;
    RECT bounds;
    if (!bind_target(src, false, &st, &bounds)) return false;
    const POINT a = to_device(src->state.map, sx, sy);
    // The sum is taken in 64 bits and clamped, so a large sw or sh cannot overflow int.
    const POINT b = to_device(src->state.map, clamp_coord(int64_t(sx) + sw), clamp_coord(int64_t(sy) + sh));
    out->surface = st.surface;
    out->mirror_x = b.x < a.x;
    out->mirror_y = b.y < a.y;
    out->rect = RECT{std::min(a.x, b.x) + st.ox, std::min(a.y, b.y) + st.oy, std::max(a.x, b.x) + st.ox,
                     std::max(a.y, b.y) + st.oy};
    out->bounds = RECT{bounds.left + st.ox, bounds.top + st.oy, bounds.right + st.ox, bounds.bottom + st.oy};
    out->mono = st.mono;
    out->bk_colour = resolve_colour(src, src->state.bk_colour);
    return true;
}

}  // namespace

namespace gdi {

// Recording DCs only record. Otherwise PATCOPY takes the plain rectangle fill, and any other rop
// goes through blit_rows pixel by pixel with no source.
bool op_fill(DeviceContext* dc, const RECT& logical, const BrushSpec& brush, DWORD rop) {
    if (dc->kind == DcKind::Recording) {
        record_fill(dc->recording, logical, brush, rop);
        return true;
    }
    const uint8_t code = rop3_code(rop);
    // A hollow brush has no pattern to combine, so the call paints nothing and still reports
    // success.
    if (rop3_uses_pattern(code) && brush.hollow) return true;  // nothing to paint with
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const RECT r = to_device_rect(dc->state.map, logical.left, logical.top, logical.right, logical.bottom);
    BlitPixels px;
    px.code = code;
    px.pattern = device_colour(dc, t, brush.colour);
    if (code == rop3_code(PATCOPY)) {
        fill_device_rect(t, r, px.pattern, R2_COPYPEN);
    } else {
        blit_rows(t, r, false, false, nullptr, px);
    }
    return true;
}

bool op_blit(DeviceContext* dc, const RECT& logical, const BlitSource* src, DWORD rop, const BlitColours& colours) {
    const uint8_t code = rop3_code(rop);
    // A rop that reads the source fails without one. A rop that doesn't read it drops the source,
    // so neither recording nor the rows touch it.
    if (rop3_uses_source(code) && !src) return false;
    if (!rop3_uses_source(code)) src = nullptr;
    if (dc->kind == DcKind::Recording) {
        record_blit(dc->recording, logical, src, rop, colours);
        return true;
    }
    Target t;
    if (!bind_target(dc, true, &t)) return false;
    const POINT a = to_device(dc->state.map, logical.left, logical.top);
    const POINT b = to_device(dc->state.map, logical.right, logical.bottom);
    const RECT dst{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // Returning here also keeps sample_index from dividing by a zero-length side.
    if (rect_empty(dst) || (src && rect_empty(src->rect))) return true;
    BlitPixels px;
    px.code = code;
    px.pattern = colours.brush.hollow ? 0 : device_colour(dc, t, colours.brush.colour);
    px.text = device_colour(dc, t, colours.text_colour);
    px.bk = device_colour(dc, t, colours.bk_colour);
    BlitSource copy;
    Surface copied;
    // The source is copied when it shares the target's surface, so a self-overlapping blit reads
    // unmodified pixels. The copy lives in locals that outlast blit_rows.
    if (src && src->surface == t.surface) {
        copied = copy_blit_source(*src, &copy);
        copy.surface = &copied;
        src = &copy;
    }
    // The two flips are combined as an exclusive or. For example, a reversed destination with a
    // reversed source cancels out and draws unmirrored.
    const bool mirror_x = (b.x < a.x) != (src && src->mirror_x);
    const bool mirror_y = (b.y < a.y) != (src && src->mirror_y);
    blit_rows(t, dst, mirror_x, mirror_y, src, px);
    return true;
}

}  // namespace gdi

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    if (!dc_alive(dst)) return 0;
    BlitSource source;
    const bool needs_source = rop3_uses_source(rop3_code(rop));
    // The source DC is looked up only when the rop reads it, so PATCOPY-style rops accept any src.
    if (needs_source && (!dc_alive(src) || !source_of(src, sx, sy, sw, sh, &source))) return 0;
    BlitColours colours;
    // The text and background colours come from the destination DC. They colour a monochrome
    // source landing on a colour target.
    colours.text_colour = dst->state.text_colour;
    colours.bk_colour = dst->state.bk_colour;
    colours.brush = dst->state.brush->brush;
    const RECT logical{x, y, clamp_coord(int64_t(x) + w), clamp_coord(int64_t(y) + h)};
    return op_blit(dst, logical, needs_source ? &source : nullptr, rop, colours) ? 1 : 0;
}

// Equal sizes make sample_index the identity: (2i + 1) * n / (2n) floors to i.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    // Rops that read a source are refused, since PatBlt has none.
    if (!dc_alive(hdc) || rop3_uses_source(rop3_code(rop))) return 0;
    const RECT logical{x, y, clamp_coord(int64_t(x) + w), clamp_coord(int64_t(y) + h)};
    return op_fill(hdc, logical, hdc->state.brush->brush, rop) ? 1 : 0;
}
