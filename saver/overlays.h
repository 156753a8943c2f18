// Drawing that the flight asks of other parts of the picture: the record
// ring and the off-screen marker (XOR overlays), the extra points of the
// fuzzy and tube path styles, and the plotting of a replayed orbit. The
// flight calls them at the moments they need; each part draws its own.
#pragma once

#include "platform/types.h"
#include "saver/marker.h"
#include "saver/path_style.h"
#include "saver/ring.h"

#include <cstdint>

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
