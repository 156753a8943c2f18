/*
 * Paints the viewer's button, option, band, strip and icon images in software on a Surface of
 * COLORREF pixels that starts black, then turns each one into an HBITMAP. Shapes are drawn as
 * coverage values from 0 to 1 per pixel, taken from the distance of the pixel's centre to the
 * shape's edge. blend mixes each colour into the surface by that coverage, which gives soft edges.
 * Panels are an outer rounded shape in the edge colour with a one-pixel-inset shape in the face
 * gradient over it; text goes through a DC on the surface.
 */
#include "hof/art.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb rgb_of(COLORREF c) { return {double(GetRValue(c)), double(GetGValue(c)), double(GetBValue(c))}; }

COLORREF colour_of(const Rgb& c) {
    // Clamps each channel to 0..255 and rounds half up: halfway between 0 and 255 is 127.5, which
    // becomes 128.
    auto clamp = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0) + 0.5); };
    return RGB(clamp(c.r), clamp(c.g), clamp(c.b));
}

COLORREF mix(COLORREF a, COLORREF b, double t) {
    Rgb x = rgb_of(a), y = rgb_of(b);
    return colour_of({x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t});
}

void blend(Surface& s, int x, int y, COLORREF c, double alpha) {
    // Pixels off the surface are skipped, so shapes may run over the edge; alpha above 1 counts as
    // 1.
    if (!s.contains(x, y) || alpha <= 0) return;
    s.at(x, y) = mix(s.at(x, y), c, std::min(alpha, 1.0));
}

// Coverage of a pixel by a rounded rectangle (radius r), for soft corners.
double rounded_coverage(int x, int y, int w, int h, double r) {
    const double px = x + 0.5, py = y + 0.5;
    // The pixel centre is pulled into the rectangle shrunk by r on every side, so d is its
    // distance from the nearest corner circle's centre, or 0 along the straight edges. With w = h
    // = 20 and r = 4, pixel (0, 0) gives d = 4.95 and coverage 0; pixel (10, 0) gives d = 3.5 and
    // coverage 1.
    const double cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
    const double d = std::hypot(px - cx, py - cy);
    return std::clamp(r - d + 0.5, 0.0, 1.0);
}

struct PanelStyle {
    COLORREF top, bottom;  // vertical gradient of the face
    COLORREF edge;
    COLORREF shine;        // the one-pixel line under the top edge
    double radius;
};

// A rounded panel over whatever the surface holds (transparent corners stay black).
void draw_panel(Surface& s, int x0, int y0, int w, int h, const PanelStyle& p) {
    for (int y = 0; y < h; ++y) {
        // The face runs from the top colour to the bottom colour over the rows; a one-row panel
        // takes the top colour rather than dividing by zero.
        const COLORREF face = mix(p.top, p.bottom, h > 1 ? double(y) / (h - 1) : 0);
        for (int x = 0; x < w; ++x) {
            const double outer = rounded_coverage(x, y, w, h, p.radius);
            // The inner shape is inset one pixel with a radius one smaller, so the edge colour
            // survives only as a one-pixel ring.
            const double inner = x >= 1 && y >= 1 && x < w - 1 && y < h - 1
                                     ? rounded_coverage(x - 1, y - 1, w - 2, h - 2, std::max(0.0, p.radius - 1))
                                     : 0.0;
            blend(s, x0 + x, y0 + y, p.edge, outer);
            // The inner shape's first row gets the shine colour instead of the face.
            blend(s, x0 + x, y0 + y, y == 1 ? p.shine : face, inner);
        }
    }
}

HBITMAP bitmap_of(const Surface& s) { return CreateBitmap(s.width, s.height, 32, s.pixels.data()); }

