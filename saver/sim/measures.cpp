/*
 * Turns a finished orbit into (category, value) offers. measure_orbit sums up the orbit in a
 * FinishedOrbit, then each offer_ function tests its own conditions on path length, escape, home,
 * natural, no-cross and visible, and hands values through Offering, which drops them when no
 * callback is given. The calls run in a fixed order and the last raises the comet's peak
 * loopiness, so measuring changes that field. collect_offers gathers the offers into a fixed array
 * in that same order. Helpers compute loopiness, the grand tour score and circularity, the last by
 * walking the recorded path.
 */
#include "saver/sim/measures.h"

#include "platform/gdi.h"
#include "saver/sim/simulation.h"

#include <cmath>
#include <cstdint>

namespace {

struct FinishedOrbit {
    Simulation* sim = nullptr;
    bool escaped = false;
    bool home = false;
    bool natural = false;
    bool no_cross = false;
    bool visible = false;
    double L = 0;  // path length
};

struct Offering {
    OfferFn offer;
    void* context;
    void operator()(int32_t category, uint32_t value) const {
        if (offer) offer(category, value, context);
    }
};

int32_t orbit_width(const Comet& c) { return c.max_x - c.min_x; }
int32_t orbit_height(const Comet& c) { return c.max_y - c.min_y; }

void offer_tightness(const FinishedOrbit& o, const Offering& offer) {
    const Comet& c = o.sim->comet;
    // D is the larger side of the extent: width 100 and height 50 give D = 100.
    int32_t D = orbit_width(c) > orbit_height(c) ? orbit_width(c) : orbit_height(c);
    const double area = static_cast<double>(D) * D;  // exactly D x D, without int overflow
    // With L = 600 and D = 100 the value is 1000 * 600 / 10000 = 60; short paths and zero extents
    // offer nothing.
    if (o.L > 300 && D > 0) offer(kTightestOrbit, truncate_to_u32(1000 * o.L / area));
}

void offer_speed(const FinishedOrbit& o, const Offering& offer) {
    if (o.escaped || !(o.L > 250)) return;
    // Path per unit of flight time, times 100: L = 400 over a flight time of 20 gives 2000,
    // offered only as slowest because L is not above 500.
    uint32_t v = truncate_to_u32(o.L / o.sim->comet.flight_time * 100);
    if (o.L > 500) offer(kFastestOrbit, v);
    offer(kSlowestOrbit, v);
}

void offer_loopiness(const FinishedOrbit& o, const Offering& offer) {
    double a = 0;
    if (!(o.L > 250) || !orbit_loopiness(o.sim->comet, &a)) return;
    uint32_t v = truncate_to_u32(a);
    if (o.no_cross) {
        if (o.home) offer(kLoopiestNoCrossHomeOrbit, v);
        offer(kLoopiestNoCrossOrbit, v);
    }
    if (o.visible) offer(kLoopiestVisibleOrbit, v);
    if (o.home) offer(kLoopiestHomeOrbit, v);
    // An orbit offers in exactly one of the natural and plain loopiest categories, depending on
    // the constellation.
    offer(o.natural ? kLoopiestNaturalOrbit : kLoopiestOrbit, v);
}

void offer_loneliness(const FinishedOrbit& o, const Offering& offer) {
    if (o.escaped || !(o.L > 300)) return;
    // Mean loneliness per unit of path length.
    uint32_t v = truncate_to_u32(o.sim->comet.lonely_sum / o.L);
    if (o.no_cross) {
        if (o.home) offer(kLoneliestNoCrossHomeOrbit, v);
        offer(kLoneliestNoCrossOrbit, v);
    }
    if (o.visible) offer(kLoneliestVisibleOrbit, v);
    if (o.home) offer(kLoneliestHomeOrbit, v);
    offer(kLoneliestOrbit, v);
}

void offer_length(const FinishedOrbit& o, const Offering& offer) {
    // Length is offered for every finished orbit, escapes and short paths included.
    uint32_t v = truncate_to_u32(o.L);
    if (o.no_cross) {
        if (o.home) offer(kLongestNoCrossHomeOrbit, v);
        offer(kLongestNoCrossOrbit, v);
    }
    if (o.visible) {
        if (o.natural) offer(kLongestVisibleNaturalOrbit, v);
        offer(kLongestVisibleOrbit, v);
    }
    if (o.home) offer(kLongestHomeOrbit, v);
    offer(kLongestOrbit, v);
}

void offer_luck(const FinishedOrbit& o, const Offering& offer) {
    const int32_t count = o.sim->comet.near_pass_count;
    // A negative count is offered as 0; luck is offered for every orbit.
    int32_t passes = count < 0 ? 0 : count;
    offer(kLuckiestOrbit, static_cast<uint32_t>(passes));
}

void offer_grand_tour(const FinishedOrbit& o, const Offering& offer) {
    if (!(o.L > 500)) return;
    uint32_t v = static_cast<uint32_t>(grand_tour_score(*o.sim));
    if (o.no_cross) offer(kGrandTourNoCrossOrbit, v);
    offer(kGrandTourOrbit, v);
}

void offer_circularity(const FinishedOrbit& o, const Offering& offer) {
    uint32_t v = 0;
    if (o.no_cross && o.home && o.L > 300 && orbit_circularity(*o.sim, &v)) offer(kMostCircularOrbit, v);
}

// Large when the orbit ends far less loopy than it was at its loopiest.
void offer_great_escape(const FinishedOrbit& o, const Offering& offer) {
    if (!(o.L > 250)) return;
    Comet& c = o.sim->comet;
    // Raised before reading Q so that a loopiness now above the stored peak counts in it.
    update_peak_loopiness(c);
    double a = 0;
    double Q = c.peak_loopiness;
    if (!orbit_loopiness(c, &a) || Q == 0) return;
    // With Q = 150 and a = 50: 100 * 100 * (1 - 1/3) = 6666.7, offered as 6666; an orbit as loopy
    // as its peak scores 0.
    offer(kGreatEscapeOrbit, truncate_to_u32(100 * (Q - a) * (1 - a / Q)));
}

// The pixels of the path recording, with the sum of their closeness to a circle.
struct CircleWalk {
    double centre_x = 0, centre_y = 0, radius = 0;
    double sum = 0;
    uint32_t pixels = 0;
};

bool add_pixel_closeness(const MetaRecord& rec, void* context) {
    // Non-pixel records are passed over and the walk carries on.
    if (rec.kind != MetaRecordKind::Pixel) return true;
    CircleWalk* walk = static_cast<CircleWalk*>(context);
    double dx = rec.x - walk->centre_x, dy = rec.y - walk->centre_y;
    double d = std::sqrt(dx * dx + dy * dy);
    // Each pixel adds at most 1: on the circle 1, and at radius 40 a pixel 20 or 80 from the
    // centre adds 0.5.
    walk->sum += d < walk->radius ? d / walk->radius : walk->radius / d;
    ++walk->pixels;
    return true;
}

void append_offer(int32_t category, uint32_t value, void* context) {
    Offers* offers = static_cast<Offers*>(context);
    // Offers past kCategoryCount are dropped.
    if (offers->count < kCategoryCount) offers->items[offers->count++] = Offer{category, value};
}

}  // namespace

