// The comet's flight: the integration under the stars' gravity, the crash
// and escape tests, and the measures taken at every sub-step and new pixel.
// What the flight looks like is drawn elsewhere from what a sub-step
// reports.
//
// Replays fly a stored start again and must land on the same pixels, so the
// arithmetic here is fixed: stars in index order, position before velocity,
// double precision, truncation toward zero. Do not reorder it.
#pragma once

#include "platform/types.h"
#include "saver/config/settings.h"

#include <cstdint>

struct Simulation;

constexpr int32_t kSubStepsPerTick = 7000;
constexpr int32_t kStillFlying = INT32_MIN;  // fly_sub_step: the orbit goes on
constexpr double kNoStarNearby = 10000.0;

// End codes of an orbit.
constexpr int32_t kEndReplay = -1;
constexpr int32_t kEndEscaped = -2;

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
void load_flight_setup(const Simulation& sim, FlightSetup* setup);

// The stars' pull on the comet at one sub-step.
struct Pull {
    double ax = 0, ay = 0;
    double nearest = kNoStarNearby;  // distance to the nearest star
    bool left_near_zone = false;     // one more close pass survived
};

// What one sub-step did: the end of the orbit, or the pixel the comet
// moved onto (measured already, to be drawn).
struct SubStep {
    int32_t end = kStillFlying;
    bool new_pixel = false;
    int32_t px = 0, py = 0;
    Pull pull;
};

// Forces, crash test and motion of one sub-step. Returns the index of the
// star crashed into (the comet then stays where it was), else -1.
int32_t integrate_sub_step(Simulation& sim, const FlightSetup& setup, Pull* pull);
// The same one star at a time: the reference the paired loop must equal bit
// for bit (tests and the benchmark compare them).
int32_t integrate_sub_step_plain(Simulation& sim, const FlightSetup& setup, Pull* pull);
// One whole sub-step: integration, escape test and the measures of a new
// pixel. end is kStillFlying or the end code (a star index, or -2 for an
// escape).
SubStep fly_sub_step(Simulation& sim, const FlightSetup& setup);
