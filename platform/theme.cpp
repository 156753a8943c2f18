/*
 * Holds one fixed light palette and base metrics at 96 dpi. theme() serves them, rescaling the
 * metrics and caching the result whenever the backend reports a different dpi. The drawing helpers
 * create and delete a brush for each call. Rounded boxes are built row by row from one-pixel spans
 * whose corner insets follow a quarter circle. Discs are anti-aliased by sampling each pixel and
 * blending with what the device context already holds.
 */
#include "platform/theme.h"

#include "platform/backend.h"

#include <algorithm>

namespace {

// Initialised by position in the order of Theme's members. Only the integer metrics are scaled
// later; colours stay as given.
const Theme kTheme = {
    /*face*/ RGB(246, 245, 244),
    /*text*/ RGB(46, 52, 54),
    /*text_disabled*/ RGB(154, 153, 150),
    /*border*/ RGB(205, 199, 194),
    /*border_hover*/ RGB(176, 170, 165),
    /*group_border*/ RGB(216, 212, 208),
    /*separator*/ RGB(222, 221, 218),
    /*button*/ RGB(237, 235, 233),
    /*button_hover*/ RGB(227, 225, 222),
    /*button_pressed*/ RGB(210, 207, 203),
    /*button_disabled*/ RGB(241, 240, 238),
    /*accent*/ RGB(53, 132, 228),
    /*accent_hover*/ RGB(71, 145, 233),
    /*accent_pressed*/ RGB(36, 107, 192),
    /*accent_text*/ RGB(255, 255, 255),
    /*accent_disabled*/ RGB(160, 194, 236),
    /*focus_ring*/ RGB(98, 160, 234),
    /*field*/ RGB(255, 255, 255),
    /*field_disabled*/ RGB(242, 241, 240),
    /*selection*/ RGB(53, 132, 228),
    /*selection_text*/ RGB(255, 255, 255),
    /*selection_unfocused*/ RGB(214, 226, 242),
    /*selection_unfocused_text*/ RGB(46, 52, 54),
    /*caret*/ RGB(46, 52, 54),
    /*trough*/ RGB(222, 221, 218),
    /*scroll_thumb*/ RGB(192, 188, 184),
    /*scroll_thumb_hover*/ RGB(160, 156, 152),
    /*thumb*/ RGB(255, 255, 255),
    /*tick*/ RGB(176, 170, 165),
    /*icon_error*/ RGB(224, 27, 36),
    /*icon_warning*/ RGB(229, 165, 10),
    /*icon_question*/ RGB(53, 132, 228),
    /*icon_information*/ RGB(53, 132, 228),
    /*icon_symbol*/ RGB(255, 255, 255),
    /*radius*/ 3,
    /*focus_ring_width*/ 2,
    /*check_size*/ 14,
    /*check_gap*/ 6,
    /*field_padding*/ 5,
    /*list_item_padding*/ 2,
    /*scrollbar_width*/ 10,
    /*scroll_thumb_min*/ 16,
    /*trough_height*/ 4,
    /*thumb_size*/ 16,
    /*tick_length*/ 4,
    /*icon_size*/ 36,
    /*wheel_lines*/ 3,
};

// The theme at the display's resolution: metrics grow with the dots per
// inch so controls keep their proportions beside the text.
struct ThemeState {
    // Starts at 0, so the first call that sees a nonzero dpi builds the scaled copy.
    int dpi = 0;
    Theme scaled = kTheme;
};
ThemeState g_theme;

// Without a backend, 96 dpi is assumed, which leaves the metrics unchanged.
int display_dpi() { return current_backend() ? current_backend()->dpi() : 96; }

// Rounds to the nearest pixel and never goes below 1. At 144 dpi, 3 becomes (432 + 48) / 96 = 5.
// At 24 dpi, 1 would be 0 and becomes 1.
int scale(int px, int dpi) { return std::max(1, (px * dpi + 48) / 96); }

Theme scaled_theme(int dpi) {
    Theme t = kTheme;
    // wheel_lines is left out: it counts lines, not pixels.
    for (int* metric : {&t.radius, &t.focus_ring_width, &t.check_size, &t.check_gap, &t.field_padding,
                        &t.list_item_padding, &t.scrollbar_width, &t.scroll_thumb_min, &t.trough_height,
                        &t.thumb_size, &t.tick_length, &t.icon_size})
        *metric = scale(*metric, dpi);
    return t;
}

// A one-pixel-high span; an empty or inverted span draws nothing.
void fill_span(HDC hdc, int left, int right, int y, COLORREF colour) {
    if (right > left) theme_fill(hdc, RECT{left, y, right, y + 1}, colour);
}

// How far row `row` of a rounded corner of the given radius is inset.
int corner_inset(int radius, int row) {
    if (row >= radius) return 0;
    // A quarter circle, rounded to whole pixels.
    const int dy = radius - row;
    // For radius 3 the limit is 9 + 1 = 10. At row 0 (dy 3) dx reaches 1, giving inset 2. Row 1
    // gives inset 1, and row 2 gives inset 0.
    int dx = 0;
    while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius + radius / 2) ++dx;
    return radius - dx;
}

}  // namespace

