// Orbits: painting a fresh scene with its first launch, the succession of
// orbits, and the flight's animation step.
#pragma once

#include <cstdint>

// Paints the scene of a full repaint and launches the first orbit (or
// resumes an interrupted one, or starts the replay).
void paint_new_constellation();
// Erases the finished orbit and launches the next one from the given star.
void next_orbit(int32_t launch_star);
// One tick of the animation timer.
void step_animation();
// Updates the loopiness peak of the orbit in flight (once a tick).
void update_peak_loopiness();
// Frees the comet's particle tail (erasing it).
void remove_all_particles();
// Closes and deletes any open path recordings.
void free_path_recordings();
