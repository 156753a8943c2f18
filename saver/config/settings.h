// The saver's settings: named values under "Software\Zarvi\Settings", their
// defaults, the values derived from them, and the replay request that the
// Hall of Fame leaves in the same key.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>

extern const char* const kSettingsKey;  // "Software\Zarvi\Settings"

constexpr int kNameCapacity = 20;
constexpr int kInitialsCapacity = 3;
constexpr int kDataDirectoryCapacity = 255;
constexpr int kMaxStars = 40;

struct Settings {
    // Stored values.
    int32_t tournament_mode = 1;
    int32_t number_of_stars = 20;
    int32_t accuracy = 8;
    int32_t animation_speed = 100;
    int32_t orbits_per_constellation = 20;
    int32_t record_pause_seconds = 4;
    double orbit_pause_seconds = 0.0;
    int32_t fuzzy_orbits = 0;
    int32_t tube_orbits = 0;
    int32_t sound = 1;
    int32_t trail = 1;
    int32_t only_show_a_trail = 0;
    int32_t trail_length = 200;
    int32_t trail_density = 50;
    int32_t auto_rate = 0;
    std::string name = "Unknown";
    std::string initials;
    std::string data_directory;
    int32_t stop_wr = 0;
    int32_t stop_orbits = 0;

    // Derived at load.
    std::string alltime_record_path;
    double step = 0;
    double half_step_squared = 0;
    int32_t trail_points = 0;
    int32_t trail_fade_start = 0;
    int32_t trail_span = 200;
    int32_t background_stars = 400;

    // The replay request.
    std::string replay_file;
    std::string replay_num;
    int32_t replay_scale = 1;
    int32_t instant_replay = 0;
    char replay_kind = 0;
    uint16_t replay_number = 0;
    int32_t replay_pixels_missing = 0;
};

// Reads every value (not the replay request), fills defaults, derives the
// rest, applies the preview and tournament adjustments, and outside preview
// reads the replay request.
Settings load_settings(bool preview);
// Writes the values the settings dialog owns, in their fixed order. Returns
// false when the key cannot be written.
bool save_settings(const Settings& s);
void load_replay_request(Settings* s);

// key == nullptr: the settings key. The default is the result whenever the
// value is missing, of the wrong type or larger than expected.
int32_t read_setting_dword(const char* key, const char* name, int32_t default_value);
double read_setting_double(const char* key, const char* name, double default_value);
std::string read_setting_string(const char* key, int capacity, const char* name, const std::string& default_value);
bool write_setting_dword(const char* name, int32_t value);

// "Display Scale": each pixel shown N x N on large screens; 0 (missing,
// or a value out of range) is automatic.
int stored_display_scale();

// The integration time step for an accuracy (1..10).
double step_for_accuracy(int32_t accuracy);
void derive_trail_figures(Settings* s);
