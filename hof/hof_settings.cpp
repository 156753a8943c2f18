/*
 * Reads the viewer's settings from the saver's settings key through the registry helpers, with a
 * fallback for each value, and writes single DWORDs back. Strings are cut to their stored buffer
 * sizes. When the key has no values at all, nothing is read, every field keeps the struct's
 * defaults and the initials become "Unknown". In either case an empty data directory becomes the
 * Windows directory.
 */
#include "hof/hof_settings.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "records/log.h"

namespace {

// Buffer sizes of the stored strings, terminator included.
constexpr size_t kDataDirectoryCapacity = 256;
constexpr size_t kNameCapacity = 20;
constexpr size_t kInitialsCapacity = 3;

// A value at or over capacity is cut to capacity minus one characters, so a 25-letter name comes
// back as its first 19. A missing value gives the fallback, not an empty string.
std::string read_string(const char* name, size_t capacity, const std::string& fallback) {
    std::string value;
    if (!reg_get_string(kZarviSettingsKey, name, &value)) return fallback;
    if (value.size() >= capacity) value.resize(capacity - 1);
    return value;
}

DWORD read_dword(const char* name, DWORD fallback) {
    DWORD value = fallback;
    // Whatever the helper leaves in value on a failed read is ignored; the fallback is returned
    // instead.
    return reg_get_dword(kZarviSettingsKey, name, &value) ? value : fallback;
}

}  // namespace

HofSettings read_hof_settings() {
    HofSettings s;
    // An empty list of value names counts as no key. Only then are the initials "Unknown";
    // otherwise a missing value leaves them empty.
    if (reg_value_names(kZarviSettingsKey).empty()) {
        s.initials = "Unknown";
    } else {
        s.data_directory = read_string("Data Directory", kDataDirectoryCapacity, "");
        s.name = read_string("Name", kNameCapacity, "Unknown");
        s.initials = read_string("Initials", kInitialsCapacity, "");
        s.sort_orbits_left_by_number = read_dword(kSortOrbitsLeftValue, 1);
        s.sort_rating_by_number = read_dword(kSortRatingValue, 1);
        s.sort_orbit_hours_by_number = read_dword(kSortOrbitHoursValue, 1);
        s.sound = read_dword("Sound", 1);
        s.instant_replay = read_dword("Instant Replay", 1);
        s.auto_refresh_interval = read_dword("Auto Refresh Interval", 5);
        s.scale = read_dword("Scale", 1);
        s.hof_x = static_cast<int>(read_dword("HOF X", 0));
        s.hof_y = static_cast<int>(read_dword("HOF Y", 0));
    }
    if (s.data_directory.empty()) s.data_directory = windows_directory();
    return s;
}

// Uses the same truncation and fallback as at start, without re-reading any other value.
std::string read_user_name() { return read_string("Name", kNameCapacity, "Unknown"); }

bool write_hof_setting(const char* name, DWORD value) {
    // A failure is logged and reported here, but no settings held in memory are changed.
    if (reg_set_dword(kZarviSettingsKey, name, value)) return true;
    zarvi_log("Could not write \"%s\" to the registry.\n", name);
    return false;
}
