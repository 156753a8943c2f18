// Orbits one after another: painting a fresh scene with its first launch,
// the launch of an orbit, its end, and the succession to the next one with
// the pacing and stop rules of the competition; and the animation tick
// that flies them.
#pragma once

#include <cstdint>

struct Saver;

constexpr int32_t kAutoRateWaitMs = 3000;
constexpr int32_t kTickerPeriodMs = 5;

// Backdrop, a new constellation (with its change-over) and its stars.
void paint_scene(Saver& s);
// Paints the scene of a full repaint and launches the first orbit (or
// resumes an interrupted one, or starts the replay).
void paint_new_constellation(Saver& s);
// Starts one orbit from a star (random, searched or restored start).
void Launch(Saver& s, int32_t star);
// Ends the orbit in flight: star index of a crash, kEndEscaped, kEndReplay.
void end_orbit(Saver& s, int32_t end_code);
// Erases the finished orbit and launches the next one from the given star.
void next_orbit(Saver& s, int32_t launch_star);

struct EvaluationOutcome;

// What the judging of a finished orbit leaves to the saver: the record
// pause, or the stop of "Stop WR".
void act_on_evaluation(Saver& s, const EvaluationOutcome& outcome);
// Judges the finished orbit and acts on the outcome.
void evaluate_orbit(Saver& s, int32_t end_code);

// A record was found: hold for "Record Pause Seconds", unless already held.
void begin_record_pause(Saver& s);
// Holds the saver for good with a notice centred on the screen.
void show_stop(Saver& s, const char* text);

// Closes the path recording of the orbit in flight (and its style recording).
void close_path_recordings(Saver& s);

struct FlightSetup;

// One sub-step of the orbit in flight or replayed, and what it shows on
// the screen; returns kStillFlying or the end code.
int32_t fly_and_draw_sub_step(Saver& s, const FlightSetup& setup);

// One tick of the animation timer: 7000 sub-steps of flight with the
// twinkle, the ring, the ticker and the particles between them.
void step_animation(Saver& s);
