// Drawing that the flight asks of other parts of the picture: the record
// ring and the off-screen marker (XOR overlays), the extra points of the
// fuzzy and tube path styles, and the plotting of a replayed orbit. The
// flight calls them at the moments they need; each part draws its own.
#pragma once

#include "platform/types.h"

#include <cstdint>

// ---- Record ring and off-screen marker ----

// Advances the ring around a scoreboard gauge (every 1750 sub-steps).
void step_ring(HDC hdc);
// Erases the ring and stops it (end of an orbit).
void stop_ring(HDC hdc);
// Shows on the screen edge where a comet outside the screen is, or takes
// the marker away once it is back on the screen.
void update_marker(int32_t px, int32_t py);
// Erases the marker (end of an orbit).
void erase_marker();
// A new orbit: no marker is on the screen.
void forget_marker();

// ---- Path styles ----

// A path pixel as the flight plotted it.
struct PathPixel {
    int32_t x = 0, y = 0;
    double speed = 0;
    double ax = 0, ay = 0;     // the stars' pull at this sub-step
    COLORREF colour = 0;       // the colour the centre point was drawn in
    bool highlighted = false;  // a pass near a star
    bool outside_area = false; // beyond the play area (on a wide screen)
};

// The fuzzy or tube points around a pixel of the orbit in flight, drawn on
// the screen and recorded in black into the style recording.
void draw_path_style(const PathPixel& pixel);

// ---- Replay ----

// Paints a replayed record at once from its stored pixels; returns their count.
uint32_t paint_instant_replay();
// Plots one new pixel of the replayed orbit (zoom, highlight, style, marker).
void plot_replay_pixel(const PathPixel& pixel);
// The replayed orbit has ended: steady label, last progress.
void finish_replay_display();
// Writes the replayed world record's pixel file from the path recording.
void write_replay_pixel_file(HENHMETAFILE path_recording);
// Loads the replayed record into the constellation, g_launch.comet_block and
// g_launch.stored_colour; false when there is nothing to fly.
bool load_replay_constellation();
// The replayed record's caption lines, "%d Stars" and, for the most
// circular orbit, its reference circle.
void draw_replay_scene();
