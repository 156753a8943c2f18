// Orbits one after another: painting a fresh scene with its first launch,
// the launch of an orbit, its end, and the succession to the next one with
// the pacing and stop rules of the competition.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "saver/flight.h"
#include "saver/measures.h"
#include "saver/particles.h"

#include <cstdint>
#include <string>

// End codes of an orbit.
constexpr int32_t kEndReplay = -1;
constexpr int32_t kEndEscaped = -2;

constexpr int32_t kAutoRateWaitMs = 3000;
constexpr int32_t kTickerPeriodMs = 5;

struct LaunchState {
    CometBlock comet_block;      // start of the orbit in flight
    LaunchBlock block;           // the stored constellation's trailer as it stands
    double stored_colour = 0;    // comet colour of a resumed or replayed orbit

    // The neighbourhood search: the same start flown again with the
    // velocity varied over a (2K + 1) x (2K + 1) grid, centre skipped.
    int32_t search_mode = 0;
    int32_t search_radius = 1;   // K, 1 to 3
    double search_spacing = 0.01;
    int32_t gx = 0, gy = 0;      // next cell
    CometBlock search_base;

    int32_t weekday_budget = 0;

    HDC hdcMetaOrbit = nullptr;
    HENHMETAFILE hmfOrbit = nullptr;
    HDC hdcMetaFuzzyOrbit = nullptr;
    HENHMETAFILE hmfFuzzyOrbit = nullptr;

    std::string stop_notice;  // the stop message shown, if any
};

extern LaunchState g_launch;
void reset_launch_state();

// Paints the scene of a full repaint and launches the first orbit (or
// resumes an interrupted one, or starts the replay).
void paint_new_constellation();
// Starts one orbit from a star (random, searched or restored start).
void Launch(int32_t star);
// Ends the orbit in flight: star index of a crash, kEndEscaped, kEndReplay.
void end_orbit(int32_t end_code);
// Erases the finished orbit and launches the next one from the given star.
void next_orbit(int32_t launch_star);

// Record evaluation asks for the launch just flown to be searched around.
void start_launch_search(int32_t radius, double spacing);
void stop_launch_search();
// A record was found: hold for "Record Pause Seconds", unless already held.
void begin_record_pause();
// Holds the saver for good with a notice centred on the screen.
void show_stop(const char* text);

// The orbits that should still be left now if 59999 were spread evenly over
// the month's weekdays.
int32_t weekday_budget();
// The same for a given local date and time (day of week 0 = Sunday).
int32_t weekday_budget_at(int month, int day, int day_of_week, int seconds_into_day);

// Closes and deletes any open path recordings.
void free_path_recordings();
// Closes the path recording of the orbit in flight (and its style recording).
void close_path_recordings();
