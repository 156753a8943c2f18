// Replays of stored record orbits: the record flown again in real time
// (zoomed to fit or at real size) or painted at once from its pixel file,
// with the progress bar and the blinking "REPLAY" label.
#pragma once

#include "platform/types.h"
#include "records/record_area.h"

#include <cstdint>
#include <string>

struct PathPixel;
struct Scene;
struct Settings;
struct Simulation;
struct SubStep;

// The replay of the run (the zoom itself lives in the Scene).
struct ReplayState {
    ReplayRecord record;
    bool loaded = false;
    double zoom_factor = 1.0;
    bool progress_frame_drawn = false;
    int32_t progress_end = 721;  // right end of the red fill drawn so far
    bool label_red_next = true;  // the first blink draws red
};

// The zoom that fits a recorded bounding box into the play area.
struct ReplayFit {
    double factor = 1.0;
    POINT offset{0, 0};
    SIZE extent{0, 0};
};
ReplayFit fit_replay_zoom(const RECT& play_area, SIZE screen, int32_t left, int32_t right, int32_t top,
                          int32_t bottom);

// Sets up the replay of the requested record at window creation.
void prepare_replay(ReplayState& r, Scene& sc);
// The record file named by the request, or the store's own file for the kind.
std::string replay_record_path(const Settings& s);
// The progress bar: pixels of the recorded orbit against pixels so far.
void draw_replay_progress(ReplayState& r, Scene& sc, const Simulation& sim, uint32_t recorded_pixels,
                          uint32_t pixels_so_far);
// "REPLAY": blinking red and black, or steady red.
void draw_replay_label(ReplayState& r, Scene& sc, const Simulation& sim, bool steady = false);
// Pixel count of the recorded orbit being replayed.
uint32_t replay_recorded_pixels(const ReplayState& r);
// Paints a stored pixel file; palette entries take the comet colour's
// channels. Returns the number of points plotted (0 when unreadable).
uint32_t play_pixel_file(Scene& sc, const Simulation& sim, HDC hdc, const std::string& file_name,
                         COLORREF comet_colour);
// The colour a pixel file entry is plotted in.
COLORREF pixel_entry_colour(uint32_t stored, COLORREF comet_colour);

// ---- What the flight and the orbit's end ask of the replay ----

// Paints a replayed record at once from its stored pixels; returns their count.
uint32_t paint_instant_replay(ReplayState& r, Scene& sc, Simulation& sim);
// What a sub-step of the replayed orbit shows: the count of near passes
// beside the star (the luckiest orbit) and its new pixel.
void draw_replayed_sub_step(Scene& sc, Simulation& sim, const SubStep& step);
// Plots one new pixel of the replayed orbit (zoom, highlight, style, marker).
void plot_replay_pixel(Scene& sc, Simulation& sim, const PathPixel& pixel);
// The replayed orbit has ended: steady label, last progress.
void finish_replay_display(ReplayState& r, Scene& sc, const Simulation& sim);
// Writes the replayed world record's pixel file from the path recording.
void write_replay_pixel_file(const Settings& s, HENHMETAFILE path_recording);
// Loads the replayed record into the constellation, the launch's comet
// block and stored colour; false when there is nothing to fly.
bool load_replay_constellation(ReplayState& r, Scene& sc, Simulation& sim);
// The replayed record's caption lines, "%d Stars" and, for the most
// circular orbit, its reference circle.
void draw_replay_scene(ReplayState& r, Scene& sc, const Simulation& sim);
