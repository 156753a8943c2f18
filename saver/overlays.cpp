// Placeholders: the replay fills these in; until then a replay flies
// nothing and draws nothing of its own.
#include "saver/overlays.h"

uint32_t paint_instant_replay() { return 0; }
void plot_replay_pixel(const PathPixel&) {}
void finish_replay_display() {}
void write_replay_pixel_file(HENHMETAFILE) {}
bool load_replay_constellation() { return false; }
void draw_replay_scene() {}
