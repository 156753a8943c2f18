// The bouncing change: every old star drops to the ground line under
// gravity, drifting half way towards its new x, bounces and rises into its
// new place, taking its new mass at the bounce.
#include "saver/scene/changeover.h"
#include "saver/scene/scene.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kGravity = 9.81;

struct Bounce {
    MovingStar* mover = nullptr;
    double ground = 0;      // the ground line
    double x0 = 0, y0 = 0;  // where the current leg started
    double vx = 0, vy = 0;
    double clock = 0;
    double fall_time = 0;
    double rise_time = 0;
    bool rising = false;
    bool arrived = false;
};

// Time to fall from height y to the ground; nothing to fall from below it.
double fall_time_from(double ground, double y) {
    const double drop = ground - y;
    return drop > 0 ? std::sqrt(2 * drop / kGravity) : 0.0;
}

void start_falling(Bounce* b, MovingStar* m, double ground) {
    b->mover = m;
    b->ground = ground;
    b->x0 = m->from.x;
    b->y0 = m->from.y;
    b->fall_time = fall_time_from(ground, m->from.y);
    b->vx = b->fall_time > 0 ? ((m->to.x - m->from.x) / 2.0) / b->fall_time : 0.0;
}

// At the ground the star turns round: the ground point starts the rise,
// which ends exactly at the new place.
void bounce(Bounce* b) {
    const MovingStar& m = *b->mover;
    b->x0 = b->x0 + static_cast<int>(b->vx * b->fall_time);
    b->y0 = b->ground;
    const double rise = b->ground - m.to.y;
    b->rising = true;
    b->clock = 0;
    if (rise <= 0) {
        b->arrived = true;  // the new place is on or under the ground line
        return;
    }
    b->rise_time = std::sqrt(2 * rise / kGravity);
    b->vx = (m.to.x - b->x0) / b->rise_time;
    b->vy = -std::sqrt(2 * kGravity * rise);
}

StarRecord place_of(const Bounce& b, double mass) {
    const double t = b.clock;
    const int x = static_cast<int>(b.x0) + static_cast<int>(b.vx * t);
    const int y = static_cast<int>(b.y0) + static_cast<int>(b.vy * t + kGravity / 2 * t * t);
    return star_at(x, y, mass);
}

// One frame of one star: its clock runs on, it may bounce or arrive, and
// it is drawn where it is now.
void advance(Scene& sc, const Simulation& sim, Bounce* b, double dt, double mass_progress) {
    MovingStar* m = b->mover;
    b->clock += dt;
    if (!b->rising && b->clock >= b->fall_time) bounce(b);
    else if (b->rising && b->clock >= b->rise_time) b->arrived = true;
    if (b->arrived) {
        show_mover(sc, sim, m, m->to);
        return;
    }
    const double mass = b->rising ? m->to.mass : m->from.mass + (m->to.mass - m->from.mass) * mass_progress;
    show_mover(sc, sim, m, place_of(*b, mass));
}

}  // namespace

int bounce_frame_count(int32_t star_count, int32_t frames_setting) {
    const double frames = ((star_count - 15) / 20.0 + 1) * frames_setting;
    // A hand-edited "Animation Speed" near the top of its range must not
    // overflow the count (a conversion beyond int is undefined).
    if (frames >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (frames <= 0) return 0;
    return static_cast<int>(frames);
}

void bouncing_change(Scene& sc, Simulation& sim, const StarRecord* old_stars, int32_t old_count,
                     int32_t frames_setting) {
    ChangeOver& co = sc.change_over;
    add_paired_movers(co, sim.constellation, old_stars, old_count);
    const double ground = co.ground_line;
    Bounce bounces[kMaxMovingStars];
    double longest_fall = 0;
    for (int i = 0; i < co.mover_count; ++i) {
        MovingStar* m = &co.movers[i];
        start_falling(&bounces[i], m, ground);
        longest_fall = std::max(longest_fall, fall_time_from(ground, std::min(m->from.y, m->to.y)));
    }
    const int frames = bounce_frame_count(sim.constellation.count, frames_setting);
    if (frames <= 0) return;
    const double dt = 2 * longest_fall / frames;
    for (int f = 0; f < frames; ++f) {
        if (change_over_must_stop(sc)) return;
        // Stars still on their way leave their places before any is drawn
        // anew; arrived stars stay as they are.
        int moving = 0;
        for (int i = 0; i < co.mover_count; ++i) {
            if (bounces[i].arrived) continue;
            erase_mover(sc, sim, bounces[i].mover);
            ++moving;
        }
        if (moving == 0) return;
        const double mass_progress = std::min(1.0, static_cast<double>(f + 1) / frames_setting);
        for (int i = 0; i < co.mover_count; ++i) {
            if (!bounces[i].arrived) advance(sc, sim, &bounces[i], dt, mass_progress);
        }
        frame_shown(sc);
    }
}
