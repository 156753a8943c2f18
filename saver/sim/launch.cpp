/*
 * Chooses where each orbit starts: a star that may be launched from, then a start position,
 * velocity and comet colour taken from a stored launch, from the next cell of a velocity search
 * grid, or at random beside the star. The search grid is state in LaunchState that
 * start_launch_search sets up and chosen_start consumes one cell per launch until it runs out.
 * Every random choice draws from the simulation's generator, so the order of draws fixes the
 * result for a given generator. The file also derives the weekday orbit budget from a date and
 * keeps the two metafile recordings of the orbit in flight.
 */
#include "saver/sim/launch.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "records/log.h"
#include "saver/sim/simulation.h"

#include <cerrno>

namespace {

constexpr int32_t kBudgetOrbits = 59999;  // the month's orbits spread over its weekdays
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Random draws for a star before taking the first that qualifies.
constexpr int kStarDraws = 10000;

const char* const kPathCloseFailure = "Launch: Couldn't create hmfOrbit: Error %lu\n";
const char* const kPathCreateFailure = "Launch: Couldn't create hdcMetaOrbit: Error %lu\n";
const char* const kStyleCloseFailure = "Launch: Couldn't create hmfFuzzyOrbit: Error %lu\n";
const char* const kStyleCreateFailure = "Launch: Couldn't create hdcMetaFuzzyOrbit: Error %lu\n";

// ---- Stars to launch from ----

bool is_star(const Constellation& c, int32_t i) { return i >= 0 && i < c.count; }

// Heavy stars and stars of negative mass cannot be launched from.
bool can_launch_from(const Constellation& c, int32_t i) {
    if (!is_star(c, i)) return false;
    const StarRecord& star = c.stars[i];
    return !star_is_heavy(star) && star.mass >= 0;
}

// A random star that passes the test, drawn as rand mod n until one does.
// The draws are bounded; -1 when no star passes at all.
template <typename Test>
int32_t draw_star_where(Simulation& sim, Test passes) {
    // The first scan proves a passing star exists before any random draw, which also keeps n from
    // being 0 in the modulo below.
    const int32_t n = sim.constellation.count;
    int32_t first = -1;
    for (int32_t i = 0; i < n && first < 0; ++i) {
        if (passes(i)) first = i;
    }
    if (first < 0) return -1;
    for (int tries = 0; tries < kStarDraws; ++tries) {
        int32_t i = random_next(sim) % n;
        if (passes(i)) return i;
    }
    // After kStarDraws failed draws, the lowest-numbered passing star is used, so the result is
    // still a passing star.
    return first;
}

// ---- Start states ----

void new_comet_colour(Simulation& sim) {
    Comet& comet = sim.comet;
    // One channel is always full: red or green with the other two anywhere in 0 to 255, or blue
    // with red and green kept in 50 to 255.
    switch (random_next(sim) % 3) {
    case 0: {
        int32_t green = random_next(sim) % 256, blue = random_next(sim) % 256;
        set_comet_colour(comet, 255, green, blue);
        break;
    }
    case 1: {
        int32_t red = random_next(sim) % 256, blue = random_next(sim) % 256;
        set_comet_colour(comet, red, 255, blue);
        break;
    }
    default: {
        int32_t red = random_next(sim) % 206 + 50, green = random_next(sim) % 206 + 50;
        set_comet_colour(comet, red, green, 255);
        break;
    }
    }
}

int32_t random_sign(Simulation& sim) { return random_next(sim) % 2 == 1 ? 1 : -1; }

// 2.5 to 4.5 + 2k/5 pixels off a star of size class k on a diagonal,
// moving away from it.
CometBlock random_start_beside(Simulation& sim, int32_t star) {
    const StarRecord& s = sim.constellation.stars[star];
    const double k = s.size_class;
    // For size class 5: d = 4.5, so each coordinate lies 4.5 to 6.499 pixels off the star, and c =
    // 4.5 gives speeds of 4.5 to 7.499 per axis.
    const double d = 2 * k / 5 + 2.5;
    const double c = k / 5 + 3.5;
    const int32_t sign_x = random_sign(sim);
    const int32_t sign_y = random_sign(sim);
    CometBlock start;
    start.x0 = s.x + sign_x * (random_next(sim) % 2000 / 1000.0 + d);
    start.y0 = s.y + sign_y * (random_next(sim) % 2000 / 1000.0 + d);
    const double speed_x = random_next(sim) % 3000 / 1000.0 + c;
    // The velocity sign follows the side the start landed on, so the comet always moves away from
    // the star on both axes.
    start.vx0 = s.x < start.x0 ? speed_x : -speed_x;
    const double speed_y = random_next(sim) % 3000 / 1000.0 + c;
    start.vy0 = s.y < start.y0 ? speed_y : -speed_y;
    start.launch_star = static_cast<uint16_t>(star);
    return start;
}

// The next cell of the search grid, row by row, skipping the centre; false
// when the grid is used up (the search then ends).
bool advance_search_grid(LaunchState& l) {
    // Called after a cell has been used; with radius 1 the cells run (-1,-1), (0,-1), (1,-1),
    // (-1,0), (1,0), (-1,1), (0,1), (1,1), eight starts in all.
    l.gx += 1;
    if (l.gx > l.search_radius) {
        l.gx = -l.search_radius;
        l.gy += 1;
    }
    if (l.gy > l.search_radius) {
        // Leaving search mode here makes the next chosen_start fall back to a random start.
        l.search_mode = 0;
        return false;
    }
    // The centre is the base start itself, already flown, so it is skipped; the recursion goes at
    // most one level deep.
    if (l.gx == 0 && l.gy == 0) return advance_search_grid(l);
    return true;
}

CometBlock searched_start(LaunchState& l, int32_t star, bool* search_ended) {
    CometBlock start = l.search_base;
    // Only the velocity varies over the grid; the position stays that of the base start. With
    // spacing 0.01, cell (-1,1) gives vx0 - 0.01 and vy0 + 0.01.
    start.vx0 += l.gx * l.search_spacing;
    start.vy0 += l.gy * l.search_spacing;
    start.launch_star = static_cast<uint16_t>(star);
    // The grid advances after the current cell is taken, so the flag is set on the launch that
    // uses the last cell.
    if (!advance_search_grid(l)) *search_ended = true;
    return start;
}

// ---- Path recordings ----

unsigned long system_error() { return static_cast<unsigned long>(errno); }

// Closes a recording into its metafile handle, replacing the one kept.
void close_recording(HDC* recording, HENHMETAFILE* kept, const char* failure) {
    // Nothing is recording: the kept metafile stays as it is.
    if (!*recording) return;
    HENHMETAFILE closed = CloseEnhMetaFile(*recording);
    *recording = nullptr;
    // A failed close still replaces the kept metafile, leaving it null.
    if (!closed) zarvi_log(failure, system_error());
    if (*kept) DeleteEnhMetaFile(*kept);
    *kept = closed;
}

void restart_recording(HDC* recording, HENHMETAFILE* kept, const char* close_failure, const char* create_failure,
                       HDC reference, const RECT* frame) {
    close_recording(recording, kept, close_failure);
    // The recording just closed is deleted too, so the kept handle is null while the new recording
    // runs.
    delete_recording(kept);
    *recording = CreateEnhMetaFile(reference, frame);
    if (!*recording) zarvi_log(create_failure, system_error());
}

}  // namespace

