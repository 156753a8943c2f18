// The saver's bitmaps, drawn in code: the six star pictures, glowing white
// so that tinting gives them their colour, and plain stand-ins for the
// dashboard's pictures where no better ones have been registered.
#include "platform/gdi.h"
#include "platform/resources.h"
#include "saver/scene/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct PictureSize {
    int width, height;
};
constexpr PictureSize kStarPictureSizes[kStarBitmaps] = {{10, 10}, {8, 8}, {11, 10}, {15, 14}, {16, 16}, {19, 19}};
// From this class on the pictures get rays along the axes.
constexpr int kFirstClassWithRays = 3;

class Picture {
public:
    Picture(int w, int h, COLORREF fill = 0) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h, fill) {}
    void set(int x, int y, COLORREF c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) pixels_[static_cast<size_t>(y) * w_ + x] = c;
    }
    void fill(int left, int top, int right, int bottom, COLORREF c) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) set(x, y, c);
        }
    }
    void frame(int left, int top, int right, int bottom, COLORREF c) {
        fill(left, top, right, top + 1, c);
        fill(left, bottom - 1, right, bottom, c);
        fill(left, top, left + 1, bottom, c);
        fill(right - 1, top, right, bottom, c);
    }
    // Text drawn onto the picture in the saver's sans face.
    void label(int x, int y, const char* text, COLORREF c, int height) {
        Surface surface(w_, h_);
        surface.pixels = pixels_;
        HDC dc = CreateSurfaceDC(&surface);
        HFONT font = CreateFont(-height, FW_NORMAL, false, "MS Sans Serif");
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, c);
        TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
        pixels_ = surface.pixels;
    }
    void register_as(int id) const { register_bitmap_resource(id, w_, h_, pixels_.data()); }

private:
    int w_, h_;
    std::vector<uint32_t> pixels_;
};

uint32_t grey(double level) {
    const int v = static_cast<int>(std::clamp(level, 0.0, 1.0) * 255);
    return RGB(v, v, v);
}

// A white-hot centre fading into the dark; bigger stars add rays. The
// centre is the pixel the star's position falls on when the picture is
// centred with integer halves.
Picture star_picture(int size_class) {
    const PictureSize size = kStarPictureSizes[size_class];
    Picture p(size.width, size.height);
    const int cx = size.width / 2, cy = size.height / 2;
    const double radius = std::min(size.width, size.height) / 2.0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const double d = std::hypot(x - cx, y - cy) / radius;
            if (d >= 1) continue;
            double level = 1.5 * (1 - d) * (1 - d);
            if (size_class >= kFirstClassWithRays && (x == cx || y == cy)) level += 0.6 * (1 - d);
            p.set(x, y, grey(level));
        }
    }
    return p;
}

// ---- stand-ins for the dashboard's pictures ----

constexpr COLORREF kPanel = RGB(24, 28, 44);
constexpr COLORREF kPanelEdge = RGB(96, 104, 140);
constexpr COLORREF kDigit = RGB(0, 255, 0);
constexpr int kDigitWidth = 8, kDigitHeight = 11;

// Seven segments: top, upper right, lower right, bottom, lower left, upper
// left, middle.
constexpr uint8_t kSegmentsOfDigit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

Picture digit_picture(int digit) {
    Picture p(kDigitWidth, kDigitHeight);
    const uint8_t s = kSegmentsOfDigit[digit];
    if (s & 0x01) p.fill(2, 1, 6, 2, kDigit);
    if (s & 0x02) p.fill(6, 2, 7, 5, kDigit);
    if (s & 0x04) p.fill(6, 6, 7, 9, kDigit);
    if (s & 0x08) p.fill(2, 9, 6, 10, kDigit);
    if (s & 0x10) p.fill(1, 6, 2, 9, kDigit);
    if (s & 0x20) p.fill(1, 2, 2, 5, kDigit);
    if (s & 0x40) p.fill(2, 5, 6, 6, kDigit);
    return p;
}

Picture slash_picture() {
    Picture p(kDigitWidth, kDigitHeight);
    for (int y = 1; y < kDigitHeight - 1; ++y) p.set(6 - (y - 1) * 6 / (kDigitHeight - 3), y, kDigit);
    return p;
}

constexpr COLORREF kLabel = RGB(200, 200, 210);
constexpr const char* kReadoutLabels[5] = {"Orbits Left", "Par", "Records", "Rank", "Stars"};
constexpr const char* kGaugeLabels[4] = {"Mx", "Vs", "Hm", "Nx"};

// The dashboard panel with a labelled black window for each of its five read-outs.
Picture panel_picture() {
    Picture p(230, 107, kPanel);
    p.frame(0, 0, 230, 107, kPanelEdge);
    for (int i = 0; i < 5; ++i) {
        p.fill(82, 10 + 19 * i, 124, 23 + 19 * i, 0);
        p.label(8, 9 + 19 * i, kReadoutLabels[i], kLabel, 11);
    }
    return p;
}

constexpr int kMeterWidth = 9, kMeterHeight = 75, kMeterLevels = 15, kRowsPerLevel = 5;

// A gauge column: red at the top, green in the middle, grey at the bottom.
Picture meter_column(bool lit) {
    const COLORREF red = lit ? RGB(230, 0, 0) : RGB(64, 0, 0);
    const COLORREF green = lit ? RGB(0, 230, 0) : RGB(0, 64, 0);
    const COLORREF grey_zone = lit ? RGB(170, 170, 170) : RGB(48, 48, 48);
    Picture p(kMeterWidth, kMeterHeight);
    for (int level = 0; level < kMeterLevels; ++level) {
        const COLORREF c = level < 5 ? red : level < 10 ? green : grey_zone;
        const int top = level * kRowsPerLevel;
        p.fill(0, top, kMeterWidth, top + kRowsPerLevel - 1, c);
    }
    return p;
}

// The four gauges sit 19 pixels apart, 17 pixels in and 4 down.
Picture meters_picture() {
    Picture p(92, 95, kPanel);
    for (int g = 0; g < 4; ++g) {
        p.frame(16 + 19 * g, 3, 27 + 19 * g, 80, kPanelEdge);
        p.label(16 + 19 * g, 82, kGaugeLabels[g], kLabel, 9);
    }
    return p;
}

Picture extended_mark_picture() {
    Picture p(15, 20);
    p.frame(0, 0, 15, 20, RGB(255, 255, 0));
    p.fill(4, 4, 11, 5, RGB(255, 255, 0));
    p.fill(4, 9, 10, 10, RGB(255, 255, 0));
    p.fill(4, 15, 11, 16, RGB(255, 255, 0));
    p.fill(4, 4, 5, 16, RGB(255, 255, 0));
    return p;
}

bool registered(int id) {
    HBITMAP probe = LoadBitmap(id);
    if (!probe) return false;
    DeleteObject(probe);
    return true;
}

void register_unless_present(int id, const Picture& p) {
    if (!registered(id)) p.register_as(id);
}

}  // namespace

void register_saver_bitmaps() {
    for (int k = 0; k < kStarBitmaps; ++k) star_picture(k).register_as(kBitmapStarFirst + k);
    register_unless_present(kBitmapFrame, panel_picture());
    for (int d = 0; d < kDigitBitmaps; ++d) register_unless_present(kBitmapDigitsFirst + d, digit_picture(d));
    register_unless_present(145, slash_picture());
    register_unless_present(163, Picture(kDigitWidth, kDigitHeight));
    register_unless_present(164, extended_mark_picture());
    register_unless_present(179, meters_picture());
    register_unless_present(186, meter_column(false));
    register_unless_present(187, meter_column(true));
}
