// The viewer's settings: what it reads from the saver's settings key at
// start, with its own defaults, and the few values it writes back.
#pragma once

#include "platform/types.h"

#include <string>

constexpr const char* kZarviSettingsKey = "Software\\Zarvi\\Settings";
constexpr const char* kHofKey = "Software\\Zarvi\\HOF";  // acknowledged new records
constexpr const char* kDesktopKey = "Control Panel\\Desktop";

constexpr const char* kSortOrbitsLeftValue = "Sort Orbits Left By Number";
constexpr const char* kSortRatingValue = "Sort Rating By Number";
constexpr const char* kSortOrbitHoursValue = "Sort Orbit Hours By Number";

struct HofSettings {
    std::string data_directory;
    std::string name = "Unknown";
    std::string initials;
    DWORD sort_orbits_left_by_number = 1;
    DWORD sort_rating_by_number = 1;
    DWORD sort_orbit_hours_by_number = 1;
    DWORD sound = 1;
    DWORD instant_replay = 1;
    DWORD auto_refresh_interval = 5;  // minutes; 0: never by itself
    DWORD scale = 1;                  // 1: fit to screen, 0: actual size
    int hof_x = 0, hof_y = 0;
};

// Reads every value, defaults for the missing ones. Without the key at all
// the user is "Unknown" with initials "Unknown". An empty data directory
// means the Windows directory, as it does for the saver.
HofSettings read_hof_settings();

// The user name alone (re-read when the viewer is activated after it ran
// the saver, whose settings dialog may have changed it).
std::string read_user_name();

// Writes one DWORD of the settings key; false when the registry refused.
bool write_hof_setting(const char* name, DWORD value);
