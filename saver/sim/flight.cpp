#include "saver/sim/flight.h"

#include "platform/gdi.h"
#include "saver/sim/simulation.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double kNearZoneFactor = 4.5;  // near zone: sqrt(4.5) x collision radius
constexpr COLORREF kCrossingMark = RGB(255, 255, 255);

bool inside_inclusive(const RECT& r, int32_t px, int32_t py) {
    return px >= r.left && py >= r.top && px <= r.right && py <= r.bottom;
}

bool inside(const RECT& r, int32_t px, int32_t py) {
    return px >= r.left && py >= r.top && px < r.right && py < r.bottom;
}

// The comet has just left every near zone: one more close pass survived.
void count_near_pass(Comet& c, Pull* pull) {
    c.near_pass_count += 1;
    c.near_flag = 0;
    pull->left_near_zone = true;
}

void update_extremes(Comet& c, int32_t px, int32_t py) {
    int16_t x = static_cast<int16_t>(px), y = static_cast<int16_t>(py);
    if (x > c.max_x) c.max_x = x, c.max_x_y = y;
    if (x < c.min_x) c.min_x = x, c.min_x_y = y;
    if (y > c.max_y) c.max_y = y, c.max_y_x = x;
    if (y < c.min_y) c.min_y = y, c.min_y_x = x;
}

// The first return to a pixel already on the map ends "no cross"; until
// then every new pixel is marked. The map reads no pixel beyond its edge,
// which is no crossing.
void check_crossing(Simulation& sim, int32_t px, int32_t py) {
    HDC map = sim.crossing.dc;
    COLORREF seen = GetPixel(map, px, py);
    if (seen == CLR_INVALID) return;
    if ((seen & 0xFFFFFF) != 0) sim.comet.no_cross = 0;
    else SetPixel(map, px, py, kCrossingMark);
}

double comet_speed(const Comet& c) { return std::sqrt(c.vx * c.vx + c.vy * c.vy); }

// A pixel of the orbit in flight: its measures and its place in the path
// recording, in its speed colour.
void measure_flying_pixel(Simulation& sim, const FlightSetup& setup, int32_t px, int32_t py, const Pull& pull) {
    Comet& c = sim.comet;
    update_extremes(c, px, py);
    c.lonely_sum += pull.nearest;
    c.pixel_count += 1;
    if (!sim.preview && c.no_cross && sim.crossing.dc) check_crossing(sim, px, py);
    if (!inside(setup.area, px, py)) c.visible = 0;
    HDC recording = sim.launch.hdcMetaOrbit;
    if (recording) SetPixel(recording, px, py, speed_colour(c, comet_speed(c)));
}

// A replay measures only what its display shows.
void measure_replayed_pixel(Comet& c, int32_t px, int32_t py) {
    update_extremes(c, px, py);
    c.pixel_count += 1;
}

}  // namespace

void load_flight_setup(const Simulation& sim, FlightSetup* setup) {
    const Constellation& c = sim.constellation;
    setup->count = c.count < 0 ? 0 : (c.count > kMaxStars ? kMaxStars : c.count);
    for (int32_t i = 0; i < setup->count; ++i) {
        setup->x[i] = c.stars[i].x;
        setup->y[i] = c.stars[i].y;
        setup->mass[i] = c.stars[i].mass;
        setup->radius_squared[i] = c.radius_squared[i];
        setup->near_squared[i] = kNearZoneFactor * c.radius_squared[i];
    }
    // Derived here rather than taken from the repaint, which makes no
    // crossing map (and so no extended area) in preview.
    setup->area = sim.play_area;
    setup->extended_area = extended_area_of(sim.play_area);
}

