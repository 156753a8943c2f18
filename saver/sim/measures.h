// The orbit's values in the record categories: which categories a finished
// orbit qualifies for, and the unsigned value it offers in each.
#pragma once

#include "records/formats.h"

#include <cstdint>

struct Comet;
struct Simulation;

// Hands one (category, value) pair to whoever judges the orbit.
using OfferFn = void (*)(int32_t category, uint32_t value, void* context);

struct Offer {
    int32_t category = 0;
    uint32_t value = 0;
};
struct Offers {
    Offer items[kCategoryCount];
    int32_t count = 0;
};

// Offers the finished orbit's values in their fixed order (the judging
// depends on that order). offer may be null: the orbit is then only measured.
// The great escape measure raises the peak loopiness first.
void measure_orbit(Simulation& sim, int32_t end_code, OfferFn offer, void* context);
// The same, collected in order.
Offers collect_offers(Simulation& sim, int32_t end_code);

// Raises the orbit's peak loopiness to its loopiness now.
void update_peak_loopiness(Comet& c);
// The Grand Tour value: close to every star on a short path scores high.
int32_t grand_tour_score(const Simulation& sim);

// Loopiness: ten times the path length over the mean side of the orbit's
// extent. False while the orbit has no extent (one pixel row and column).
bool orbit_loopiness(const Comet& c, double* loopiness);
// How close the recorded path keeps to the circle fitted into its extent,
// x 100000. False when there is no circle (radius 0) or no recorded pixel.
bool orbit_circularity(const Simulation& sim, uint32_t* value);

// A non-negative double truncated toward zero into a u32, saturating
// instead of overflowing (and 0 for what is not a number).
uint32_t truncate_to_u32(double v);
