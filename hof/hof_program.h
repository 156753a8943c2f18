// The program zarvihof: its command line and its run.
#pragma once

#include "platform/backend.h"

#include <memory>
#include <string>

struct HofCommand {
    bool headless = false;   // no display: the virtual clock, a PNG at the end
    double seconds = 10;     // headless run length in virtual seconds
    std::string screenshot;  // headless: the main window as PNG at the end
    bool seed_given = false;
    unsigned seed = 0;
    std::string open_file;   // shown instead of the current month, as "&Open..." does
    bool all_time = false;   // "Show &All Time Records" at start
    int menu = -1;           // headless: the menu bar position to open for the picture
    std::string window;      // headless: open this window of the viewer and picture it instead
    bool help = false, version = false;
};

// False with a one-line message in *error for a bad argument.
bool parse_hof_command(int argc, char** argv, HofCommand* out, std::string* error);

extern const char* const kHofUsage;

using DisplayBackendMaker = std::unique_ptr<Backend> (*)();
// Runs the viewer; returns the exit status. The display backend is used
// unless the run is headless.
int run_hof(const HofCommand& command, DisplayBackendMaker make_display);
