/*
 * Sets up a comet for an orbit: resets its per-orbit measures, seeds its extremes from its launch
 * pixel, and turns its red, green and blue into a screen colour, a speed-scaled colour and a
 * single stored number that can be read back.
 */
#include "saver/sim/comet.h"

void reset_orbit_measures(Comet& c) {
    c.pixel_count = 0;
    c.near_pass_count = -1;
    c.near_flag = 1;
    c.near_star = -1;
    c.no_cross = 1;
    c.visible = 1;
    for (double& d : c.closest_approach) d = kFarAway;
    c.path_length = 0;
    c.flight_time = 0;
    c.lonely_sum = 0;
    c.last_px = kNoPixel;
    c.last_py = kNoPixel;
}

void start_extremes_at(Comet& c, int16_t px, int16_t py) {
    c.max_x = c.min_x = px;
    c.max_x_y = c.min_x_y = py;
    c.max_y = c.min_y = py;
    c.max_y_x = c.min_y_x = px;
}

void set_comet_colour(Comet& c, int32_t red, int32_t green, int32_t blue) {
    c.red = red;
    c.green = green;
    c.blue = blue;
    c.colour = RGB(static_cast<uint32_t>(red), static_cast<uint32_t>(green), static_cast<uint32_t>(blue));
}

COLORREF speed_colour(const Comet& c, double speed) {
    // Written so that a speed that is not a number counts as fast.
    double clamped = !(speed <= 7) ? 7 : (speed < -3 ? -3 : speed);
    // Speed -3 or less gives 0 and 7 or more gives 1; speed 2 gives 0.5, so red 200 shows as 100.
    double brightness = (clamped + 3) / 10;
    return RGB(static_cast<uint32_t>(static_cast<int32_t>(c.red * brightness)),
               static_cast<uint32_t>(static_cast<int32_t>(c.green * brightness)),
               static_cast<uint32_t>(static_cast<int32_t>(c.blue * brightness)));
}

COLORREF near_highlight_colour(const Comet& c) {
    return (c.red >= 150 || c.green >= 150) ? RGB(255, 0, 0) : RGB(255, 255, 0);
}

// Same layout as a COLORREF: (10, 20, 30) stores 1971210.
double stored_comet_colour(const Comet& c) { return c.red + 256.0 * c.green + 65536.0 * c.blue; }

void place_comet(Comet& c, const CometBlock& start) {
    c.x = start.x0;
    c.y = start.y0;
    c.vx = start.vx0;
    c.vy = start.vy0;
}

namespace {

int16_t launch_coordinate(double v) {
    int32_t p = 0;
    if (!truncate_to_pixel(v, &p)) return 0;
    // A failed truncation gives 0, and values beyond int16_t are clamped to its limits.
    return static_cast<int16_t>(p < INT16_MIN ? INT16_MIN : (p > INT16_MAX ? INT16_MAX : p));
}

}  // namespace

void start_extremes_at_launch_pixel(Comet& c) { start_extremes_at(c, launch_coordinate(c.x), launch_coordinate(c.y)); }

void colour_comet_from_stored(Comet& comet, double stored, COLORREF fallback) {
    // Zero, negative, NaN or too-large values take the fallback; in-range fractions are truncated
    // by the cast.
    COLORREF c = (stored >= 1 && stored < 16777216.0) ? static_cast<COLORREF>(stored) : 0;
    if (c == 0) c = fallback;
    set_comet_colour(comet, GetRValue(c), GetGValue(c), GetBValue(c));
}
