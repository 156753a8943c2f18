// The picture: the screen and everything drawn on it apart from text (the
// background starfield and its twinkle, the star pictures, the replay's
// zoom, the change-overs, the comet's tail, the record ring, the off-screen
// marker and the path styles). Every function of this room takes the Scene
// and, where it must know the flight, the Simulation.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "saver/scene/changeover.h"
#include "saver/scene/marker.h"
#include "saver/scene/particles.h"
#include "saver/scene/path_style.h"
#include "saver/scene/ring.h"
#include "saver/scene/screen.h"
#include "saver/sim/simulation.h"

#include <cstdint>

constexpr int kMaxStarfieldPoints = 400;

struct StarfieldPoint {
    int32_t x = 0, y = 0;
    COLORREF colour = 0;
};

// The zoomed mapping of a replay that does not fit the play area: the
// viewport extent, and how far the viewport origin moves from its centring
// place. The replay fills it in and sets `active`.
struct ReplayZoom {
    int32_t active = 0;
    SIZE extent;
    POINT offset;
};

struct Scene {
    Screen screen;
    StarfieldPoint points[kMaxStarfieldPoints];
    int32_t point_count = 0;
    int32_t next_point = 0;    // the next point the twinkle re-plots
    int32_t opaque_stars = 0;  // set while a constellation change is animated
    ReplayZoom zoom;
    ChangeOver change_over;
    CometParticles particles;
    RecordRing ring;
    OffScreenMarker marker;
    PathStyle path_style;

    Scene() = default;
    ~Scene();  // frees the comet's tail
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

// Draws one star in its picture and colour; colour 0 erases it.
void draw_star(Scene& sc, const Simulation& sim, const StarRecord& star, COLORREF colour);
// Scatters and plots the background starfield.
void draw_starfield(Scene& sc, Simulation& sim);
// Plots the background points where they are (a repaint after the first).
void replot_starfield(Scene& sc);
// Re-plots the next background point (the twinkle), cycling through them.
void twinkle_starfield(Scene& sc, Simulation& sim);
// Restores the viewport origin that centres the play area.
void reset_viewport(Scene& sc, const Simulation& sim);
// Switches the screen to the zoomed mapping of the replay.
void apply_replay_zoom(Scene& sc);
// Draws in the plain or the replay's zoomed mapping for the scope's life and
// then puts back the mapping that was set. Does nothing unless a replay is
// zoomed (there is only the plain mapping then).
class ScreenMapping {
public:
    enum Kind { Plain, Zoomed };
    ScreenMapping(Scene& sc, const Simulation& sim, Kind kind);
    ~ScreenMapping();
    ScreenMapping(const ScreenMapping&) = delete;
    ScreenMapping& operator=(const ScreenMapping&) = delete;

private:
    HDC dc_ = nullptr;
    SIZE extent_{};
    POINT origin_{};
};
// The one-pixel frame just outside the play area of a wide screen.
void draw_play_area_frame(Scene& sc, const Simulation& sim);

// ---- painting a fresh scene ----

// The frame (wide screen) and the starfield: scattered at the first paint
// of the run, plotted again where they are at every later one.
void paint_backdrop(Scene& sc, Simulation& sim);
// Per-star values of the constellation in place, then every star in its
// colour; the run's first paint is over.
void show_constellation(Scene& sc, Simulation& sim);
// The stars on the screen go, a new constellation is drawn (keeping clear
// of the text band under the play area) and the change-over from the old
// one is played. True when a change-over was played (what it covered of
// the text above the play area is then to be drawn again).
bool make_constellation(Scene& sc, Simulation& sim, int32_t text_band);
