// Placeholders: the ring, the marker, the path styles and the replay fill
// these in; until then the flight draws its plain path only.
#include "saver/overlays.h"

void step_ring(HDC) {}
void stop_ring(HDC) {}
void update_marker(int32_t, int32_t) {}
void erase_marker() {}
void forget_marker() {}

void draw_path_style(const PathPixel&) {}

uint32_t paint_instant_replay() { return 0; }
void plot_replay_pixel(const PathPixel&) {}
void finish_replay_display() {}
void write_replay_pixel_file(HENHMETAFILE) {}
bool load_replay_constellation() { return false; }
void draw_replay_scene() {}
