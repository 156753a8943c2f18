#include "saver/scene/changeover.h"

#include "effects/explosions.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "saver/scene/scene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 2 * 3.14159265358979323846;
constexpr int kSlideExtra = 10;  // the slide clears the area by this much
constexpr int kDefaultExplosionFrames = 100;

// The middle of the play area, where the spiral turns and stars shrink to.
struct Centre {
    double x, y;
};
Centre centre_of(const RECT& a) { return Centre{(a.left + a.right) / 2.0, (a.top + a.bottom) / 2.0}; }

using Placement = StarRecord (*)(const MovingStar& m, double progress, const Centre& centre);

StarRecord along_line(const MovingStar& m, double p, const Centre&) {
    const int x = m.from.x + static_cast<int>((m.to.x - m.from.x) * p);
    const int y = m.from.y + static_cast<int>((m.to.y - m.from.y) * p);
    return star_at(x, y, m.from.mass + (m.to.mass - m.from.mass) * p);
}

// Angle and distance about the centre are interpolated; the angle only
// ever grows.
StarRecord along_spiral(const MovingStar& m, double p, const Centre& centre) {
    const double cx = centre.x, cy = centre.y;
    const double a0 = std::atan2(m.from.y - cy, m.from.x - cx);
    double a1 = std::atan2(m.to.y - cy, m.to.x - cx);
    if (a1 < a0) a1 += kTwoPi;
    const double r0 = std::hypot(m.from.x - cx, m.from.y - cy);
    const double r1 = std::hypot(m.to.x - cx, m.to.y - cy);
    const double a = a0 + (a1 - a0) * p, r = r0 + (r1 - r0) * p;
    return star_at(static_cast<int>(cx + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)),
                   m.from.mass + (m.to.mass - m.from.mass) * p);
}

// Shrinking into the centre or growing out of it, a star lighter than the
// lightest keeps the smallest picture: its class would wrap past the six
// that have pictures, and it would be drawn as a grey block.
StarRecord along_line_keeping_picture(const MovingStar& m, double p, const Centre& centre) {
    StarRecord s = along_line(m, p, centre);
    if (std::fabs(s.mass) < kLightestMass) s.size_class = 0;
    return s;
}

Placement placement_of(int32_t style) {
    switch (style) {
    case kSpiralChange: return along_spiral;
    case kShrinkGrowChange: return along_line_keeping_picture;
    default: return along_line;
    }
}

StarRecord shifted(const StarRecord& s, int dx) { return star_at(s.x + dx, s.y, s.mass); }

// Where an old star goes (`leaving`) or a new one comes from, for the styles
// that move the old stars out and the new ones in.
enum class Way { SlideOut, SlideIn, Shrink };

StarRecord moved_away(const StarRecord& s, Way way, const RECT& area) {
    const int slide = rect_width(area) + kSlideExtra;
    const Centre centre = centre_of(area);
    switch (way) {
    case Way::SlideOut: return shifted(s, -slide);
    case Way::SlideIn: return shifted(s, slide);
    case Way::Shrink: break;
    }
    return star_at(static_cast<int>(centre.x), static_cast<int>(centre.y), 0.0);
}

// Every non-heavy star of the old constellation and of the new one moves on
// its own: `leave` gives where an old star goes, `arrive` where a new one
// comes from.
void add_movers_out_and_in(ChangeOver& co, const Simulation& sim, Way leave, Way arrive) {
    const Constellation& c = sim.constellation;
    for (int i = 0; i < c.old_count; ++i) {
        const StarRecord& s = c.old_stars[i];
        if (!star_is_heavy(s)) add_mover(co, s, moved_away(s, leave, sim.play_area), star_colour(i));
    }
    for (int i = 0; i < c.count; ++i) {
        const StarRecord& s = c.stars[i];
        if (!star_is_heavy(s)) add_mover(co, moved_away(s, arrive, sim.play_area), s, star_colour(i));
    }
}

// Every star drawn in the previous frame goes before any is drawn anew, so
// overlapping pictures do not punch holes into each other.
void show_frame(Scene& sc, const Simulation& sim, Placement place, double progress) {
    ChangeOver& co = sc.change_over;
    const Centre centre = centre_of(sim.play_area);
    for (int i = 0; i < co.mover_count; ++i) erase_mover(sc, sim, &co.movers[i]);
    for (int i = 0; i < co.mover_count; ++i) {
        show_mover(sc, sim, &co.movers[i], place(co.movers[i], progress, centre));
    }
}

void run_frames(Scene& sc, const Simulation& sim, Placement place) {
    const int frames = sim.settings.animation_speed;
    for (int f = 0; f < frames; ++f) {
        if (change_over_must_stop(sc)) return;
        show_frame(sc, sim, place, static_cast<double>(f + 1) / frames);
        frame_shown(sc);
    }
}