int32_t launchable_star(Simulation& sim, int32_t star) {
    const Constellation& c = sim.constellation;
    if (can_launch_from(c, star)) return star;
    int32_t drawn = draw_star_where(sim, [&](int32_t i) { return can_launch_from(c, i); });
    if (drawn >= 0) return drawn;
    // With no launchable star, the given star is kept if it exists, else star 0, else -1 for an
    // empty constellation.
    return is_star(c, star) ? star : (c.count > 0 ? 0 : -1);
}

int32_t star_after_escape(Simulation& sim) {
    const Constellation& c = sim.constellation;
    const int32_t left_from = sim.launch.launch_star;
    const bool single = c.count == 1;
    // A single-star constellation may relaunch from the star it just left; otherwise that star is
    // excluded.
    int32_t next =
        draw_star_where(sim, [&](int32_t i) { return can_launch_from(c, i) && (single || i != left_from); });
    // When only the star just left qualifies, launchable_star returns that star.
    return next >= 0 ? next : launchable_star(sim, left_from);
}

CometBlock chosen_start(Simulation& sim, int32_t star, bool* search_ended) {
    LaunchState& l = sim.launch;
    // Resuming ignores the search grid and leaves *search_ended untouched.
    if (sim.state == Starting) {
        colour_comet_from_stored(sim.comet, l.stored_colour, star_colour(star));
        CometBlock start = l.comet_block;
        start.launch_star = static_cast<uint16_t>(star);
        return start;
    }
    // The start takes its random draws before the colour does, so swapping the two lines changes
    // both for the same generator.
    CometBlock start = l.search_mode ? searched_start(l, star, search_ended) : random_start_beside(sim, star);
    new_comet_colour(sim);
    return start;
}

