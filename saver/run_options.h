// The saver's own command-line options and the report of a headless run.
#pragma once

#include "platform/types.h"

#include <cstdint>

extern const char* const kSaverUsage;

struct RunOptions {
    long orbits_to_run = 0;  // 0: no limit
};
extern RunOptions g_run_options;

// What a run has flown, for the report at its end.
struct RunSummary {
    long orbits = 0;
    long crashes = 0;
    long home_crashes = 0;  // into the star the orbit started from
    long escapes = 0;
    long replays = 0;
};
extern RunSummary g_run_summary;
void reset_run_summary();

// Counts an ended orbit; a headless run asked for N orbits ends after the Nth.
void note_orbit_ended(int32_t end_code);

// Takes the saver's options at argv[i] (see SaverProgram::parse_option).
// "--fly" runs the flight of a launch file and ends the process with its status.
int parse_saver_option(int argc, char** argv, int i);
void report_headless_run(HWND hwnd);