namespace {

// What the loop over the stars gathers, star by star in index order.
struct StarSums {
    double ax = 0, ay = 0, nearest = kNoStarNearby;
    bool near_now = false;
};

// Star i's share, taken in index order: the crash test first (true: the
// comet crashed into it), then the near zone, the closest approach, the
// nearest star and the pull. f_dx and f_dy are the pull's terms.
inline bool take_star(Comet& c, const FlightSetup& setup, int32_t i, double r2, double r, double f_dx, double f_dy,
                      StarSums* sums) {
    if (setup.radius_squared[i] > r2) return true;
    if (setup.near_squared[i] > r2) {
        c.near_flag = 1;
        c.near_star = i;
        sums->near_now = true;
    }
    if (r < c.closest_approach[i]) c.closest_approach[i] = r;
    if (r < sums->nearest) sums->nearest = r;
    sums->ax += f_dx;
    sums->ay += f_dy;
    return false;
}

// One star alone. The square root is taken before the crash test in the
// plain order too; it has no effect of its own.
inline bool one_star(Comet& c, const FlightSetup& setup, int32_t i, double x, double y, StarSums* sums) {
    const double dx = setup.x[i] - x;
    const double dy = setup.y[i] - y;
    const double r2 = dx * dx + dy * dy;
    const double r = std::sqrt(r2);
    const double f = setup.mass[i] / (r2 * r);
    return take_star(c, setup, i, r2, r, f * dx, f * dy, sums);
}

// Moves the comet by the gathered pull (position before velocity).
void move_comet(Simulation& sim, const StarSums& sums, Pull* pull) {
    Comet& c = sim.comet;
    const double x = c.x, y = c.y, ax = sums.ax, ay = sums.ay;
    const double step = sim.settings.step;
    double ddx = c.vx * step + ax * sim.settings.half_step_squared;
    double ddy = c.vy * step + ay * sim.settings.half_step_squared;
    c.path_length += std::sqrt(ddx * ddx + ddy * ddy);
    c.flight_time += step;
    c.x = x + ddx;
    c.y = y + ddy;
    if (c.near_flag == 1 && !sums.near_now) count_near_pass(c, pull);
    c.vx += ax * step;
    c.vy += ay * step;
    pull->ax = ax;
    pull->ay = ay;
    pull->nearest = sums.nearest;
}

}  // namespace

int32_t integrate_sub_step_plain(Simulation& sim, const FlightSetup& setup, Pull* pull) {
    Comet& c = sim.comet;
    const double x = c.x, y = c.y;
    StarSums sums;
    for (int32_t i = 0; i < setup.count; ++i)
        if (one_star(c, setup, i, x, y, &sums)) return i;
    move_comet(sim, sums, pull);
    return -1;
}

// Two stars at a time: SSE2's square root, division, products and sums are
// exactly rounded in each lane, so every value equals the plain loop's; the
// sums and decisions are then taken lane by lane in index order.
int32_t integrate_sub_step(Simulation& sim, const FlightSetup& setup, Pull* pull) {
#if defined(__SSE2__)
    Comet& c = sim.comet;
    const double x = c.x, y = c.y;
    const __m128d cx = _mm_set1_pd(x), cy = _mm_set1_pd(y);
    StarSums sums;
    int32_t i = 0;
    for (; i + 1 < setup.count; i += 2) {
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(&setup.x[i]), cx);
        const __m128d dy = _mm_sub_pd(_mm_loadu_pd(&setup.y[i]), cy);
        const __m128d r2 = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        const __m128d r = _mm_sqrt_pd(r2);
        const __m128d f = _mm_div_pd(_mm_loadu_pd(&setup.mass[i]), _mm_mul_pd(r2, r));
        alignas(16) double lane_r2[2], lane_r[2], lane_fdx[2], lane_fdy[2];
        _mm_store_pd(lane_r2, r2);
        _mm_store_pd(lane_r, r);
        _mm_store_pd(lane_fdx, _mm_mul_pd(f, dx));
        _mm_store_pd(lane_fdy, _mm_mul_pd(f, dy));
        if (take_star(c, setup, i, lane_r2[0], lane_r[0], lane_fdx[0], lane_fdy[0], &sums)) return i;
        if (take_star(c, setup, i + 1, lane_r2[1], lane_r[1], lane_fdx[1], lane_fdy[1], &sums)) return i + 1;
    }
    if (i < setup.count && one_star(c, setup, i, x, y, &sums)) return i;
    move_comet(sim, sums, pull);
    return -1;
#else
    return integrate_sub_step_plain(sim, setup, pull);
#endif
}

SubStep fly_sub_step(Simulation& sim, const FlightSetup& setup) {
    SubStep step;
    int32_t crashed = integrate_sub_step(sim, setup, &step.pull);
    if (crashed >= 0) {
        step.end = crashed;
        return step;
    }
    Comet& c = sim.comet;
    int32_t px = 0, py = 0;
    bool on_map = truncate_to_pixel(c.x, &px) && truncate_to_pixel(c.y, &py);
    if (!on_map || !inside_inclusive(setup.extended_area, px, py)) {
        step.end = kEndEscaped;
        return step;
    }
    if (px == c.last_px && py == c.last_py) return step;
    if (sim.state == Flying) measure_flying_pixel(sim, setup, px, py, step.pull);
    else measure_replayed_pixel(c, px, py);
    c.last_px = px;
    c.last_py = py;
    step.new_pixel = true;
    step.px = px;
    step.py = py;
    return step;
}
