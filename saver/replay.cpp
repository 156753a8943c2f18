// A replay request is accepted and consumed at start; flying it again needs
// the flight code, so until then a replay shows the empty play area and
// ends as shown.
#include "saver/replay.h"

#include "saver/saver.h"

void prepare_replay() { g_saver.saver_state = ReplayShown; }
void draw_replay_progress(uint32_t, uint32_t) {}
void draw_replay_label() {}
uint32_t replay_recorded_pixels() { return 0; }
uint32_t flight_pixel_count() { return 0; }
