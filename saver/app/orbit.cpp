#include "saver/app/orbit.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "records/users.h"
#include "saver/app/saver.h"
#include "saver/sim/flight.h"
#include "saver/sim/last_launch.h"
#include "saver/tournament/record_hooks.h"

#include <cstdio>

namespace {

constexpr UINT kLongestPauseMs = 0x7FFFFFFF;

bool path_style_recorded(const Settings& settings) { return settings.fuzzy_orbits || settings.tube_orbits; }

// A new orbit's style recording; the last tube's centre line is kept no
// more, and a thin path records no style at all.
void start_style_recording(Saver& s) {
    LaunchState& l = s.sim.launch;
    forget_tube_centre_line(s.scene);
    if (path_style_recorded(s.sim.settings)) {
        restart_style_recording(l, s.scene.screen.dc, &s.scene.screen.metafile_frame);
        return;
    }
    close_style_recording(l);
    delete_recording(&l.hmfFuzzyOrbit);
}

// The finished path goes by playing it back in black. The tube style keeps
// its thin centre line until the next constellation.
void erase_finished_path(Saver& s) {
    LaunchState& l = s.sim.launch;
    erase_path_recordings(s.scene, s.sim.settings, l.hmfOrbit, l.hmfFuzzyOrbit);
    delete_recording(&l.hmfOrbit);
    delete_recording(&l.hmfFuzzyOrbit);
}

// ---- Holding the saver ----

bool data_directory_gone(const Simulation& sim) {
    return !sim.preview && !directory_exists(sim.settings.data_directory);
}

// Nothing moves again until the saver ends.
void stop_for_good(Saver& s) {
    if (s.animation_timer) KillTimer(s.scene.screen.window, kAnimationTimer);
    s.animation_timer = 0;
    s.sim.state = Held;
}

void start_ticker_timer(Saver& s) {
    if (ticker_has_text(s.boards)) s.boards.ticker.timer = SetTimer(s.scene.screen.window, kTickerTimer, kTickerPeriodMs);
}

// Holds the saver until the pause timer fires (next_orbit then goes on).
void hold_for(Saver& s, double milliseconds) {
    // A timer needs at least 1 ms; a huge pause is held for about 24 days.
    UINT ms = 1;
    if (milliseconds >= kLongestPauseMs) ms = kLongestPauseMs;
    else if (milliseconds >= 1) ms = static_cast<UINT>(milliseconds);
    s.pause_timer = SetTimer(s.scene.screen.window, kPauseTimer, ms);
    start_ticker_timer(s);
    s.sim.state = Held;
}

// ---- Launch in tournament mode ----

// Counts the launch in the user's record; a resumed orbit was counted when
// it was first launched.
void count_launch_against_quota(Saver& s) {
    const bool reflight = s.sim.state == Starting;
    Settings& settings = s.sim.settings;
    const QuotaStep step = quota_step_at_launch(reflight, settings.stop_orbits);
    if (step.stop_orbits_reached) {
        char text[64];
        std::snprintf(text, sizeof text, "Stopped at %ld orbits left", static_cast<long>(step.orbits_left));
        show_stop(s, text);
        settings.stop_orbits = 0;
        write_setting_dword("Stop Orbits", 0);
    }
    if (g_user.quota_counter >= kMonthlyQuota) refresh_dashboard(s.boards, s.scene, s.sim);
}

void stop_at_month_end(Saver& s) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wMonth - 1 != s.month_at_start) show_stop(s, "Stopped at the end of the month");
}

void tournament_launch_steps(Saver& s) {
    // A stop below leaves Starting behind; a resumed orbit is still one the
    // statistics counted when it was first launched.
    const bool resuming = s.sim.state == Starting;
    count_launch_against_quota(s);
    stop_at_month_end(s);
    s.sim.launch.weekday_budget = weekday_budget();
    ticker_read_news(s.boards, s.scene, s.sim);
    update_user_record();
    if (!resuming) count_orbit_in_statistics(s.sim);
    draw_standings_line(s.boards, s.scene, s.sim);
}

bool tournament(const Simulation& sim) { return sim.settings.tournament_mode != 0 && !sim.preview; }

// ---- Succession ----

bool constellation_is_due(const Simulation& sim) {
    const int32_t per = sim.settings.orbits_per_constellation;
    const LaunchState& l = sim.launch;
    return (per >= 1 && l.orbits_in_constellation > per && !l.search_mode) || l.resumed;
}

