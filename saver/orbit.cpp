#include "saver/orbit.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/window.h"
#include "records/log.h"
#include "records/users.h"
#include "saver/comet.h"
#include "saver/constellation.h"
#include "saver/last_launch.h"
#include "saver/overlays.h"
#include "saver/record_hooks.h"
#include "saver/run_options.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

#include <cerrno>
#include <cstdio>

LaunchState g_launch;

namespace {

constexpr int32_t kBudgetOrbits = 59999;  // the month's orbits spread over its weekdays
constexpr int32_t kSecondsPerDay = 86400;
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Random draws for a star before taking the first that qualifies.
constexpr int kStarDraws = 10000;
constexpr UINT kLongestPauseMs = 0x7FFFFFFF;

const char* const kPathCloseFailure = "Launch: Couldn't create hmfOrbit: Error %lu\n";
const char* const kPathCreateFailure = "Launch: Couldn't create hdcMetaOrbit: Error %lu\n";
const char* const kStyleCloseFailure = "Launch: Couldn't create hmfFuzzyOrbit: Error %lu\n";
const char* const kStyleCreateFailure = "Launch: Couldn't create hdcMetaFuzzyOrbit: Error %lu\n";

// ---- Stars to launch from ----

bool is_star(int32_t i) { return i >= 0 && i < g_constellation.count; }

bool can_launch_from(int32_t i) {
    if (!is_star(i)) return false;
    const StarRecord& star = g_constellation.stars[i];
    return !star_is_heavy(star) && star.mass >= 0;
}

// A random star that passes the test, drawn as rand mod n until one does.
// The draws are bounded; -1 when no star passes at all.
template <typename Test>
int32_t draw_star_where(Test passes) {
    const int32_t n = g_constellation.count;
    int32_t first = -1;
    for (int32_t i = 0; i < n && first < 0; ++i) {
        if (passes(i)) first = i;
    }
    if (first < 0) return -1;
    for (int tries = 0; tries < kStarDraws; ++tries) {
        int32_t i = random_next() % n;
        if (passes(i)) return i;
    }
    return first;
}

// The star itself when an orbit may start there, else one drawn at random.
// A constellation with no such star launches from what it has.
int32_t launchable_star(int32_t star) {
    if (can_launch_from(star)) return star;
    int32_t drawn = draw_star_where(can_launch_from);
    if (drawn >= 0) return drawn;
    return is_star(star) ? star : (g_constellation.count > 0 ? 0 : -1);
}

// After an escape: another star than the one just left, when there is one.
int32_t star_after_escape() {
    const int32_t left_from = g_saver.launch_star;
    const bool single = g_constellation.count == 1;
    int32_t next = draw_star_where([&](int32_t i) { return can_launch_from(i) && (single || i != left_from); });
    return next >= 0 ? next : launchable_star(left_from);
}

// ---- Start states ----

void new_comet_colour() {
    switch (random_next() % 3) {
    case 0: {
        int32_t green = random_next() % 256, blue = random_next() % 256;
        set_comet_colour(255, green, blue);
        break;
    }
    case 1: {
        int32_t red = random_next() % 256, blue = random_next() % 256;
        set_comet_colour(red, 255, blue);
        break;
    }
    default: {
        int32_t red = random_next() % 206 + 50, green = random_next() % 206 + 50;
        set_comet_colour(red, green, 255);
        break;
    }
    }
}

int32_t random_sign() { return random_next() % 2 == 1 ? 1 : -1; }

// 2.5 to 4.5 + 2k/5 pixels off a star of size class k on a diagonal,
// moving away from it.
CometBlock random_start_beside(int32_t star) {
    const StarRecord& s = g_constellation.stars[star];
    const double k = s.size_class;
    const double d = 2 * k / 5 + 2.5;
    const double c = k / 5 + 3.5;
    const int32_t sign_x = random_sign();
    const int32_t sign_y = random_sign();
    CometBlock start;
    start.x0 = s.x + sign_x * (random_next() % 2000 / 1000.0 + d);
    start.y0 = s.y + sign_y * (random_next() % 2000 / 1000.0 + d);
    const double speed_x = random_next() % 3000 / 1000.0 + c;
    start.vx0 = s.x < start.x0 ? speed_x : -speed_x;
    const double speed_y = random_next() % 3000 / 1000.0 + c;
    start.vy0 = s.y < start.y0 ? speed_y : -speed_y;
    start.launch_star = static_cast<uint16_t>(star);
    return start;
}

// The next cell of the search grid, row by row, skipping the centre.
void advance_search_grid() {
    LaunchState& l = g_launch;
    l.gx += 1;
    if (l.gx > l.search_radius) {
        l.gx = -l.search_radius;
        l.gy += 1;
    }
    if (l.gy > l.search_radius) {
        l.search_mode = 0;
        draw_retry_mark();
        return;
    }
    if (l.gx == 0 && l.gy == 0) advance_search_grid();
}

CometBlock searched_start(int32_t star) {
    const LaunchState& l = g_launch;
    CometBlock start = l.search_base;
    start.vx0 += l.gx * l.search_spacing;
    start.vy0 += l.gy * l.search_spacing;
    start.launch_star = static_cast<uint16_t>(star);
    advance_search_grid();
    return start;
}

CometBlock chosen_start(int32_t star) {
    if (g_saver.saver_state == Starting) {
        colour_comet_from_stored(g_launch.stored_colour, star_colour(star));
        CometBlock start = g_launch.comet_block;
        start.launch_star = static_cast<uint16_t>(star);
        return start;
    }
    CometBlock start = g_launch.search_mode ? searched_start(star) : random_start_beside(star);
    new_comet_colour();
    return start;
}

// ---- Path recordings ----

unsigned long system_error() { return static_cast<unsigned long>(errno); }

// Closes a recording into its metafile handle, replacing the one kept.
void close_recording(HDC* recording, HENHMETAFILE* kept, const char* failure) {
    if (!*recording) return;
    HENHMETAFILE closed = CloseEnhMetaFile(*recording);
    *recording = nullptr;
    if (!closed) zarvi_log(failure, system_error());
    if (*kept) DeleteEnhMetaFile(*kept);
    *kept = closed;
}

void delete_metafile(HENHMETAFILE* kept) {
    if (*kept) DeleteEnhMetaFile(*kept);
    *kept = nullptr;
}

void restart_recording(HDC* recording, HENHMETAFILE* kept, const char* close_failure, const char* create_failure) {
    close_recording(recording, kept, close_failure);
    delete_metafile(kept);
    *recording = CreateEnhMetaFile(g_saver.screen_dc, &g_saver.metafile_frame);
    if (!*recording) zarvi_log(create_failure, system_error());
}

void close_path_recording() { close_recording(&g_launch.hdcMetaOrbit, &g_launch.hmfOrbit, kPathCloseFailure); }

void close_style_recording() {
    close_recording(&g_launch.hdcMetaFuzzyOrbit, &g_launch.hmfFuzzyOrbit, kStyleCloseFailure);
}

void restart_path_recording() {
    restart_recording(&g_launch.hdcMetaOrbit, &g_launch.hmfOrbit, kPathCloseFailure, kPathCreateFailure);
}

bool path_style_recorded() { return g_settings.fuzzy_orbits || g_settings.tube_orbits; }

void restart_style_recording() {
    forget_tube_centre_line();
    if (path_style_recorded()) {
        restart_recording(&g_launch.hdcMetaFuzzyOrbit, &g_launch.hmfFuzzyOrbit, kStyleCloseFailure,
                          kStyleCreateFailure);
        return;
    }
    close_style_recording();
    delete_metafile(&g_launch.hmfFuzzyOrbit);
}

// The finished path goes by playing it back in black. The tube style keeps
// its thin centre line until the next constellation.
void erase_finished_path() {
    erase_path_recordings(g_launch.hmfOrbit, g_launch.hmfFuzzyOrbit);
    delete_metafile(&g_launch.hmfOrbit);
    delete_metafile(&g_launch.hmfFuzzyOrbit);
}

// ---- Holding the saver ----

bool data_directory_gone() { return !g_saver.preview && !directory_exists(g_settings.data_directory); }

// Nothing moves again until the saver ends.
void stop_for_good() {
    Saver& s = g_saver;
    if (s.animation_timer) KillTimer(s.window, kAnimationTimer);
    s.animation_timer = 0;
    s.saver_state = Held;
}


void start_ticker_timer() {
    Saver& s = g_saver;
    if (ticker_has_text()) s.ticker_timer = SetTimer(s.window, kTickerTimer, kTickerPeriodMs);
}

// Holds the saver until the pause timer fires (next_orbit then goes on).
void hold_for(double milliseconds) {
    Saver& s = g_saver;
    // A timer needs at least 1 ms; a huge pause is held for about 24 days.
    UINT ms = 1;
    if (milliseconds >= kLongestPauseMs) ms = kLongestPauseMs;
    else if (milliseconds >= 1) ms = static_cast<UINT>(milliseconds);
    s.pause_timer = SetTimer(s.window, kPauseTimer, ms);
    start_ticker_timer();
    s.saver_state = Held;
}

// ---- Launch in tournament mode ----

// Counts the launch in the user's record; a resumed orbit was counted when
// it was first launched.
void count_launch_against_quota() {
    const bool reflight = g_saver.saver_state == Starting;
    const QuotaStep step = quota_step_at_launch(reflight, g_settings.stop_orbits);
    if (step.stop_orbits_reached) {
        char text[64];
        std::snprintf(text, sizeof text, "Stopped at %ld orbits left", static_cast<long>(step.orbits_left));
        show_stop(text);
        g_settings.stop_orbits = 0;
        write_setting_dword("Stop Orbits", 0);
    }
    if (g_user.quota_counter >= kMonthlyQuota) refresh_scoreboard();
}

void stop_at_month_end() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wMonth - 1 != g_saver.month_at_start) show_stop("Stopped at the end of the month");
}