void draw_label(Surface& s, const RECT& box, const std::string& text, COLORREF colour, int height,
                int weight = FW_BOLD) {
    HDC dc = CreateSurfaceDC(&s);
    HFONT font = CreateFont(-height, weight, false, "MS Sans Serif");
    {
        // The selection ends with this scope, so the font is out of the DC before it is deleted.
        ScopedSelect select(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        RECT r = box;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    DeleteObject(font);
    DeleteDC(dc);
}

// Accents of the two replay sides: world records red, personal bests green.
COLORREF side_accent(ReplaySide side) { return side == kWorldSide ? RGB(255, 72, 64) : RGB(64, 224, 96); }

PanelStyle button_style(ButtonState state, COLORREF accent) {
    switch (state) {
    case kButtonHover:
        return {RGB(46, 56, 88), RGB(26, 32, 52), mix(kPanelEdgeColour, accent, 0.7), RGB(90, 104, 150), 4};
    case kButtonPressed:
        return {RGB(14, 17, 28), RGB(30, 36, 58), accent, RGB(14, 17, 28), 4};
    case kButtonDisabled:
        return {RGB(22, 25, 36), RGB(18, 20, 30), RGB(52, 56, 74), RGB(26, 29, 42), 4};
    default:
        return {RGB(38, 45, 70), RGB(20, 24, 38), kPanelEdgeColour, RGB(66, 76, 110), 4};
    }
}

// A "play" triangle pointing right, soft-edged, inside a box.
void draw_play_mark(Surface& s, double cx, double cy, double size, COLORREF colour, bool hollow) {
    // The base sits at x0 and the tip at x1. The half-height at the base is half, shrinking
    // linearly to zero at the tip.
    const double x0 = cx - size * 0.42, x1 = cx + size * 0.58, half = size * 0.55;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            if (px < x0 - 1 || px > x1 + 1) continue;
            const double t = (px - x0) / (x1 - x0);  // 0 at the base, 1 at the tip
            const double reach = half * (1 - t);
            // inside is the smallest distance, plus half a pixel, to the base, the tip limit and
            // the sloped sides, measured vertically. It gives full coverage half a pixel inside
            // the edge and none half a pixel outside.
            const double inside = std::min({px - x0 + 0.5, x1 - px + 0.5, reach - std::fabs(py - cy) + 0.5});
            double alpha = std::clamp(inside, 0.0, 1.0);
            // The hollow mark fades out deeper than 1.5 inside, leaving an outline: inside 1 keeps
            // 0.5, inside 2 keeps nothing.
            if (hollow) alpha *= std::clamp(1.5 - inside, 0.0, 1.0);
            blend(s, x, y, colour, alpha);
        }
    }
}

void draw_glow(Surface& s, double cx, double cy, double radius, COLORREF colour, double strength) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
            // The glow falls off with the square of the distance: halfway out it is a quarter of
            // strength.
            if (d < 1) blend(s, x, y, colour, strength * (1 - d) * (1 - d));
        }
}

void draw_disc(Surface& s, double cx, double cy, double r, COLORREF colour) {
    // Coverage is 1 more than half a pixel inside radius r and 0 more than half a pixel outside.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            blend(s, x, y, colour, std::clamp(r - std::hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5, 0.0, 1.0));
}

}  // namespace

HBITMAP make_push_button(const std::string& label, ButtonState state) {
    Surface s(kPushButtonWidth, kPushButtonHeight, RGB(0, 0, 0));
    const COLORREF accent = RGB(110, 190, 255);
    draw_panel(s, 0, 0, s.width, s.height, button_style(state, accent));
    COLORREF text = state == kButtonHover     ? RGB(255, 255, 255)
                    : state == kButtonPressed ? accent
                    : state == kButtonDisabled ? RGB(84, 88, 108)
                                               : kLabelColour;
    // A pressed button shifts its label one pixel right and down, so it looks pushed in.
    const int shift = state == kButtonPressed ? 1 : 0;
    RECT box{shift, shift, s.width + shift, s.height + shift};
    draw_label(s, box, label, text, 11);
    return bitmap_of(s);
}

HBITMAP make_replay_button(ReplaySide side, ButtonState state) {
    Surface s(kReplayButtonSize, kReplayButtonSize, RGB(0, 0, 0));
    const COLORREF accent = side_accent(side);
    PanelStyle style = button_style(state, accent);
    style.radius = 3;
    // At rest, the replay button's edge is tinted a quarter of the way toward its side's accent.
    if (state == kButtonNormal) style.edge = mix(kPanelEdgeColour, accent, 0.25);
    draw_panel(s, 0, 0, s.width, s.height, style);
    const double c = kReplayButtonSize / 2.0;
    switch (state) {
    case kButtonHover:
        draw_glow(s, c, c, 9, accent, 0.45);
        draw_play_mark(s, c + 0.5, c, 9, mix(accent, RGB(255, 255, 255), 0.35), false);
        break;
    case kButtonPressed:
        draw_play_mark(s, c + 1.5, c + 1, 9, accent, false);
        break;
    case kButtonDisabled:
        draw_play_mark(s, c + 0.5, c, 8, RGB(58, 62, 80), true);
        break;
    default:
        draw_play_mark(s, c + 0.5, c, 8, mix(accent, RGB(24, 28, 44), 0.25), false);
        break;
    }
    return bitmap_of(s);
}

HBITMAP make_option_button(OptionImage image) {
    Surface s(kOptionButtonWidth, kOptionButtonHeight, RGB(0, 0, 0));
    const double cx = kOptionButtonWidth / 2.0, cy = kOptionButtonHeight / 2.0;
    const COLORREF lit = RGB(64, 255, 96);
    const COLORREF ring = image == kOptionHover ? RGB(140, 190, 255) : kPanelEdgeColour;
    // The dark disc drawn over the ring disc is one pixel smaller, which leaves a one-pixel ring.
    draw_disc(s, cx, cy, 8.5, ring);
    draw_disc(s, cx, cy, 7.5, RGB(14, 17, 28));
    if (image == kOptionSelected) {
        draw_glow(s, cx, cy, 11, lit, 0.5);
        draw_disc(s, cx, cy, 5.5, RGB(30, 200, 70));
        draw_disc(s, cx - 1, cy - 1, 3.0, lit);
        draw_disc(s, cx - 2, cy - 2, 1.2, RGB(220, 255, 225));
    } else {
        draw_disc(s, cx, cy, 5.5, image == kOptionHover ? RGB(26, 70, 40) : RGB(20, 40, 28));
        draw_disc(s, cx - 2, cy - 2, 1.0, RGB(50, 80, 60));
    }
    return bitmap_of(s);
}

