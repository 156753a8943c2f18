// The saver's own command-line options and the report of a headless run.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

struct Saver;

extern const char* const kSaverUsage;

struct RunOptions {
    long orbits_to_run = 0;  // 0: no limit
    // A run with a generator of its own, seeded with `seed`, draws nothing
    // from the process's generator (two runs in one process).
    bool own_random = false;
    uint32_t seed = 0;
    // With "--headless /c": where the trail dialog's picture goes.
    std::string trail_screenshot;
};

// What a run has flown, for the report at its end.
struct RunSummary {
    long orbits = 0;
    long crashes = 0;
    long home_crashes = 0;  // into the star the orbit started from
    long escapes = 0;
    long replays = 0;
};

// Counts an ended orbit; a headless run asked for N orbits ends after the Nth.
void note_orbit_ended(Saver& s, int32_t end_code);

// Takes the saver's options at argv[i] (see SaverProgram::parse_option):
// checks them and says how many arguments they take. "--fly" runs the
// flight of a launch file and ends the process with its status.
int parse_saver_option(int argc, char** argv, int i);
// The values of the saver's own options on a command line the host accepts.
RunOptions saver_options_from(int argc, char** argv);
void report_headless_run(HWND hwnd);