void tournament_launch_steps() {
    // A stop below leaves Starting behind; a resumed orbit is still one the
    // statistics counted when it was first launched.
    const bool resuming = g_saver.saver_state == Starting;
    count_launch_against_quota();
    stop_at_month_end();
    g_launch.weekday_budget = weekday_budget();
    read_announcements();
    update_user_record();
    if (!resuming) count_orbit_in_statistics();
    draw_standings();
}

bool tournament() { return g_settings.tournament_mode != 0 && !g_saver.preview; }

// ---- Succession ----

bool constellation_is_due() {
    const int32_t per = g_settings.orbits_per_constellation;
    return (per >= 1 && g_saver.orbits_in_constellation > per && !g_launch.search_mode) || g_saver.resumed;
}

void redraw_stars() {
    const Constellation& c = g_constellation;
    for (int32_t i = 0; i < c.count; ++i) draw_star(c.stars[i], c.colour[i]);
}

int32_t configured_star_count() {
    int32_t n = read_setting_dword(nullptr, "Number of Stars", 20);
    return n < 1 ? 1 : (n > kMaxStars ? kMaxStars : n);
}

// ---- The first paint ----

bool resume_interrupted_orbit() {
    LastLaunch launch;
    if (read_last_launch(g_saver.last_launch_path, &launch) != LaunchFileError::None) return false;
    restore_constellation(launch.block);
    g_launch.block = launch.block;
    g_launch.comet_block = launch.comet;
    g_launch.stored_colour = launch.block.comet_colour;
    const int32_t count = g_constellation.count;
    g_constellation.count_changed_by_resume = count != g_settings.number_of_stars;
    g_settings.number_of_stars = count;
    return true;
}

