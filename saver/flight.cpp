/*
 * Moves the comet through one animation tick. step_animation loads a FlightSetup copy of the stars
 * and play area, and run_tick then runs up to kSubStepsPerTick sub-steps, fitting in starfield
 * twinkle, ring, ticker and particle work at fixed sub-step intervals. Each moving sub-step sums
 * gravity from every star (integrate_sub_step); fly_sub_step then turns the position into a pixel
 * and ends the orbit on a crash or an escape past the extended area. A change of pixel is drawn
 * either as a live flight pixel or as a replay pixel. State is shared through g_saver, g_comet,
 * g_settings and g_constellation.
 */
#include "saver/flight.h"

#include "platform/gdi.h"
#include "saver/comet.h"
#include "saver/constellation.h"
#include "saver/orbit.h"
#include "saver/overlays.h"
#include "saver/particles.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"

#include <cmath>
#include <cstdio>

namespace {

// Collision radius 10 gives radius² 100, near² 450, a near zone about 21.2 pixels out.
constexpr double kNearZoneFactor = 4.5;  // near zone: sqrt(4.5) x collision radius
// These intervals are counted in sub-steps against run_tick's k, so they restart with each tick,
// and k = 0 always fires.
constexpr int32_t kRingEvery = 1750;
constexpr int32_t kTickerEvery = 2000;
constexpr int32_t kParticlesEveryFlying = 200;
constexpr int32_t kParticlesEveryIdle = 1200;
constexpr COLORREF kCrossingMark = RGB(255, 255, 255);

// A smaller interval twinkles more often: every 60 sub-steps while flying, 200 when standing
// still, 400 in preview.
int32_t twinkle_interval() {
    SaverState st = g_saver.saver_state;
    if (g_saver.preview) return 400;
    return (st == Held || st == ReplayShown) ? 200 : 60;
}

bool is_moving(SaverState st) { return st == Flying || st == Replaying; }
bool is_still(SaverState st) { return st == Held || st == ReplayShown; }

bool inside(const RECT& r, int32_t px, int32_t py) {
    return px >= r.left && py >= r.top && px < r.right && py < r.bottom;
}

// Unlike inside, the right and bottom edges count. fly_sub_step uses this to decide escape.
bool inside_inclusive(const RECT& r, int32_t px, int32_t py) {
    return px >= r.left && py >= r.top && px <= r.right && py <= r.bottom;
}

// The comet has just left every near zone: one more close pass survived.
void count_near_pass() {
    Comet& c = g_comet;
    c.near_pass_count += 1;
    c.near_flag = 0;
    bool luckiest_replay = g_saver.saver_state == Replaying && g_settings.replay_kind != 0 &&
                           g_settings.replay_number == kLuckiestOrbit;
    // Only a replay of the luckiest orbit draws the count. The count itself and the cleared flag
    // apply in every state.
    if (!luckiest_replay || c.near_star < 0) return;
    int32_t px = 0, py = 0;
    if (!truncate_to_pixel(c.x, &px) || !truncate_to_pixel(c.y, &py)) return;
    const StarRecord& star = g_constellation.stars[c.near_star];
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", c.near_pass_count);
    int previous = SetBkMode(g_saver.screen_dc, TRANSPARENT);
    // Drawn at three times the comet's offset from the star: a star at x 100 and the comet at 110
    // put the text at 130, outside the path.
    TextOut(g_saver.screen_dc, px + 2 * (px - star.x), py + 2 * (py - star.y), text, n);
    SetBkMode(g_saver.screen_dc, previous);
}

void update_extremes(int32_t px, int32_t py) {
    Comet& c = g_comet;
    int16_t x = static_cast<int16_t>(px), y = static_cast<int16_t>(py);
    // Each extreme also keeps the other coordinate of the pixel where it was reached.
    if (x > c.max_x) c.max_x = x, c.max_x_y = y;
    if (x < c.min_x) c.min_x = x, c.min_x_y = y;
    if (y > c.max_y) c.max_y = y, c.max_y_x = x;
    if (y < c.min_y) c.min_y = y, c.min_y_x = x;
}

// The first return to a pixel already on the map ends "no cross"; until
// then every new pixel is marked. The map reads no pixel beyond its edge,
// which is no crossing.
void check_crossing(int32_t px, int32_t py) {
    COLORREF seen = GetPixel(g_saver.crossing_map, px, py);
    if (seen == CLR_INVALID) return;
    // Any non-black pixel means the path came back. no_cross then stays 0 for the orbit, because
    // new_flying_pixel only calls this while it is set.
    if ((seen & 0xFFFFFF) != 0) g_comet.no_cross = 0;
    else SetPixel(g_saver.crossing_map, px, py, kCrossingMark);
}

double comet_speed() { return std::sqrt(g_comet.vx * g_comet.vx + g_comet.vy * g_comet.vy); }

PathPixel path_pixel(int32_t px, int32_t py, const Pull& pull, double speed) {
    PathPixel p;
    p.x = px;
    p.y = py;
    p.speed = speed;
    p.ax = pull.ax;
    p.ay = pull.ay;
    return p;
}

// p is a copy, so the colour and flags are set only for this drawing.
void plot_on_screen(PathPixel p, COLORREF colour, bool highlighted, bool outside_area) {
    p.colour = colour;
    p.highlighted = highlighted;
    p.outside_area = outside_area;
    SetPixel(g_saver.screen_dc, p.x, p.y, colour);
    draw_path_style(p);
}

void new_flying_pixel(const FlightSetup& setup, int32_t px, int32_t py, const Pull& pull) {
    Comet& c = g_comet;
    update_extremes(px, py);
    // lonely_sum adds the nearest star's distance once per new pixel, not once per sub-step.
    c.lonely_sum += pull.nearest;
    c.pixel_count += 1;
    // Preview and a missing map both skip the crossing test.
    if (!g_saver.preview && c.no_cross && g_saver.crossing_map) check_crossing(px, py);
    double speed = comet_speed();
    COLORREF colour = speed_colour(speed);
    PathPixel p = path_pixel(px, py, pull, speed);
    bool shown = g_settings.only_show_a_trail == 0;
    // Outside the play area the comet is marked not visible and is drawn only on a wide screen,
    // flagged as outside. Inside, a near pass takes the highlight colour.
    if (!inside(setup.area, px, py)) {
        c.visible = 0;
        if (shown && g_saver.wide_screen) plot_on_screen(p, colour, false, true);
    } else if (shown) {
        if (c.near_flag) plot_on_screen(p, near_highlight_colour(), true, false);
        else plot_on_screen(p, colour, false, false);
    }
    // The metafile copy always takes the speed colour, even for highlighted or trail-only pixels.
    if (g_launch.hdcMetaOrbit) SetPixel(g_launch.hdcMetaOrbit, px, py, colour);
    update_marker(px, py);
}

// A replayed pixel adds nothing to lonely_sum, does no crossing test and leaves visible alone. It
// picks its colour the same way and is drawn by plot_replay_pixel.
void new_replayed_pixel(int32_t px, int32_t py, const Pull& pull) {
    update_extremes(px, py);
    g_comet.pixel_count += 1;
    double speed = comet_speed();
    PathPixel p = path_pixel(px, py, pull, speed);
    p.highlighted = g_comet.near_flag != 0;
    p.colour = p.highlighted ? near_highlight_colour() : speed_colour(speed);
    plot_replay_pixel(p);
}

void handle_new_pixel(const FlightSetup& setup, int32_t px, int32_t py, const Pull& pull) {
    if (g_saver.saver_state == Flying) new_flying_pixel(setup, px, py, pull);
    else new_replayed_pixel(px, py, pull);
    // fly_sub_step compares against these, so sub-steps that stay in the same pixel draw nothing.
    g_comet.last_px = px;
    g_comet.last_py = py;
}

// Runs the sub-steps of one tick; returns early once the saver stands still.
void run_tick(FlightSetup* setup) {
    const int32_t twinkle_every = twinkle_interval();
    for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
        // The state is read again on each sub-step because end_orbit can change it in the middle
        // of a tick.
        SaverState st = g_saver.saver_state;
        if (k % twinkle_every == 0) twinkle_starfield();
        if (st == Flying && k % kRingEvery == 0) step_ring(g_saver.screen_dc);
        if (st != Held && ticker_has_text() && k % kTickerEvery == 0) ticker_step();
        if (is_moving(st)) {
            int32_t end = fly_sub_step(*setup);
            if (end != kStillFlying) {
                // The setup is reloaded after end_orbit. A still state ends the tick; otherwise
                // continue skips the particle work for this sub-step.
                end_orbit(end);
                load_flight_setup(setup);
                if (is_still(g_saver.saver_state)) return;
                continue;
            }
            // k % trail_density needs trail_density nonzero. trail_density_at yields at least 1;
            // density 50 adds a particle at k = 0, 50, 100 and so on.
            if (g_settings.trail && k % g_settings.trail_density == 0) AddCometParticle();
        }
        int32_t particles_every = is_moving(g_saver.saver_state) ? kParticlesEveryFlying : kParticlesEveryIdle;
        if (g_settings.trail && k % particles_every == 0) update_particles(k);
        if (is_still(g_saver.saver_state)) return;
    }
}

}  // namespace

