// The fixed parts of the picture: the play area on the screen, the star
// pictures, the background starfield and its twinkle.
#pragma once

#include "platform/types.h"
#include "records/formats.h"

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
    StarfieldPoint points[kMaxStarfieldPoints];
    int32_t point_count = 0;
    int32_t next_point = 0;  // the next point the twinkle re-plots
    int32_t opaque_stars = 0;  // set while a constellation change is animated
    ReplayZoom zoom;
};

extern Scene g_scene;

// Draws one star in its picture and colour; colour 0 erases it.
void draw_star(const StarRecord& star, COLORREF colour);
// Scatters and plots the background starfield.
void draw_starfield();
// Plots the background points where they are (a repaint after the first).
void replot_starfield();
// Re-plots the next background point (the twinkle), cycling through them.
void twinkle_starfield();
// Restores the viewport origin that centres the play area.
void reset_viewport();
// Switches the screen to the zoomed mapping of the replay.
void apply_replay_zoom();
// The one-pixel frame just outside the play area of a wide screen.
void draw_play_area_frame();
// The height of the text band under the play area (the standings line) that
// the constellation keeps clear of.
int32_t bottom_text_band_height();
// Registers the star pictures (bitmap resources 192 to 197) and the other
// bitmaps the saver loads.
void register_saver_bitmaps();

// ---- painting a fresh scene ----

// The frame (wide screen) and the starfield: scattered at the first paint
// of the run, plotted again where they are at every later one.
void paint_backdrop();
// Per-star values of the constellation in place, then every star in its
// colour; the run's first paint is over.
void show_constellation();
// Backdrop, a new constellation (with its change-over) and its stars.
void paint_scene();

// Change style 5: the old stars fall to the ground line and bounce up into
// their new places.
int32_t bounce_ground_line();
void bouncing_change(const StarRecord* old_stars, int32_t old_count, int32_t frames);

void reset_scene();
