// Replays of stored record orbits: the record flown again in real time
// (zoomed to fit or at real size) or painted at once from its pixel file,
// with the progress bar and the blinking "REPLAY" label.
#pragma once

#include "platform/types.h"
#include "records/record_area.h"

#include <cstdint>
#include <string>

// Process-wide replay state (the zoom itself lives in g_scene.zoom).
struct ReplayState {
    ReplayRecord record;
    bool loaded = false;
    double zoom_factor = 1.0;
    bool progress_frame_drawn = false;
    int32_t progress_end = 721;  // right end of the red fill drawn so far
    bool label_red_next = true;  // the first blink draws red
};
extern ReplayState g_replay;
void reset_replay_state();

// The zoom that fits a recorded bounding box into the play area.
struct ReplayFit {
    double factor = 1.0;
    POINT offset{0, 0};
    SIZE extent{0, 0};
};
ReplayFit fit_replay_zoom(const RECT& play_area, SIZE screen, int32_t left, int32_t right, int32_t top,
                          int32_t bottom);

// Sets up the replay of the requested record at window creation.
void prepare_replay();
// The record file named by the request, or the store's own file for the kind.
std::string replay_record_path();
// The progress bar: pixels of the recorded orbit against pixels so far.
void draw_replay_progress(uint32_t recorded_pixels, uint32_t pixels_so_far);
// "REPLAY": blinking red and black, or steady red.
void draw_replay_label(bool steady = false);
// Pixel count of the recorded orbit being replayed.
uint32_t replay_recorded_pixels();
// Pixels plotted so far by the orbit in flight.
uint32_t flight_pixel_count();
// Paints a stored pixel file; palette entries take the comet colour's
// channels. Returns the number of points plotted (0 when unreadable).
uint32_t play_pixel_file(HDC hdc, const std::string& file_name, COLORREF comet_colour);
// The colour a pixel file entry is plotted in.
COLORREF pixel_entry_colour(uint32_t stored, COLORREF comet_colour);