HBITMAP make_option_label(const std::string& text) {
    Surface s(kOptionLabelWidth, kOptionLabelHeight, RGB(0, 0, 0));
    RECT box{0, 0, s.width, s.height};
    HDC dc = CreateSurfaceDC(&s);
    HFONT font = CreateFont(-10, FW_BOLD, false, "MS Sans Serif");
    {
        ScopedSelect select(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kLabelColour);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    DeleteObject(font);
    DeleteDC(dc);
    return bitmap_of(s);
}

HBITMAP make_highlight_band() {
    Surface s(kBandWidth, kBandHeight, RGB(0, 0, 0));
    for (int y = 0; y < s.height; ++y) {
        // v is 1 on the middle row and near 0 on the top and bottom rows.
        const double v = 1.0 - std::fabs((y + 0.5) / s.height - 0.5) * 2;  // 1 in the middle
        for (int x = 0; x < s.width; ++x) {
            // The band fades to black over 24 pixels at each end; the lines below fade over 40.
            const double fade = std::min({1.0, (x + 0.5) / 24.0, (s.width - x - 0.5) / 24.0});
            COLORREF c = mix(RGB(10, 14, 30), RGB(30, 46, 96), v);
            s.at(x, y) = mix(RGB(0, 0, 0), c, fade);
        }
    }
    for (int x = 0; x < s.width; ++x) {
        const double fade = std::min({1.0, (x + 0.5) / 40.0, (s.width - x - 0.5) / 40.0});
        blend(s, x, 0, RGB(70, 100, 190), fade * 0.9);
        blend(s, x, s.height - 1, RGB(70, 100, 190), fade * 0.6);
    }
    return bitmap_of(s);
}

HBITMAP make_bottom_strip(int width) {
    // A width below 1 still gives a one-pixel-wide strip.
    Surface s(std::max(width, 1), kStripHeight, RGB(0, 0, 0));
    for (int y = 0; y < s.height; ++y) {
        const COLORREF c = mix(RGB(30, 35, 56), RGB(14, 16, 26), double(y) / (s.height - 1));
        for (int x = 0; x < s.width; ++x) s.at(x, y) = c;
    }
    for (int x = 0; x < s.width; ++x) {
        s.at(x, 0) = kPanelEdgeColour;
        s.at(x, 1) = RGB(52, 60, 90);
    }
    // Fine scale marks along the top edge, like an instrument's bezel.
    for (int x = 4; x < s.width; x += 8) {
        // Marks sit every 8 pixels from x = 4, and every eighth one (x = 4, 68, 132, ...) is 4
        // pixels long instead of 2.
        const int length = (x - 4) % 64 == 0 ? 4 : 2;
        for (int y = 2; y < 2 + length; ++y) s.at(x, y) = RGB(62, 70, 102);
    }
    return bitmap_of(s);
}

HBITMAP make_window_icon(bool alternate) {
    Surface s(kIconSize, kIconSize, RGB(0, 0, 0));
    PanelStyle tile{RGB(38, 45, 70), RGB(16, 19, 32), kPanelEdgeColour, RGB(66, 76, 110), 3};
    if (alternate) tile = {RGB(110, 24, 24), RGB(50, 8, 8), RGB(255, 90, 80), RGB(160, 50, 50), 3};
    draw_panel(s, 0, 0, kIconSize, kIconSize, tile);
    // A comet's orbit around a star.
    for (int i = 0; i < 360; i += 3) {
        // Points every 3 degrees, 120 in all, on an ellipse around (8, 8) skewed by the mixed sine
        // and cosine terms; each point is a single blended pixel.
        const double a = i * 3.14159265 / 180;
        const double x = 8 + 5.5 * std::cos(a) - 1.5 * std::sin(a), y = 8 + 3 * std::sin(a) + 1.2 * std::cos(a);
        blend(s, int(x), int(y), RGB(120, 170, 255), 0.55);
    }
    draw_glow(s, 8, 8, 4, RGB(255, 230, 120), 0.8);
    draw_disc(s, 8, 8, 1.6, RGB(255, 250, 210));
    // The comet's dot is white on the alternate icon and green on the normal one.
    draw_disc(s, 12.6, 6.4, 1.2, alternate ? RGB(255, 255, 255) : RGB(64, 255, 96));
    return bitmap_of(s);
}