// Rescales only when the dpi changes. The returned reference stays the same object, but its values
// are replaced after a dpi change.
const Theme& theme() {
    const int dpi = display_dpi();
    if (dpi != g_theme.dpi) {
        g_theme.dpi = dpi;
        g_theme.scaled = scaled_theme(dpi);
    }
    return g_theme.scaled;
}

int theme_px(int px) { return scale(px, display_dpi()); }

// amount 0 gives a and 255 gives b, with each channel rounded. At amount 128, channels 0 and 255
// give (32640 + 127) / 255 = 128.
COLORREF theme_mix(COLORREF a, COLORREF b, int amount) {
    amount = std::clamp(amount, 0, 255);
    auto mix = [&](uint32_t x, uint32_t y) { return (x * (255 - amount) + y * amount + 127) / 255; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void theme_fill(HDC hdc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// Unlike theme_fill, there is no check for an empty rectangle here.
void theme_frame(HDC hdc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(hdc, &r, brush);
    DeleteObject(brush);
}

void theme_round_box(HDC hdc, const RECT& r, COLORREF fill, COLORREF frame) {
    const int w = rect_width(r), h = rect_height(r);
    if (w <= 0 || h <= 0) return;
    // Capped at half the width and height so opposite corners never overlap.
    const int radius = std::min({theme().radius, w / 2, h / 2});
    for (int row = 0; row < h; ++row) {
        // Distance to the nearer horizontal edge, so the top and bottom corners mirror each other.
        const int from_edge = std::min(row, h - 1 - row);
        const int inset = corner_inset(radius, from_edge);
        const int y = r.top + row;
        const int left = r.left + inset, right = r.right - inset;
        const bool edge_row = from_edge == 0;
        // Without a frame only the fill is drawn. With neither colour, nothing is drawn.
        if (frame == CLR_INVALID) {
            if (fill != CLR_INVALID) fill_span(hdc, left, right, y, fill);
            continue;
        }
        if (edge_row) {
            fill_span(hdc, left, right, y, frame);
            continue;
        }
        // The frame pixels of this row: from the inset to the next row's inset.
        const int next_inset = corner_inset(radius, from_edge - 1);
        const int frame_width = std::max(1, next_inset - inset);
        fill_span(hdc, left, left + frame_width, y, frame);
        fill_span(hdc, right - frame_width, right, y, frame);
        if (fill != CLR_INVALID) fill_span(hdc, left + frame_width, right - frame_width, y, fill);
    }
}

void theme_focus_ring(HDC hdc, const RECT& r) {
    RECT ring = r;
    // Draws focus_ring_width nested outlines, each shrunk by one pixel on every side.
    for (int i = 0; i < theme().focus_ring_width; ++i) {
        theme_round_box(hdc, ring, CLR_INVALID, theme().focus_ring);
        ring.left += 1;
        ring.top += 1;
        ring.right -= 1;
        ring.bottom -= 1;
    }
}

void theme_disc(HDC hdc, const RECT& r, COLORREF fill, COLORREF ring) {
    // Anti-aliased by coverage of a 4 x 4 grid in each pixel.
    const int w = rect_width(r), h = rect_height(r);
    if (w <= 0 || h <= 0) return;
    // Coordinates are relative to the rectangle. A non-square rectangle gets a centred circle with
    // a diameter equal to its smaller side.
    const double cx = w / 2.0, cy = h / 2.0, outer = std::min(w, h) / 2.0;
    // With a ring, the inner circle is one pixel smaller, so in_outer - in_inner counts the
    // samples that fall in the ring band.
    const double inner = ring == CLR_INVALID ? outer : outer - 1.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int in_outer = 0, in_inner = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
                    const double d2 = px * px + py * py;
                    if (d2 <= outer * outer) ++in_outer;
                    if (d2 <= inner * inner) ++in_inner;
                }
            }
            if (in_outer == 0) continue;
            const COLORREF under = GetPixel(hdc, r.left + x, r.top + y);
            // Blending needs the pixel underneath; when GetPixel reports CLR_INVALID, the pixel is
            // left alone.
            if (under == CLR_INVALID) continue;
            if (fill == CLR_INVALID) {
                const int ring_part = in_outer - in_inner;
                // Ring only: blended by the share of samples in the band, so 8 of 16 gives amount
                // 127.
                if (ring_part > 0) SetPixelV(hdc, r.left + x, r.top + y, theme_mix(under, ring, ring_part * 255 / 16));
                continue;
            }
            COLORREF c = fill;
            // The colour goes from ring to fill by how many covered samples lie inside the inner
            // circle. The result is then laid over the background by total coverage, so a fully
            // inner pixel gets the plain fill.
            if (ring != CLR_INVALID) c = theme_mix(ring, fill, in_inner * 255 / std::max(1, in_outer));
            SetPixelV(hdc, r.left + x, r.top + y, theme_mix(under, c, in_outer * 255 / 16));
        }
    }
}
