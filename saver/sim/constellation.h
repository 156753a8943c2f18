// The constellation: the fixed stars the comet flies among, their derived
// values and colours, and the drawing of a new constellation at random.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "saver/config/settings.h"

#include <cstdint>

struct Constellation {
    StarRecord stars[kMaxStars];
    int32_t count = 0;
    int32_t unnatural = 0;  // 1 as soon as one star is heavy
    // Derived whenever a constellation is set up.
    int32_t radius_squared[kMaxStars] = {};
    COLORREF colour[kMaxStars] = {};
    // The previous constellation, kept for the change-over.
    StarRecord old_stars[kMaxStars];
    int32_t old_count = 0;
    bool painted = false;                  // false until the first paint of the run
    bool count_changed_by_resume = false;  // a resumed orbit brought its own star count
};

struct Simulation;

constexpr double kLightestMass = 100.0;  // the smallest picture's mass; below it no class has a picture

// trunc((|mass| - 100) / (101 / 6)), as the 16-bit field holds it.
uint16_t size_class_for_mass(double mass);
// Stores position and mass and computes the size class from the mass.
void set_star(StarRecord* star, int x, int y, double mass);
COLORREF star_colour(int index);
bool star_is_heavy(const StarRecord& star);
// Collision radius (not squared) of a size class.
int32_t collision_radius(uint16_t size_class);
// Radii, heaviness and colours of every star.
void derive_star_values(Constellation& c);
// Draws a new constellation into sim.constellation by the rules of the
// settings; in a tournament stars keep out of the scoreboard's corner,
// whose bottom edge is `corner_bottom`.
void generate_constellation(Simulation& sim, int32_t corner_bottom);
