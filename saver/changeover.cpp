/*
 * Animates the switch from the old constellation to the new one, in one of the styles play_style
 * handles, picked at random by play_change_over. begin_animation saves the DC, clips to the play
 * area on a wide screen and sets opaque_stars. A style then either fills g_change_over with movers
 * and runs frames, or hands over to explosions or bouncing. Each frame erases every mover before
 * drawing each at its placement for the frame's progress. Waiting mouse or key input ends the
 * frames early and sets stopped_by_input. end_animation erases the movers, restores the DC and
 * redraws the banner.
 */
#include "saver/changeover.h"

#include "effects/explosions.h"
#include "platform/gdi.h"
#include "platform/random.h"
#include "platform/window.h"
#include "saver/constellation.h"
#include "saver/record_hooks.h"
#include "saver/saver.h"
#include "saver/scene.h"

#include <algorithm>
#include <cmath>

ChangeOver g_change_over;

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;
constexpr int kSlideExtra = 10;  // the slide clears the area by this much
// Used by the explode style when the animation speed is 0.
constexpr int kDefaultExplosionFrames = 100;

using Placement = StarRecord (*)(const MovingStar& m, double progress);

double centre_x() { return (g_saver.play_area.left + g_saver.play_area.right) / 2.0; }
double centre_y() { return (g_saver.play_area.top + g_saver.play_area.bottom) / 2.0; }

StarRecord along_line(const MovingStar& m, double p) {
    // Moves in truncated linear steps: from x 100 to 300 at progress 0.25 gives x 150. Mass is
    // interpolated the same way.
    const int x = m.from.x + static_cast<int>((m.to.x - m.from.x) * p);
    const int y = m.from.y + static_cast<int>((m.to.y - m.from.y) * p);
    return star_at(x, y, m.from.mass + (m.to.mass - m.from.mass) * p);
}

// Angle and distance about the centre are interpolated; the angle only
// ever grows.
StarRecord along_spiral(const MovingStar& m, double p) {
    const double cx = centre_x(), cy = centre_y();
    const double a0 = std::atan2(m.from.y - cy, m.from.x - cx);
    double a1 = std::atan2(m.to.y - cy, m.to.x - cx);
    // atan2 returns angles in (-pi, pi]. Adding a full turn when the target angle is smaller keeps
    // a1 at or above a0: for example, a0 = 3 and a1 = -3 become a turn of about 0.28.
    if (a1 < a0) a1 += kTwoPi;
    const double r0 = std::hypot(m.from.x - cx, m.from.y - cy);
    const double r1 = std::hypot(m.to.x - cx, m.to.y - cy);
    const double a = a0 + (a1 - a0) * p, r = r0 + (r1 - r0) * p;
    return star_at(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)),
                   m.from.mass + (m.to.mass - m.from.mass) * p);
}

StarRecord shifted(const StarRecord& s, int dx) { return star_at(s.x + dx, s.y, s.mass); }

StarRecord at_centre_massless() {
    return star_at(static_cast<int>(centre_x()), static_cast<int>(centre_y()), 0.0);
}

// Every non-heavy star of the old constellation and of the new one moves on
// its own: `leave` gives where an old star goes, `arrive` where a new one
// comes from.
void add_movers_out_and_in(StarRecord (*leave)(const StarRecord&), StarRecord (*arrive)(const StarRecord&)) {
    // Heavy stars are left out on both sides, and a mover's colour comes from its index in its own
    // constellation.
    const Constellation& c = g_constellation;
    for (int i = 0; i < c.old_count; ++i) {
        if (!star_is_heavy(c.old_stars[i])) add_mover(c.old_stars[i], leave(c.old_stars[i]), star_colour(i));
    }
    for (int i = 0; i < c.count; ++i) {
        if (!star_is_heavy(c.stars[i])) add_mover(arrive(c.stars[i]), c.stars[i], star_colour(i));
    }
}

// The slide distance is the area's width plus kSlideExtra, so a slid star ends fully outside the
// area; a 640-wide area gives 650.
int slide_distance() { return rect_width(g_saver.play_area) + kSlideExtra; }
StarRecord slid_out(const StarRecord& s) { return shifted(s, -slide_distance()); }
StarRecord slid_in_from(const StarRecord& s) { return shifted(s, slide_distance()); }
StarRecord shrunk(const StarRecord&) { return at_centre_massless(); }

// Every star drawn in the previous frame goes before any is drawn anew, so
// overlapping pictures do not punch holes into each other.
void show_frame(Placement place, double progress) {
    ChangeOver& co = g_change_over;
    for (int i = 0; i < co.mover_count; ++i) erase_mover(&co.movers[i]);
    for (int i = 0; i < co.mover_count; ++i) show_mover(&co.movers[i], place(co.movers[i], progress));
}

// Progress runs (f + 1) / frames, so the last frame lands exactly on the target, and a speed of 0
// shows no frames. Input is checked before every frame.
void run_frames(Placement place) {
    const int frames = g_settings.animation_speed;
    for (int f = 0; f < frames; ++f) {
        if (input_waiting()) {
            g_change_over.stopped_by_input = true;
            return;
        }
        show_frame(place, static_cast<double>(f + 1) / frames);
        g_change_over.frames_shown += 1;
    }
}

