// Replays of stored record orbits.
#pragma once

#include <cstdint>

// Sets up the replay of the requested record (mapping, zoom, start state).
void prepare_replay();
// The replay's progress bar: pixels of the recorded orbit against pixels so far.
void draw_replay_progress(uint32_t recorded_pixels, uint32_t pixels_so_far);
// Blinks the replay label.
void draw_replay_label();
// Pixel count of the recorded orbit being replayed.
uint32_t replay_recorded_pixels();
// Pixels plotted so far by the orbit in flight.
uint32_t flight_pixel_count();