void explode_old_stars(Scene& sc, const Simulation& sim) {
    const int speed = sim.settings.animation_speed;
    const int frames = speed != 0 ? speed : kDefaultExplosionFrames;
    HDC dc = sc.screen.dc;
    if (!SetupExplosionPalette(dc)) return;
    const Constellation& c = sim.constellation;
    for (int i = 0; i < c.old_count; ++i) {
        AddStar(c.old_stars[i].size_class, c.old_stars[i].x, c.old_stars[i].y, frames, i % kExplosionBands);
    }
    for (;;) {
        if (change_over_must_stop(sc)) break;
        if (!animate_explosions(dc)) break;
        frame_shown(sc);
    }
    clear_explosions(dc);
}

void play_style(Scene& sc, Simulation& sim, int32_t style) {
    ChangeOver& co = sc.change_over;
    const Constellation& c = sim.constellation;
    switch (style) {
    case kSlideChange:
        add_movers_out_and_in(co, sim, Way::SlideOut, Way::SlideIn);
        run_frames(sc, sim, placement_of(style));
        break;
    case kGlideChange:
    case kSpiralChange:
        add_paired_movers(co, c, c.old_stars, c.old_count);
        run_frames(sc, sim, placement_of(style));
        break;
    case kShrinkGrowChange:
        add_movers_out_and_in(co, sim, Way::Shrink, Way::Shrink);
        run_frames(sc, sim, placement_of(style));
        break;
    case kExplodeChange:
        explode_old_stars(sc, sim);
        break;
    case kBounceChange:
        bouncing_change(sc, sim, c.old_stars, c.old_count, sim.settings.animation_speed);
        break;
    default:
        break;
    }
}

}  // namespace

bool input_waiting(const Scene& sc) {
    MSG msg;
    HWND w = sc.screen.window;
    return PeekMessage(&msg, w, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) ||
           PeekMessage(&msg, w, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
}

bool change_over_must_stop(Scene& sc) {
    if (input_waiting(sc)) {
        sc.change_over.stopped_by_input = true;
        return true;
    }
    // A termination signal becomes a waiting WM_CLOSE: the run ends now,
    // not when a long animation has played out.
    MSG msg;
    return PeekMessage(&msg, sc.screen.window, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) ||
           PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
}

void frame_shown(Scene& sc) {
    sc.change_over.frames_shown += 1;
    // A frame is a frame the user sees: paced to the display, free headless.
    WaitForNextFrame();
}

StarRecord star_at(int x, int y, double mass) {
    StarRecord s;
    set_star(&s, x, y, mass);
    return s;
}

StarRecord mover_place(int32_t style, const MovingStar& m, double progress, const RECT& play_area) {
    return placement_of(style)(m, progress, centre_of(play_area));
}

void clear_movers(ChangeOver& co) { co.mover_count = 0; }

MovingStar* add_mover(ChangeOver& co, const StarRecord& from, const StarRecord& to, COLORREF colour) {
    if (co.mover_count >= kMaxMovingStars) return nullptr;
    MovingStar& m = co.movers[co.mover_count++];
    m = MovingStar();
    m.from = from;
    m.to = to;
    m.colour = colour;
    return &m;
}

void add_paired_movers(ChangeOver& co, const Constellation& c, const StarRecord* old_stars, int32_t old_count) {
    const int pairs = std::min(old_count, c.count);
    for (int i = 0; i < pairs; ++i) {
        if (star_is_heavy(old_stars[i]) || star_is_heavy(c.stars[i])) continue;
        add_mover(co, old_stars[i], c.stars[i], star_colour(i));
    }
}

void erase_mover(Scene& sc, const Simulation& sim, MovingStar* m) {
    if (!m->shown) return;
    draw_star(sc, sim, m->drawn, 0);
    m->shown = false;
}

void show_mover(Scene& sc, const Simulation& sim, MovingStar* m, const StarRecord& now) {
    draw_star(sc, sim, now, m->colour);
    m->drawn = now;
    m->shown = true;
}

void begin_animation(Scene& sc, const Simulation& sim) {
    ChangeOver& co = sc.change_over;
    clear_movers(co);
    co.frames_shown = 0;
    co.stopped_by_input = false;
    const Screen& s = sc.screen;
    co.saved_dc = SaveDC(s.dc);
    const RECT& a = sim.play_area;
    if (s.wide_screen) IntersectClipRect(s.dc, a.left, a.top, a.right, a.bottom);
    sc.opaque_stars = 1;
}

void end_animation(Scene& sc, const Simulation& sim) {
    ChangeOver& co = sc.change_over;
    for (int i = 0; i < co.mover_count; ++i) erase_mover(sc, sim, &co.movers[i]);
    clear_movers(co);
    sc.opaque_stars = 0;
    if (co.saved_dc) RestoreDC(sc.screen.dc, co.saved_dc);
    co.saved_dc = 0;
    if (sc.screen.wide_screen) draw_play_area_frame(sc, sim);
}

void play_change_style(Scene& sc, Simulation& sim, int32_t style) {
    begin_animation(sc, sim);
    play_style(sc, sim, style);
    end_animation(sc, sim);
}

int32_t bounce_ground_line(int32_t text_band) { return kPlayAreaMaxHeight - text_band; }

void play_change_over(Scene& sc, Simulation& sim, int32_t text_band) {
    sc.change_over.ground_line = bounce_ground_line(text_band);
    play_change_style(sc, sim, random_next(sim) % kChangeStyles);
}
