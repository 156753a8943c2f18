// The comet's flight: the integration under the stars' gravity, the crash
// and escape tests, the measures taken at every sub-step and new pixel, the
// plotting of the path, and the animation tick that drives it all.
//
// Replays fly a stored start again and must land on the same pixels, so the
// arithmetic here is fixed: stars in index order, position before velocity,
// double precision, truncation toward zero. Do not reorder it.
#pragma once

#include "platform/types.h"
#include "saver/settings.h"

#include <cstdint>

constexpr int32_t kSubStepsPerTick = 7000;
constexpr int32_t kStillFlying = INT32_MIN;  // fly_sub_step: the orbit goes on
constexpr double kNoStarNearby = 10000.0;

// What the integration reads of the constellation and the play area, taken
// once a tick (and again after an orbit ends, as the stars may change).
struct FlightSetup {
    int32_t count = 0;
    double x[kMaxStars] = {};
    double y[kMaxStars] = {};
    double mass[kMaxStars] = {};
    double radius_squared[kMaxStars] = {};  // collision
    double near_squared[kMaxStars] = {};    // 4.5 x collision radius squared
    RECT area;           // the play area
    RECT extended_area;  // the limit of flight, bounds inclusive
};
void load_flight_setup(FlightSetup* setup);

// The stars' pull on the comet at one sub-step.
struct Pull {
    double ax = 0, ay = 0;
    double nearest = kNoStarNearby;  // distance to the nearest star
};

// Forces, crash test and motion of one sub-step. Returns the index of the
// star crashed into (the comet then stays where it was), else -1.
int32_t integrate_sub_step(const FlightSetup& setup, Pull* pull);
// One whole sub-step: integration, escape test and the new pixel. Returns
// kStillFlying or the end code (a star index, or -2 for an escape).
int32_t fly_sub_step(const FlightSetup& setup);
// One tick of the animation timer: 7000 sub-steps of flight with the
// twinkle, the ring, the ticker and the particles between them.
void step_animation();
