// The replay displays: the zoom, the progress bar and the blinking label
// come with the replay itself; until then a replay request is consumed and
// the orbit code reports that there is no orbit to replay.
#include "saver/replay.h"

#include "saver/comet.h"
#include "saver/saver.h"

void prepare_replay() {}
void draw_replay_progress(uint32_t, uint32_t) {}
void draw_replay_label() {}
uint32_t replay_recorded_pixels() { return 0; }
uint32_t flight_pixel_count() { return g_comet.pixel_count; }
