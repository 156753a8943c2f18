// "zarvi32 /c": the settings dialog as a window of its own. Headless, it
// can leave PNGs of the settings dialog and of the trail dialog as they
// open, and ends them without writing anything.
#pragma once

#include "platform/host.h"

#include <string>

struct ConfigureShots {
    std::string settings_png;  // --screenshot FILE
    std::string trail_png;     // --screenshot-trail FILE
};

// Returns the program's exit status: 0 after OK or Cancel, 1 when the
// dialog could not be shown or a screenshot not written.
int configure_saver(const HostCommand& command, const ConfigureShots& shots);
