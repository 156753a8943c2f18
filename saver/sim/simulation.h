// The simulation: everything the comet's flight and its measures depend
// on, and nothing that draws. One Simulation per run; every function of
// this room takes it (or the part it needs) as a parameter.
#pragma once

#include "platform/random.h"
#include "platform/types.h"
#include "saver/config/settings.h"
#include "saver/sim/comet.h"
#include "saver/sim/constellation.h"
#include "saver/sim/launch.h"

#include <cstdint>
#include <string>

enum SaverState : int32_t {
    Flying = 0,       // an orbit is integrated and drawn
    Held = 1,         // nothing is integrated (pause, arrow key, stopped for good)
    ReplayShown = 2,  // a replay has finished; its picture stays
    Replaying = 3,    // a stored record orbit is being flown again
    Starting = 4,     // before the first paint decides between resuming and a new constellation
};

constexpr int kPlayAreaMaxWidth = 800;
constexpr int kPlayAreaMaxHeight = 600;
constexpr int kFlightMargin = 500;  // the comet may fly this far beyond the play area

// The map of pixels the orbit has crossed, covering the play area and the
// margin the comet may fly in.
struct CrossingMap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous_bitmap = nullptr;
};

struct Simulation {
    Settings settings;
    // The process-wide generator unless the run was given one of its own.
    RandomGenerator* random = &process_random();
    SaverState state = Starting;
    int32_t preview = 0;
    RECT play_area{};
    RECT extended_area{};
    Constellation constellation;
    Comet comet;
    LaunchState launch;
    CrossingMap crossing;

    Simulation() = default;
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;
};

inline int random_next(Simulation& sim) { return sim.random->next(); }

// The play area of a client rectangle: clipped to 800 x 600 outside
// preview (a wide screen centres it).
RECT play_area_for(const RECT& client, bool preview);
// The limit of flight around the play area.
RECT extended_area_of(const RECT& play_area);
// The crossing map and the extended area, made anew at each full repaint;
// no map in preview. `reference` is the device the map is made for.
void make_crossing_map(Simulation& sim, HDC reference);
void free_crossing_map(Simulation& sim);
