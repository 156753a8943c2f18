#include "saver/sim/constellation.h"

#include "saver/sim/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kMassPerSizeClass = 101.0 / 6.0;
constexpr uint16_t kHeavySizeClass = 7;
constexpr double kHeavyMass = 4000.0;
constexpr int kMargin = 40;
constexpr int kPreviewMargin = 5;
constexpr int kNormalMassRange = 100;
// The scoreboard covers the lower-left corner in tournament mode.
constexpr int kCornerWidth = 232;
constexpr int kCornerHeight = 149;
// A play area too small to leave the corner free must not hang the saver.
constexpr int kCornerRetries = 1000;
// Some draws leave no star to launch from; drawing again is cheap.
constexpr int kGenerationTries = 100;
constexpr int kHuesInTable = 7;

constexpr COLORREF kStarColours[kHuesInTable] = {
    RGB(255, 255, 255),  // white
    RGB(0, 255, 0),      // green
    RGB(255, 255, 0),    // yellow
    RGB(0, 255, 255),    // cyan
    RGB(255, 0, 255),    // magenta
    RGB(255, 0, 0),      // red
    RGB(64, 128, 255),   // blue: pure blue barely shows on black
};

// What one constellation draw needs to know, fixed before the first star.
struct GenerationRules {
    int32_t count = 0;
    bool tournament = false;
    int margin = kMargin;
    int mass_range = kNormalMassRange;
    int repelling_divisor = 0;
    int heavy_divisor = 0;
    RECT area;
    int corner_bottom = 0;  // stars below this line must keep out of the corner
};

// The more stars in a tournament, the lighter they are. Fewer than 10 stars
// give a negative range (a remainder by it is still 0 to |range| - 1);
// exactly 10 would divide by zero and gets the normal range.
int mass_range_for(int32_t n, bool tournament) {
    if (!tournament) return kNormalMassRange;
    const double divisor = (n - 15) / 5.0 + 1;
    if (divisor == 0) return kNormalMassRange;
    return static_cast<int>(100 / divisor);
}

int repelling_divisor_for(int32_t n) { return static_cast<int>((25 - n) * 2.7 + 3.0); }

int heavy_divisor_for(int32_t n, bool tournament) {
    const int g = tournament ? 25 : 40;
    return static_cast<int>((g - n) * 7.5 + 25.0);
}

// One chance in `divisor`. A divisor of 0 means never; a negative one keeps
// the remainder of the non-negative draw by it (0 about once in |divisor|).
bool one_chance_in(Simulation& sim, int divisor) {
    const int r = random_next(sim);
    return divisor != 0 && r % divisor == 0;
}

// A remainder of the draw by a span that may be too small to hold a star.
int offset_within(Simulation& sim, int span) {
    const unsigned r = static_cast<unsigned>(random_next(sim));
    return static_cast<int>(r % static_cast<unsigned>(span > 0 ? span : 1));
}

GenerationRules rules_for_this_constellation(const Simulation& sim, int32_t corner_bottom) {
    GenerationRules r;
    r.count = sim.settings.number_of_stars;
    r.tournament = sim.settings.tournament_mode != 0;
    r.margin = sim.preview ? kPreviewMargin : kMargin;
    r.mass_range = mass_range_for(r.count, r.tournament);
    r.repelling_divisor = repelling_divisor_for(r.count);
    r.heavy_divisor = heavy_divisor_for(r.count, r.tournament);
    r.area = sim.play_area;
    r.corner_bottom = corner_bottom;
    return r;
}

bool in_reserved_corner(const GenerationRules& r, int x, int y) {
    return x < r.area.left + r.margin + kCornerWidth && y > r.corner_bottom - kCornerHeight;
}

// One star by the draw: repelling, heavy, mass, then y before x.
void draw_one_star(Simulation& sim, const GenerationRules& r, StarRecord* star) {
    const bool repelling = one_chance_in(sim, r.repelling_divisor);
    const bool heavy = !repelling && one_chance_in(sim, r.heavy_divisor);
    if (heavy) sim.constellation.unnatural = 1;
    double mass = heavy ? kHeavyMass : random_next(sim) % r.mass_range + 100;
    if (repelling) mass = -mass;
    const RECT& a = r.area;
    const int y = a.top + r.margin + offset_within(sim, a.bottom - a.top - 2 * r.margin);
    const int x = a.left + r.margin + offset_within(sim, a.right - a.left - 2 * r.margin);
    set_star(star, x, y, mass);
}

void scatter_stars(Simulation& sim, const GenerationRules& r) {
    Constellation& c = sim.constellation;
    c.count = r.count;
    c.unnatural = 0;
    for (int i = 0; i < r.count; ++i) {
        StarRecord* star = &c.stars[i];
        draw_one_star(sim, r, star);
        for (int retry = 0; r.tournament && retry < kCornerRetries && in_reserved_corner(r, star->x, star->y); ++retry) {
            draw_one_star(sim, r, star);
        }
    }
}

bool can_launch_from(const StarRecord& star) { return !star_is_heavy(star) && star.mass >= 0; }

bool has_launch_star(const Constellation& c) {
    for (int i = 0; i < c.count; ++i) {
        if (can_launch_from(c.stars[i])) return true;
    }
    return false;
}

void recount_unnatural(Constellation& c) {
    c.unnatural = 0;
    for (int i = 0; i < c.count; ++i) {
        if (star_is_heavy(c.stars[i])) c.unnatural = 1;
    }
}

}  // namespace

uint16_t size_class_for_mass(double mass) {
    // Masses under 100 (only while a change-over shrinks a star) give a
    // negative class, kept as the 16-bit field holds it. A mass that is no
    // number or out of all measure (a damaged file) must not overflow.
    double size_class = (std::fabs(mass) - 100) / kMassPerSizeClass;
    if (std::isnan(size_class)) size_class = 0;
    size_class = std::clamp(size_class, -65536.0, 65535.0);
    return static_cast<uint16_t>(static_cast<int32_t>(size_class));
}

void set_star(StarRecord* star, int x, int y, double mass) {
    star->x = static_cast<int16_t>(x);
    star->y = static_cast<int16_t>(y);
    star->mass = mass;
    star->size_class = size_class_for_mass(mass);
}

COLORREF star_colour(int index) { return kStarColours[std::abs(index) % kHuesInTable]; }

bool star_is_heavy(const StarRecord& star) { return star.size_class >= kHeavySizeClass; }

int32_t collision_radius(uint16_t size_class) {
    if (size_class >= kHeavySizeClass) return 5;
    return 2 * size_class / 5 + 2;
}

void derive_star_values(Constellation& c) {
    for (int i = 0; i < c.count; ++i) {
        const int32_t r = collision_radius(c.stars[i].size_class);
        c.radius_squared[i] = r * r;
        c.colour[i] = star_colour(i);
    }
    recount_unnatural(c);
}

// Every orbit starts beside a normal star, so a constellation needs one.
void generate_constellation(Simulation& sim, int32_t corner_bottom) {
    const GenerationRules rules = rules_for_this_constellation(sim, corner_bottom);
    Constellation& c = sim.constellation;
    for (int attempt = 0; attempt < kGenerationTries; ++attempt) {
        scatter_stars(sim, rules);
        if (has_launch_star(c)) return;
    }
    if (c.count < 1) return;
    set_star(&c.stars[0], c.stars[0].x, c.stars[0].y, kLightestMass);
    recount_unnatural(c);
}