void redraw_stars(Saver& s) {
    const Constellation& c = s.sim.constellation;
    for (int32_t i = 0; i < c.count; ++i) draw_star(s.scene, s.sim, c.stars[i], c.colour[i]);
}

int32_t configured_star_count() {
    int32_t n = read_setting_dword(nullptr, "Number of Stars", 20);
    return n < 1 ? 1 : (n > kMaxStars ? kMaxStars : n);
}

// ---- The first paint ----

bool resume_interrupted_orbit(Simulation& sim) {
    LastLaunch launch;
    LaunchState& l = sim.launch;
    if (read_last_launch(l.last_launch_path, &launch) != LaunchFileError::None) return false;
    Constellation& c = sim.constellation;
    restore_constellation(c, launch.block);
    l.block = launch.block;
    l.comet_block = launch.comet;
    l.stored_colour = launch.block.comet_colour;
    const int32_t count = c.count;
    c.count_changed_by_resume = count != sim.settings.number_of_stars;
    sim.settings.number_of_stars = count;
    return true;
}

// The scene of a replay: the record's constellation, or the replay's note
// why there is none.
bool paint_replay_scene(Saver& s) {
    Simulation& sim = s.sim;
    paint_backdrop(s.scene, sim);
    if (!load_replay_constellation(s.tournament.replay, s.scene, sim)) {
        sim.constellation.count = 0;
        sim.state = ReplayShown;  // nothing will fly: the note stays
        return false;
    }
    show_constellation(s.scene, sim);
    return true;
}

// A fresh run in tournament mode first tries to resume; a repaint later in
// the run keeps the state it finds there (a pause or a stop holds on).
void paint_flying_scene(Saver& s) {
    Simulation& sim = s.sim;
    if (!tournament(sim)) sim.state = Flying;
    else if (sim.state == Starting && resume_interrupted_orbit(sim)) sim.launch.resumed = 1;
    else if (sim.state == Starting) sim.state = Flying;
    if (sim.state == Starting) {
        paint_backdrop(s.scene, sim);
        show_constellation(s.scene, sim);
    } else {
        paint_scene(s);
    }
    if (tournament(sim)) draw_standings_line(s.boards, s.scene, sim);
}

}  // namespace

void paint_new_constellation(Saver& s) {
    Simulation& sim = s.sim;
    const bool replaying = sim.state == Replaying;
    if (replaying && !paint_replay_scene(s)) return;
    sim.launch.orbits_in_constellation = 1;
    if (!replaying) paint_flying_scene(s);
    int32_t star;
    if (replaying || sim.state == Starting) {
        star = sim.launch.comet_block.launch_star;
        if (replaying) draw_replay_scene(s.tournament.replay, s.scene, sim);
    } else {
        star = launchable_star(sim, sim.launch.launch_star);
    }
    Launch(s, star);
}