void load_flight_setup(FlightSetup* setup) {
    const Constellation& c = g_constellation;
    // The count is clamped to 0..kMaxStars so the setup's arrays are never overrun.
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
    setup->area = g_saver.play_area;
    setup->extended_area = g_saver.play_area;
    setup->extended_area.left -= kFlightMargin;
    setup->extended_area.top -= kFlightMargin;
    setup->extended_area.right += kFlightMargin;
    setup->extended_area.bottom += kFlightMargin;
}

int32_t integrate_sub_step(const FlightSetup& setup, Pull* pull) {
    Comet& c = g_comet;
    const double x = c.x, y = c.y;
    // With no stars, nearest stays kNoStarNearby and the acceleration stays 0, so the comet flies
    // straight.
    double ax = 0, ay = 0, nearest = kNoStarNearby;
    bool near_now = false;
    for (int32_t i = 0; i < setup.count; ++i) {
        double dx = setup.x[i] - x;
        double dy = setup.y[i] - y;
        double r2 = dx * dx + dy * dy;
        // Checked before anything moves: the first star in array order that the comet is inside
        // ends the sub-step, and the position is not advanced.
        if (setup.radius_squared[i] > r2) return i;
        double r = std::sqrt(r2);
        // Only count_near_pass clears near_flag. When zones overlap, near_star ends as the last
        // star in array order whose zone holds the comet.
        if (setup.near_squared[i] > r2) {
            c.near_flag = 1;
            c.near_star = i;
            near_now = true;
        }
        if (r < c.closest_approach[i]) c.closest_approach[i] = r;
        if (r < nearest) nearest = r;
        // f x dx = mass x dx / r³: a pull of mass / r² toward the star.
        double f = setup.mass[i] / (r2 * r);
        ax += f * dx;
        ay += f * dy;
    }
    const double step = g_settings.step;
    // Position moves by v x step plus a x half_step_squared, using the acceleration at the old
    // position. Velocity follows afterwards by a x step, and path_length adds the straight
    // displacement.
    double ddx = c.vx * step + ax * g_settings.half_step_squared;
    double ddy = c.vy * step + ay * g_settings.half_step_squared;
    c.path_length += std::sqrt(ddx * ddx + ddy * ddy);
    c.flight_time += step;
    c.x = x + ddx;
    c.y = y + ddy;
    // near_now was tested at the position before the move, but count_near_pass draws at the new
    // one.
    if (c.near_flag == 1 && !near_now) count_near_pass();
    c.vx += ax * step;
    c.vy += ay * step;
    pull->ax = ax;
    pull->ay = ay;
    pull->nearest = nearest;
    return -1;
}