// The scene of a replay: the record's constellation, or the replay's note
// why there is none.
bool paint_replay_scene() {
    paint_backdrop();
    if (!load_replay_constellation()) {
        g_constellation.count = 0;
        g_saver.saver_state = ReplayShown;  // nothing will fly: the note stays
        return false;
    }
    show_constellation();
    return true;
}

// A fresh run in tournament mode first tries to resume; a repaint later in
// the run keeps the state it finds there (a pause or a stop holds on).
void paint_flying_scene() {
    Saver& s = g_saver;
    if (!tournament()) s.saver_state = Flying;
    else if (s.saver_state == Starting && resume_interrupted_orbit()) s.resumed = 1;
    else if (s.saver_state == Starting) s.saver_state = Flying;
    if (s.saver_state == Starting) {
        paint_backdrop();
        show_constellation();
    } else {
        paint_scene();
    }
    if (tournament()) draw_standings();
}

}  // namespace

void reset_launch_state() { g_launch = LaunchState(); }

int32_t weekday_budget_at(int month, int day, int day_of_week, int seconds_into_day) {
    if (month < 1 || month > 12) return 0;
    const int length = kMonthLengths[month - 1];
    const int first_weekday = ((day_of_week - (day - 1)) % 7 + 7) % 7;
    int month_weekdays = 0, weekdays_after_today = 0;
    for (int d = 1; d <= length; ++d) {
        const int wd = (first_weekday + d - 1) % 7;
        if (wd == 0 || wd == 6) continue;
        ++month_weekdays;
        if (d > day) ++weekdays_after_today;
    }
    const double left = weekdays_after_today + static_cast<double>(kSecondsPerDay - seconds_into_day) / kSecondsPerDay;
    return static_cast<int32_t>(static_cast<double>(kBudgetOrbits) / month_weekdays * left);
}

int32_t weekday_budget() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return weekday_budget_at(now.wMonth, now.wDay, now.wDayOfWeek, now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
}

void paint_new_constellation() {
    Saver& s = g_saver;
    const bool replaying = s.saver_state == Replaying;
    if (replaying && !paint_replay_scene()) return;
    s.orbits_in_constellation = 1;
    if (!replaying) paint_flying_scene();
    int32_t star;
    if (replaying || s.saver_state == Starting) {
        star = g_launch.comet_block.launch_star;
        if (replaying) draw_replay_scene();
    } else {
        star = launchable_star(s.launch_star);
    }
    Launch(star);
}