void Launch(Saver& s, int32_t star) {
    Simulation& sim = s.sim;
    LaunchState& l = sim.launch;
    Comet& comet = sim.comet;
    if (data_directory_gone(sim)) {
        stop_for_good(s);
        return;
    }
    star = launchable_star(sim, star);
    if (star < 0) {
        sim.state = Held;  // no star at all: nothing to fly
        return;
    }
    l.launch_star = star;
    reset_orbit_measures(comet);
    forget_marker(s.scene);
    if (sim.crossing.dc) FillRect(sim.crossing.dc, &sim.extended_area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const bool replaying = sim.state == Replaying;
    if (!replaying || sim.settings.replay_pixels_missing) {
        restart_path_recording(l, s.scene.screen.dc, &s.scene.screen.metafile_frame);
    }
    if (replaying) {
        colour_comet_from_stored(comet, l.stored_colour, star_colour(star));
        place_comet(comet, l.comet_block);
        start_extremes_at_launch_pixel(comet);
        return;
    }
    start_style_recording(s);
    bool search_ended = false;
    CometBlock start = chosen_start(sim, star, &search_ended);
    if (search_ended) draw_retry_mark(s.scene, sim);
    place_comet(comet, start);
    if (tournament(sim)) tournament_launch_steps(s);
    l.comet_block = start;
    if (sim.state == Starting || !tournament(sim)) sim.state = Flying;
    else write_last_launch_file(sim);
    start_extremes_at_launch_pixel(comet);
    comet.peak_loopiness = 0;
    if (tournament(sim)) draw_dashboard_panel(s.boards, s.scene, sim);
}

void end_orbit(Saver& s, int32_t end_code) {
    Simulation& sim = s.sim;
    LaunchState& l = sim.launch;
    if (data_directory_gone(sim)) {
        stop_for_good(s);
        return;
    }
    l.orbits_in_constellation += 1;
    note_orbit_ended(s, end_code);
    if (!sim.preview) delete_last_launch_file(sim);
    if (sim.state != Flying) {
        finish_replay_display(s.tournament.replay, s.scene, sim);
        sim.state = ReplayShown;
        if (sim.settings.replay_kind == 'W' && sim.settings.replay_pixels_missing) {
            close_path_recording(l);
            write_replay_pixel_file(sim.settings, l.hmfOrbit);
        }
    } else {
        close_path_recordings(s);
        if (sim.settings.orbit_pause_seconds > 0) hold_for(s, sim.settings.orbit_pause_seconds * 1000);
        if (tournament(sim)) {
            load_category_records(s.tournament, sim.settings);
            refresh_dashboard(s.boards, s.scene, sim);
            stop_ring(s.scene.ring, s.scene.screen.dc);
            evaluate_orbit(s, end_code);
        }
        erase_marker(s.scene);
    }
    int32_t next = end_code >= 0 ? end_code : (end_code == kEndEscaped ? star_after_escape(sim) : l.launch_star);
    if (l.search_mode) next = l.search_base.launch_star;
    if (sim.state != Held && sim.state != ReplayShown) next_orbit(s, next);
    else l.launch_star = next;
}

void next_orbit(Saver& s, int32_t star) {
    Simulation& sim = s.sim;
    LaunchState& l = sim.launch;
    if (sim.settings.trail) remove_all_particles(s.scene, sim);
    l.weekday_budget = weekday_budget();
    // A used-up allowance has nothing left to pace: waiting would hold the
    // saver for the rest of the month.
    const bool paced = sim.settings.auto_rate && !g_user.extended && g_user.quota_counter < kMonthlyQuota;
    if (paced && kMonthlyQuota - g_user.quota_counter < l.weekday_budget) {
        l.launch_star = star;  // the pause timer tries again from here
        hold_for(s, kAutoRateWaitMs);
        return;
    }
    erase_finished_path(s);
    draw_banner(s.boards, s.scene, sim);
    draw_retry_mark(s.scene, sim);
    if (constellation_is_due(sim)) {
        l.launch_star = star;
        if (l.resumed) sim.settings.number_of_stars = configured_star_count();
        l.search_mode = 0;
        draw_retry_mark(s.scene, sim);
        paint_new_constellation(s);
        l.resumed = 0;
        return;
    }
    Launch(s, star);
    if (s.scene.screen.wide_screen) draw_play_area_frame(s.scene, sim);
    redraw_stars(s);
}

void act_on_evaluation(Saver& s, const EvaluationOutcome& outcome) {
    if (!outcome.stop_notice.empty()) {
        // An orbit pause running would fly on when it ends: the stop is for good.
        if (s.pause_timer) KillTimer(s.scene.screen.window, kPauseTimer);
        s.pause_timer = 0;
        show_stop(s, outcome.stop_notice.c_str());
        s.sim.settings.stop_wr = 0;
        write_setting_dword("Stop WR", 0);
    } else if (outcome.record_pause) {
        begin_record_pause(s);
    }
}

// Backdrop, a new constellation (with its change-over, after which the
// record banner it covered comes back) and its stars.
void paint_scene(Saver& s) {
    paint_backdrop(s.scene, s.sim);
    if (make_constellation(s.scene, s.sim, bottom_text_band_height(s))) draw_banner(s.boards, s.scene, s.sim);
    show_constellation(s.scene, s.sim);
}

void evaluate_orbit(Saver& s, int32_t end_code) {
    act_on_evaluation(s, evaluate_finished_orbit(s.tournament, s.boards, s.scene, s.sim, end_code));
}

void begin_record_pause(Saver& s) {
    if (s.sim.state == Held) return;  // the orbit pause or a stop holds already
    hold_for(s, s.sim.settings.record_pause_seconds * 1000.0);
}

void close_path_recordings(Saver& s) {
    close_path_recording(s.sim.launch);
    if (path_style_recorded(s.sim.settings)) close_style_recording(s.sim.launch);
}

void show_stop(Saver& s, const char* text) {
    s.stop_notice = text;
    s.sim.state = Held;
    draw_notice(s.scene, s.sim, text, s.scene.screen.big_font, false);
}