int32_t fly_sub_step(const FlightSetup& setup) {
    Pull pull;
    int32_t crashed = integrate_sub_step(setup, &pull);
    // The index of the star it hit is handed back as the end code.
    if (crashed >= 0) return crashed;
    int32_t px = 0, py = 0;
    bool on_map = truncate_to_pixel(g_comet.x, &px) && truncate_to_pixel(g_comet.y, &py);
    // A position off the pixel map, or beyond the play area plus kFlightMargin with edges counted,
    // ends the orbit as escaped.
    if (!on_map || !inside_inclusive(setup.extended_area, px, py)) return kEndEscaped;
    if (px != g_comet.last_px || py != g_comet.last_py) handle_new_pixel(setup, px, py, pull);
    return kStillFlying;
}

void step_animation() {
    Saver& s = g_saver;
    // Starting returns before any setup is loaded.
    if (s.saver_state == Starting) return;  // the first paint has not decided yet
    // The whole replay is painted at once and its orbit is ended before the tick runs on a setup
    // loaded afterwards.
    if (s.saver_state == Replaying && g_settings.instant_replay) {
        g_comet.pixel_count = paint_instant_replay();
        end_orbit(kEndReplay);
    }
    FlightSetup setup;
    load_flight_setup(&setup);
    run_tick(&setup);
}