void start_launch_search(LaunchState& l, int32_t radius, double spacing) {
    l.search_mode = 1;
    // The radius is clamped to 1 to 3: 0 becomes 1 and 5 becomes 3.
    l.search_radius = radius < 1 ? 1 : (radius > 3 ? 3 : radius);
    l.search_spacing = spacing;
    // The first cell is the top-left corner of the grid.
    l.gx = l.gy = -l.search_radius;
    // The grid is laid around the launch just flown, which comet_block still holds.
    l.search_base = l.comet_block;
}

int32_t weekday_budget_at(int month, int day, int day_of_week, int seconds_into_day) {
    // A month outside 1 to 12 yields 0, keeping the table index in range.
    if (month < 1 || month > 12) return 0;
    const int length = kMonthLengths[month - 1];
    // The weekday of the 1st, kept in 0 to 6 even when the subtraction goes negative; day 10 on a
    // Tuesday (2) gives (2 - 9) mod 7 = 0, a Sunday.
    const int first_weekday = ((day_of_week - (day - 1)) % 7 + 7) % 7;
    int month_weekdays = 0, weekdays_after_today = 0;
    for (int d = 1; d <= length; ++d) {
        const int wd = (first_weekday + d - 1) % 7;
        if (wd == 0 || wd == 6) continue;
        ++month_weekdays;
        if (d > day) ++weekdays_after_today;
    }
    // The rest of today counts whether or not today is a weekday: at noon with four weekdays still
    // to come, left is 4.5.
    const double left = weekdays_after_today + static_cast<double>(kSecondsPerDay - seconds_into_day) / kSecondsPerDay;
    // In a month of 21 weekdays with left = 4.5: 59999 / 21 * 4.5 = 12856.9, truncated to 12856.
    return static_cast<int32_t>(static_cast<double>(kBudgetOrbits) / month_weekdays * left);
}

int32_t weekday_budget() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return weekday_budget_at(now.wMonth, now.wDay, now.wDayOfWeek, now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

// Leaves the handle null so a second call does nothing.
void delete_recording(HENHMETAFILE* kept) {
    if (*kept) DeleteEnhMetaFile(*kept);
    *kept = nullptr;
}

void restart_path_recording(LaunchState& l, HDC reference, const RECT* frame) {
    restart_recording(&l.hdcMetaOrbit, &l.hmfOrbit, kPathCloseFailure, kPathCreateFailure, reference, frame);
}

void restart_style_recording(LaunchState& l, HDC reference, const RECT* frame) {
    restart_recording(&l.hdcMetaFuzzyOrbit, &l.hmfFuzzyOrbit, kStyleCloseFailure, kStyleCreateFailure, reference,
                      frame);
}

void close_path_recording(LaunchState& l) { close_recording(&l.hdcMetaOrbit, &l.hmfOrbit, kPathCloseFailure); }

void close_style_recording(LaunchState& l) {
    close_recording(&l.hdcMetaFuzzyOrbit, &l.hmfFuzzyOrbit, kStyleCloseFailure);
}

// Closing first turns any open recording into a metafile, which the deletions then release, so all
// four handles end null.
void free_path_recordings(LaunchState& l) {
    close_path_recording(l);
    close_style_recording(l);
    delete_recording(&l.hmfOrbit);
    delete_recording(&l.hmfFuzzyOrbit);
}
