// The launch of an orbit: the star it starts from, its start position,
// velocity and colour (at random, from a stored launch, or searched around
// the last start on a grid), and the path recordings the orbit fills.
#pragma once

#include "platform/types.h"
#include "records/formats.h"

#include <cstdint>
#include <string>

struct Simulation;

struct LaunchState {
    CometBlock comet_block;      // start of the orbit in flight
    LaunchBlock block;           // the stored constellation's trailer as it stands
    double stored_colour = 0;    // comet colour of a resumed or replayed orbit
    int32_t launch_star = -1;
    int32_t orbits_in_constellation = 0;
    int32_t resumed = 0;         // the orbit in flight was resumed from the last launch file
    std::string last_launch_path;  // the Windows directory's "ZALAUNCH.DAT"

    // The neighbourhood search: the same start flown again with the
    // velocity varied over a (2K + 1) x (2K + 1) grid, centre skipped.
    int32_t search_mode = 0;
    int32_t search_radius = 1;   // K, 1 to 3
    double search_spacing = 0.01;
    int32_t gx = 0, gy = 0;      // next cell
    CometBlock search_base;

    int32_t weekday_budget = 0;

    // The path of the orbit in flight (its pixels in their speed colours)
    // and what its style added, both kept to erase them later.
    HDC hdcMetaOrbit = nullptr;
    HENHMETAFILE hmfOrbit = nullptr;
    HDC hdcMetaFuzzyOrbit = nullptr;
    HENHMETAFILE hmfFuzzyOrbit = nullptr;
};

// The star itself when an orbit may start there, else one drawn at random.
// A constellation with no such star launches from what it has; -1 when it
// has no star at all.
int32_t launchable_star(Simulation& sim, int32_t star);
// After an escape: another star than the one just left, when there is one.
int32_t star_after_escape(Simulation& sim);

// The start of an orbit from a star: the stored one when the run starts
// (resuming), the next cell of the search grid while searching, else at
// random beside the star; the comet takes its colour. *search_ended is set
// when the start took the search grid's last cell.
CometBlock chosen_start(Simulation& sim, int32_t star, bool* search_ended);

// Record evaluation asks for the launch just flown to be searched around.
void start_launch_search(LaunchState& launch, int32_t radius, double spacing);

// The orbits that should still be left now if 59999 were spread evenly over
// the month's weekdays.
int32_t weekday_budget();
// The same for a given local date and time (day of week 0 = Sunday).
int32_t weekday_budget_at(int month, int day, int day_of_week, int seconds_into_day);

// Path recordings: a new one replaces the kept one; closing keeps it.
void restart_path_recording(LaunchState& launch, HDC reference, const RECT* frame);
void restart_style_recording(LaunchState& launch, HDC reference, const RECT* frame);
void close_path_recording(LaunchState& launch);
void close_style_recording(LaunchState& launch);
void delete_recording(HENHMETAFILE* kept);
// Closes and deletes any open path recordings.
void free_path_recordings(LaunchState& launch);
