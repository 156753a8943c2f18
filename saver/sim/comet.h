// The comet of the orbit in flight and the measures its flight accumulates:
// reset at every launch, read by the orbit measures.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "saver/config/settings.h"

#include <cstdint>

// No truncated position can produce this pixel, so the first pixel of an
// orbit always counts as new.
constexpr int32_t kNoPixel = INT32_MIN;
constexpr double kFarAway = 1000000.0;  // closest approach before the first sub-step

struct Comet {
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    int32_t last_px = kNoPixel, last_py = kNoPixel;
    int32_t near_flag = 1;   // inside some star's near zone
    int32_t near_star = -1;  // the last star whose near zone it entered

    // This orbit's colour.
    int32_t red = 0, green = 0, blue = 0;
    COLORREF colour = 0;

    // Measures of the orbit.
    double path_length = 0;
    double flight_time = 0;
    double lonely_sum = 0;
    uint32_t pixel_count = 0;
    int32_t near_pass_count = -1;  // leaving the launch star's near zone makes it 0
    double closest_approach[kMaxStars] = {};
    int16_t max_x = 0, max_x_y = 0;  // largest x and the y where it occurred
    int16_t min_x = 0, min_x_y = 0;
    int16_t max_y = 0, max_y_x = 0;
    int16_t min_y = 0, min_y_x = 0;
    int32_t no_cross = 1;
    int32_t visible = 1;
    uint32_t peak_loopiness = 0;
};

// The start values of every measure (the extremes are set at the launch pixel).
void reset_orbit_measures(Comet& c);
// All four extremes start at the launch pixel.
void start_extremes_at(Comet& c, int16_t px, int16_t py);
void set_comet_colour(Comet& c, int32_t red, int32_t green, int32_t blue);
// The comet colour scaled by a brightness in [0.3, 1]: the speed colour of
// a speed, clamped to [-3, 7] first.
COLORREF speed_colour(const Comet& c, double speed);
// The colour of a pass near a star: yellow, or red for a comet whose red or
// green is strong (yellow would not stand out).
COLORREF near_highlight_colour(const Comet& c);
// The comet's colour as launch blocks keep it: red + 256 green + 65536 blue.
double stored_comet_colour(const Comet& c);

// The comet at its start position and velocity.
void place_comet(Comet& c, const CometBlock& start);
// All four extremes start at the pixel the comet is on.
void start_extremes_at_launch_pixel(Comet& c);
// A stored colour (red + 256 green + 65536 blue, as launch blocks keep it);
// none stored (0) gives the fallback.
void colour_comet_from_stored(Comet& c, double stored, COLORREF fallback);

// A double truncated toward zero into a pixel coordinate; false when the
// value is not a number or lies beyond any coordinate we draw at. Inline:
// the flight asks twice a sub-step.
inline bool truncate_to_pixel(double v, int32_t* out) {
    constexpr double kPixelLimit = 1000000000.0;  // far beyond any area, well inside int32
    if (!(v > -kPixelLimit && v < kPixelLimit)) return false;
    *out = static_cast<int32_t>(v);
    return true;
}
