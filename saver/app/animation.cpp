// The animation tick: the sub-steps of the flight, with the twinkle of the
// starfield, the record ring, the ticker and the comet's tail between them.
#include "saver/app/orbit.h"
#include "saver/app/saver.h"
#include "saver/scene/flight_view.h"
#include "saver/sim/flight.h"

namespace {

constexpr int32_t kRingEvery = 1750;
constexpr int32_t kTickerEvery = 2000;
constexpr int32_t kParticlesEveryFlying = 200;
constexpr int32_t kParticlesEveryIdle = 1200;

// Twinkles every 400 sub-steps in a preview, every 200 while held or while a finished replay is
// shown, and every 60 otherwise.
int32_t twinkle_interval(const Simulation& sim) {
    SaverState st = sim.state;
    if (sim.preview) return 400;
    return (st == Held || st == ReplayShown) ? 200 : 60;
}

bool is_moving(SaverState st) { return st == Flying || st == Replaying; }
bool is_still(SaverState st) { return st == Held || st == ReplayShown; }

// Runs the sub-steps of one tick; returns early once the saver stands still.
void run_tick(Saver& s, FlightSetup* setup) {
    Simulation& sim = s.sim;
    Scene& sc = s.scene;
    const Settings& settings = sim.settings;
    // Fixed for the whole tick, even if the state changes during it.
    const int32_t twinkle_every = twinkle_interval(sim);
    for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
        // Read again on every sub-step, because end_orbit can change the state in the middle of a
        // tick.
        SaverState st = sim.state;
        if (k % twinkle_every == 0) twinkle_starfield(sc, sim);
        if (st == Flying && k % kRingEvery == 0) step_ring(sc.ring, sc.screen.dc);
        if (st != Held && ticker_has_text(s.boards) && k % kTickerEvery == 0) ticker_step(s.boards, sc, sim);
        if (is_moving(st)) {
            int32_t end = fly_and_draw_sub_step(s, *setup);
            // end_orbit may launch the next orbit, so the setup is reloaded for the new comet. A
            // hold ends the tick; otherwise the rest of this sub-step is skipped.
            if (end != kStillFlying) {
                end_orbit(s, end);
                load_flight_setup(sim, setup);
                if (is_still(sim.state)) return;
                continue;
            }
            if (settings.trail && k % settings.trail_density == 0) AddCometParticle(sc, sim);
        }
        // The rate is chosen after the flight step, so a sub-step whose orbit just ended uses the
        // rate of the state end_orbit left.
        int32_t particles_every = is_moving(sim.state) ? kParticlesEveryFlying : kParticlesEveryIdle;
        if (settings.trail && k % particles_every == 0) update_particles(sc, sim, k);
        if (is_still(sim.state)) return;
    }
}

}  // namespace

int32_t fly_and_draw_sub_step(Saver& s, const FlightSetup& setup) {
    Simulation& sim = s.sim;
    // The state before the sub-step decides how it is drawn.
    const bool flying = sim.state == Flying;
    const SubStep step = fly_sub_step(sim, setup);
    // A replay draws every sub-step; a live flight draws only when the comet reaches a new pixel.
    if (!flying) draw_replayed_sub_step(s.scene, sim, step);
    else if (step.new_pixel) draw_flying_pixel(s.scene, sim, step);
    return step.end;
}

void step_animation(Saver& s) {
    Simulation& sim = s.sim;
    if (sim.state == Starting) return;  // the first paint has not decided yet
    // An instant replay paints all its pixels at once and ends its orbit before the tick. The tick
    // then flies whatever end_orbit set up.
    if (sim.state == Replaying && sim.settings.instant_replay) {
        sim.comet.pixel_count = paint_instant_replay(s.tournament.replay, s.scene, sim);
        end_orbit(s, kEndReplay);
    }
    FlightSetup setup;
    load_flight_setup(sim, &setup);
    run_tick(s, &setup);
}