uint32_t truncate_to_u32(double v) {
    // Negative numbers and NaN both fail this test and give 0.
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

bool orbit_loopiness(const Comet& c, double* loopiness) {
    int32_t sides = orbit_width(c) + orbit_height(c);
    if (sides == 0) return false;
    *loopiness = 10 * c.path_length / (sides / 2.0);
    return true;
}

void update_peak_loopiness(Comet& c) {
    double a = 0;
    if (!orbit_loopiness(c, &a)) return;
    uint32_t now = truncate_to_u32(a);
    if (now > c.peak_loopiness) c.peak_loopiness = now;
}

int32_t grand_tour_score(const Simulation& sim) {
    const Comet& c = sim.comet;
    int32_t n = sim.constellation.count;
    if (n <= 0) return 0;
    double sum = 0;
    // Closest approaches are summed only up to kMaxStars, while the mean below still divides by
    // the full count.
    for (int32_t i = 0; i < n && i < kMaxStars; ++i) sum += c.closest_approach[i];
    double mean = sum / n;
    // A mean approach of 100 over a path of 3000 gives (700 - 100 - 10) * 92 = 54280; far or long
    // orbits fall to 0.
    double g = (700 - mean - c.path_length / 30000 * 100) * 92;
    // Closest approaches and the path length are never negative, so g stays below 64400.
    return g > 0 ? static_cast<int32_t>(g) : 0;
}

bool orbit_circularity(const Simulation& sim, uint32_t* value) {
    const HENHMETAFILE path = sim.launch.hmfOrbit;
    if (!path) return false;
    const Comet& c = sim.comet;
    int16_t w = static_cast<int16_t>(orbit_width(c));
    int16_t h = static_cast<int16_t>(orbit_height(c));
    int16_t cx = static_cast<int16_t>(c.min_x + w / 2);
    // The radius is the mean side over two: width 100 and height 60 give 40, centred 50 and 30 in
    // from the extent's corner.
    int16_t r = static_cast<int16_t>((w + h) / 4);
    int16_t cy = static_cast<int16_t>(c.min_y + h / 2);
    int32_t left = cx - r, top = cy - r, right = cx + r;
    CircleWalk walk;
    // The radius comes back out of the integer box, so odd sizes round toward the box rather than
    // keeping fractions.
    walk.radius = (right - left) / 2.0;
    if (!(walk.radius > 0)) return false;
    walk.centre_x = left + walk.radius;
    walk.centre_y = top + walk.radius;
    EnumEnhMetaFile(path, add_pixel_closeness, &walk);
    if (walk.pixels == 0) return false;
    *value = truncate_to_u32(walk.sum / walk.pixels * 100000);
    return true;
}

void measure_orbit(Simulation& sim, int32_t end_code, OfferFn offer_fn, void* context) {
    FinishedOrbit o;
    o.sim = &sim;
    // End code -2 marks an escape; home needs an end on a star and on the very star launched from.
    o.escaped = end_code == -2;
    o.home = end_code >= 0 && end_code == sim.launch.launch_star;
    o.natural = sim.constellation.unnatural == 0;
    o.no_cross = sim.comet.no_cross != 0;
    o.visible = sim.comet.visible != 0;
    o.L = sim.comet.path_length;
    Offering offer{offer_fn, context};
    offer_tightness(o, offer);
    offer_speed(o, offer);
    offer_loopiness(o, offer);
    offer_loneliness(o, offer);
    offer_length(o, offer);
    offer_luck(o, offer);
    offer_grand_tour(o, offer);
    offer_circularity(o, offer);
    offer_great_escape(o, offer);
}

// The offers go straight into the returned value, one entry per call to append_offer.
Offers collect_offers(Simulation& sim, int32_t end_code) {
    Offers offers;
    measure_orbit(sim, end_code, append_offer, &offers);
    return offers;
}
