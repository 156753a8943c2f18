// Until constellations and flight are in place, a fresh scene is an empty
// play area in which nothing flies: the saver still runs its states and
// timers, and the record keeping around it works.
#include "saver/orbit.h"

#include "saver/saver.h"

void paint_new_constellation() {
    if (g_saver.saver_state == Starting) g_saver.saver_state = Flying;
}

void next_orbit(int32_t launch_star) {
    g_saver.launch_star = launch_star;
    g_saver.saver_state = Flying;
}

void step_animation() {}

void update_peak_loopiness() {}

void remove_all_particles() {}

void free_path_recordings() {}
