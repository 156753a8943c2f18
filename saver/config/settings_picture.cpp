// The small picture of the "Appearance" group: a comet's looping path
// round a star, on the night sky.
#include "platform/gdi.h"
#include "platform/resources.h"
#include "saver/config/settings_dialog.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 48, kHeight = 60;
constexpr double kPi = 3.14159265358979323846;

struct Canvas {
    // Starts filled with the night-sky colour, row by row: index y x 48 + x. set silently drops
    // points outside 48 x 60.
    std::vector<COLORREF> pixels = std::vector<COLORREF>(static_cast<size_t>(kWidth) * kHeight, RGB(8, 10, 28));
    void set(int x, int y, COLORREF c) {
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) pixels[static_cast<size_t>(y) * kWidth + x] = c;
    }
};

// Fills every point with x² + y² ≤ radius². Radius 1 gives 5 pixels (the centre and its four
// neighbours); radius 3 gives 29.
void draw_star(Canvas* c, int cx, int cy, int radius, COLORREF colour) {
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius) c->set(cx + x, cy + y, colour);
}

// A rosette: an ellipse turning slowly about the star, brightening along
// the way as a trail does.
void draw_path(Canvas* c) {
    const int steps = 900;
    for (int i = 0; i < steps; ++i) {
        // t runs three times round the ellipse over the 900 steps while turn rotates it by 0.55 of
        // a full turn, so each loop lies at a different angle. level climbs from 60 at i = 0 to
        // 254 at i = 899.
        const double t = 2 * kPi * 3 * i / steps;
        const double turn = 0.55 * i / steps * 2 * kPi;
        const double ex = 19 * std::cos(t), ey = 9 * std::sin(t);
        const double x = ex * std::cos(turn) - ey * std::sin(turn);
        const double y = ex * std::sin(turn) + ey * std::cos(turn);
        const int level = 60 + 195 * i / steps;
        c->set(static_cast<int>(std::lround(24 + x)), static_cast<int>(std::lround(30 + y)),
               RGB(level / 3, level * 3 / 4, level));
    }
}

Canvas settings_picture() {
    Canvas c;
    const int sky[][2] = {{4, 5}, {40, 3}, {30, 12}, {7, 50}, {43, 55}, {15, 22}, {38, 44}, {22, 57}};
    for (const auto& p : sky) c.set(p[0], p[1], RGB(170, 170, 190));
    draw_path(&c);
    // Drawn after the path so the star covers it where they meet. The radius-1 disc over the
    // radius-3 disc gives a paler core.
    draw_star(&c, 24, 30, 3, RGB(255, 214, 90));
    draw_star(&c, 24, 30, 1, RGB(255, 250, 220));
    return c;
}

}  // namespace

void register_settings_picture() {
    // A bitmap already loadable under this id is kept. The loaded handle only tests for it and is
    // freed at once.
    if (HBITMAP present = LoadBitmap(kSettingsPictureId)) {
        DeleteObject(present);
        return;
    }
    const Canvas c = settings_picture();
    register_bitmap_resource(kSettingsPictureId, kWidth, kHeight, c.pixels.data());
}