void Launch(int32_t star) {
    Saver& s = g_saver;
    if (data_directory_gone()) {
        stop_for_good();
        return;
    }
    star = launchable_star(star);
    if (star < 0) {
        s.saver_state = Held;  // no star at all: nothing to fly
        return;
    }
    s.launch_star = star;
    reset_orbit_measures();
    forget_marker();
    if (s.crossing_map) FillRect(s.crossing_map, &s.extended_area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const bool replaying = s.saver_state == Replaying;
    if (!replaying || g_settings.replay_pixels_missing) restart_path_recording();
    if (replaying) {
        colour_comet_from_stored(g_launch.stored_colour, star_colour(star));
        place_comet(g_launch.comet_block);
        start_extremes_at_launch_pixel();
        return;
    }
    restart_style_recording();
    CometBlock start = chosen_start(star);
    place_comet(start);
    if (tournament()) tournament_launch_steps();
    g_launch.comet_block = start;
    if (s.saver_state == Starting || !tournament()) s.saver_state = Flying;
    else write_last_launch_file();
    start_extremes_at_launch_pixel();
    g_comet.peak_loopiness = 0;
    if (tournament()) draw_dashboard();
}

void end_orbit(int32_t end_code) {
    Saver& s = g_saver;
    if (data_directory_gone()) {
        stop_for_good();
        return;
    }
    s.orbits_in_constellation += 1;
    note_orbit_ended(end_code);
    if (!s.preview) delete_last_launch_file();
    if (s.saver_state != Flying) {
        finish_replay_display();
        s.saver_state = ReplayShown;
        if (g_settings.replay_kind == 'W' && g_settings.replay_pixels_missing) {
            close_path_recording();
            write_replay_pixel_file(g_launch.hmfOrbit);
        }
    } else {
        close_path_recordings();
        if (g_settings.orbit_pause_seconds > 0) hold_for(g_settings.orbit_pause_seconds * 1000);
        if (tournament()) {
            load_category_records();
            refresh_scoreboard();
            stop_ring(s.screen_dc);
            evaluate_orbit(end_code);
        }
        erase_marker();
    }
    int32_t next = end_code >= 0 ? end_code : (end_code == kEndEscaped ? star_after_escape() : s.launch_star);
    if (g_launch.search_mode) next = g_launch.search_base.launch_star;
    if (s.saver_state != Held && s.saver_state != ReplayShown) next_orbit(next);
    else s.launch_star = next;
}

void next_orbit(int32_t star) {
    Saver& s = g_saver;
    if (g_settings.trail) remove_all_particles();
    LaunchState& l = g_launch;
    l.weekday_budget = weekday_budget();
    // A used-up allowance has nothing left to pace: waiting would hold the
    // saver for the rest of the month.
    const bool paced = g_settings.auto_rate && !g_user.extended && g_user.quota_counter < kMonthlyQuota;
    if (paced && kMonthlyQuota - g_user.quota_counter < l.weekday_budget) {
        s.launch_star = star;  // the pause timer tries again from here
        hold_for(kAutoRateWaitMs);
        return;
    }
    erase_finished_path();
    draw_record_banner();
    draw_retry_mark();
    if (constellation_is_due()) {
        s.launch_star = star;
        if (s.resumed) g_settings.number_of_stars = configured_star_count();
        l.search_mode = 0;
        draw_retry_mark();
        paint_new_constellation();
        s.resumed = 0;
        return;
    }
    Launch(star);
    if (s.wide_screen) draw_play_area_frame();
    redraw_stars();
}

void start_launch_search(int32_t radius, double spacing) {
    LaunchState& l = g_launch;
    l.search_mode = 1;
    l.search_radius = radius < 1 ? 1 : (radius > 3 ? 3 : radius);
    l.search_spacing = spacing;
    l.gx = l.gy = -l.search_radius;
    l.search_base = l.comet_block;
}

void stop_launch_search() {
    g_launch.search_mode = 0;
    draw_retry_mark();
}

void begin_record_pause() {
    if (g_saver.saver_state == Held) return;  // the orbit pause or a stop holds already
    hold_for(g_settings.record_pause_seconds * 1000.0);
}

void close_path_recordings() {
    close_path_recording();
    if (path_style_recorded()) close_style_recording();
}

void free_path_recordings() {
    close_path_recording();
    close_style_recording();
    delete_metafile(&g_launch.hmfOrbit);
    delete_metafile(&g_launch.hmfFuzzyOrbit);
}

void show_stop(const char* text) {
    g_launch.stop_notice = text;
    g_saver.saver_state = Held;
    draw_centred_notice(text, g_saver.big_font, false);
}