void explode_old_stars() {
    const int speed = g_settings.animation_speed;
    const int frames = speed != 0 ? speed : kDefaultExplosionFrames;
    HDC dc = g_saver.screen_dc;
    // Without the explosion palette this style shows nothing. Otherwise it runs until
    // animate_explosions reports it is done or input is waiting, and the explosions are cleared
    // afterwards.
    if (!SetupExplosionPalette(dc)) return;
    const Constellation& c = g_constellation;
    for (int i = 0; i < c.old_count; ++i) {
        AddStar(c.old_stars[i].size_class, c.old_stars[i].x, c.old_stars[i].y, frames, i % kExplosionBands);
    }
    for (;;) {
        if (input_waiting()) {
            g_change_over.stopped_by_input = true;
            break;
        }
        if (!animate_explosions(dc)) break;
        g_change_over.frames_shown += 1;
    }
    clear_explosions(dc);
}

void play_style(int32_t style) {
    switch (style) {
    case kSlideChange:
        add_movers_out_and_in(slid_out, slid_in_from);
        run_frames(along_line);
        break;
    case kGlideChange:
        add_paired_movers(g_constellation.old_stars, g_constellation.old_count);
        run_frames(along_line);
        break;
    case kSpiralChange:
        add_paired_movers(g_constellation.old_stars, g_constellation.old_count);
        run_frames(along_spiral);
        break;
    case kShrinkGrowChange:
        add_movers_out_and_in(shrunk, shrunk);
        run_frames(along_line);
        break;
    case kExplodeChange:
        explode_old_stars();
        break;
    case kBounceChange:
        bouncing_change(g_constellation.old_stars, g_constellation.old_count, g_settings.animation_speed);
        break;
    // An unknown style plays nothing, but begin_animation and end_animation still run around it.
    default:
        break;
    }
}

}  // namespace

bool input_waiting() {
    MSG msg;
    HWND w = g_saver.window;
    // PM_NOREMOVE only peeks, leaving the mouse or key message in the queue for the window to
    // handle.
    return PeekMessage(&msg, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
           PeekMessage(&msg, w, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
}

StarRecord star_at(int x, int y, double mass) {
    StarRecord s;
    set_star(&s, x, y, mass);
    return s;
}

void clear_movers() { g_change_over.mover_count = 0; }

MovingStar* add_mover(const StarRecord& from, const StarRecord& to, COLORREF colour) {
    ChangeOver& co = g_change_over;
    // Once kMaxMovingStars are in use it returns null, and that star is not animated.
    if (co.mover_count >= kMaxMovingStars) return nullptr;
    MovingStar& m = co.movers[co.mover_count++];
    m = MovingStar();
    m.from = from;
    m.to = to;
    m.colour = colour;
    return &m;
}

void add_paired_movers(const StarRecord* old_stars, int32_t old_count) {
    const Constellation& c = g_constellation;
    // Old and new stars are paired by index up to the smaller count. A pair with a heavy star on
    // either side is skipped.
    const int pairs = std::min(old_count, c.count);
    for (int i = 0; i < pairs; ++i) {
        if (star_is_heavy(old_stars[i]) || star_is_heavy(c.stars[i])) continue;
        add_mover(old_stars[i], c.stars[i], star_colour(i));
    }
}

void erase_mover(MovingStar* m) {
    if (!m->shown) return;
    // Erases by drawing the last shown picture in colour 0; a mover never shown draws nothing.
    draw_star(m->drawn, 0);
    m->shown = false;
}

void show_mover(MovingStar* m, const StarRecord& now) {
    draw_star(now, m->colour);
    m->drawn = now;
    m->shown = true;
}

void begin_animation() {
    ChangeOver& co = g_change_over;
    clear_movers();
    co.frames_shown = 0;
    co.stopped_by_input = false;
    const Saver& s = g_saver;
    // The DC is saved before clipping, so end_animation's RestoreDC removes the wide-screen clip.
    co.saved_dc = SaveDC(s.screen_dc);
    if (s.wide_screen) {
        IntersectClipRect(s.screen_dc, s.play_area.left, s.play_area.top, s.play_area.right, s.play_area.bottom);
    }
    g_scene.opaque_stars = 1;
}

void end_animation() {
    ChangeOver& co = g_change_over;
    // Movers are erased while the animation's clip is still in force. A saved_dc of 0 skips the
    // restore.
    for (int i = 0; i < co.mover_count; ++i) erase_mover(&co.movers[i]);
    clear_movers();
    g_scene.opaque_stars = 0;
    if (co.saved_dc) RestoreDC(g_saver.screen_dc, co.saved_dc);
    co.saved_dc = 0;
    if (g_saver.wide_screen) draw_play_area_frame();
    draw_record_banner();
}

void play_change_style(int32_t style) {
    begin_animation();
    play_style(style);
    end_animation();
}

void play_change_over() { play_change_style(random_next() % kChangeStyles); }
