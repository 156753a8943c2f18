/*
 * Reads the saver's settings from the registry, brings unsafe values into range, derives the
 * figures the flight needs, and writes back the values the settings dialog edits. load_settings
 * runs its steps in a fixed order: stored values, guards, derived values, then preview changes,
 * because each step reads what the one before left. Values are stored as little-endian REG_DWORDs,
 * as strings, and as one 8-byte binary double, and the writers use the byte order the readers
 * expect. A replay request left in the same key is read and then deleted, so it is served only
 * once.
 */
#include "saver/config/settings.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "records/formats.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

const char* const kSettingsKey = "Software\\Zarvi\\Settings";

namespace {

const char* key_or_settings(const char* key) { return key ? key : kSettingsKey; }

// Leading decimal digits; anything else ends the number.
uint16_t leading_number(const std::string& text) {
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<uint32_t>(c - '0');
        // Only the low 16 bits are kept as digits pile up: "70000" reaches 70000 and becomes 4464.
        if (v > 0xFFFF) v &= 0xFFFF;  // a 16-bit field, as stored
    }
    return static_cast<uint16_t>(v);
}

void read_stored_values(Settings* s, const std::string& windows_dir) {
    s->data_directory = read_setting_string(nullptr, kDataDirectoryCapacity, "Data Directory", windows_dir);
    // An empty stored directory falls back to the Windows directory, the same as a missing one.
    if (s->data_directory.empty()) s->data_directory = windows_dir;
    s->tournament_mode = read_setting_dword(nullptr, "Tournament Mode", 1);
    s->number_of_stars = read_setting_dword(nullptr, "Number of Stars", 20);
    s->accuracy = read_setting_dword(nullptr, "Accuracy", 8);
    s->animation_speed = read_setting_dword(nullptr, "Animation Speed", 100);
    s->orbits_per_constellation = read_setting_dword(nullptr, "Orbits Per Constellation", 20);
    s->record_pause_seconds = read_setting_dword(nullptr, "Record Pause Seconds", 4);
    s->fuzzy_orbits = read_setting_dword(nullptr, "Fuzzy Orbits", 0);
    s->tube_orbits = read_setting_dword(nullptr, "Tube Orbits", 0);
    s->sound = read_setting_dword(nullptr, "Sound", 1);
    s->only_show_a_trail = read_setting_dword(nullptr, "Only Show a Trail", 0);
    s->trail = read_setting_dword(nullptr, "Trail", 1);
    s->trail_length = read_setting_dword(nullptr, "Trail Length", 200);
    s->trail_density = read_setting_dword(nullptr, "Trail Density", 50);
    s->auto_rate = read_setting_dword(nullptr, "AutoRate", 0);
    s->orbit_pause_seconds = read_setting_double(nullptr, "Orbit Pause Seconds", 0.0);
    s->name = read_setting_string(nullptr, kNameCapacity, "Name", "Unknown");
    s->initials = read_setting_string(nullptr, kInitialsCapacity, "Initials", "");
    s->stop_wr = read_setting_dword(nullptr, "Stop WR", 0);
    s->stop_orbits = read_setting_dword(nullptr, "Stop Orbits", 0);
}

// A time step the comet can fly with: a positive number.
bool usable_step(double step) { return std::isfinite(step) && step > 0; }

// Values that would overrun fixed arrays or break arithmetic are brought
// into range; everything else is used as it stands.
void guard_unsafe_values(Settings* s) {
    // Stars are held within 1..kMaxStars, so a stored 0 becomes 1 and 99 becomes kMaxStars.
    if (s->number_of_stars < 1) s->number_of_stars = 1;
    if (s->number_of_stars > kMaxStars) s->number_of_stars = kMaxStars;
    // An accuracy whose step underflows to 0 or overflows to infinity, such as 2000 or
    // -1000000000, falls back to 8.
    if (!usable_step(step_for_accuracy(s->accuracy))) s->accuracy = 8;
    // A long negative trail would overflow its fading colours.
    if (s->trail_length < 0) s->trail_length = 0;
    if (s->trail_density == 0) s->trail_density = 1;  // the flight takes remainders by it
    // A NaN or infinite pause becomes 0; a negative pause is left as stored.
    if (!std::isfinite(s->orbit_pause_seconds)) s->orbit_pause_seconds = 0.0;
}

void derive_values(Settings* s) {
    s->alltime_record_path = path_join(path_strip_one_separator(s->data_directory), "ZARVIWR.DAT");
    // Only Show a Trail is cleared whenever Trail is off, so no later reader sees it set on its
    // own.
    if (s->trail == 0) s->only_show_a_trail = 0;
    derive_trail_figures(s);
    s->step = step_for_accuracy(s->accuracy);
    // Accuracy 1 gives a step of 0.1, and 0.1 * 0.1 / 2 = 0.005 here.
    s->half_step_squared = s->step * s->step / 2;
}

void apply_preview_adjustments(Settings* s, bool preview) {
    // Tournament mode holds only outside preview, and the stored value is normalised to 0 or 1.
    s->tournament_mode = (s->tournament_mode != 0 && !preview) ? 1 : 0;
    s->background_stars = 400;
    if (!preview) return;
    s->number_of_stars = 6;
    // Quartering the step divides its square by 16, so half_step_squared still equals step squared
    // over 2.
    s->step /= 4;
    s->half_step_squared /= 16;
    s->background_stars = 100;
}

}  // namespace

double step_for_accuracy(int32_t accuracy) {
    // In 64 bits, so that no accuracy overflows the difference.
    const int64_t steps_below_ten = 10 - static_cast<int64_t>(accuracy);
    // Accuracy 1 gives 10^-1 = 0.1, accuracy 8 gives about 0.00278, and accuracy 10 gives exactly
    // 0.001. Each step up in accuracy shrinks the step by a factor of 10^(1/4.5).
    return std::pow(10.0, static_cast<double>(steps_below_ten) / 4.5 - 3);
}

void derive_trail_figures(Settings* s) {
    // A trail length of 200 gives 100 points, fading from point 70, and spans of 100*3/200 = 1, so
    // trail_span is 200. A length of 2000 gives 1000 points, a fade start of 700 and a span of
    // 15*200 = 3000.
    s->trail_points = s->trail_length / 2;
    s->trail_fade_start = static_cast<int32_t>(s->trail_points * 0.7);
    // In 64 bits: a very long trail must not overflow. A span beyond the
    // 7000 sub-steps of a tick fades once a tick like any longer one.
    const int64_t spans = static_cast<int64_t>(s->trail_points) * 3 / 200;
    const int64_t span = 200 * (spans > 1 ? spans : 1);
    s->trail_span = static_cast<int32_t>(span < INT32_MAX ? span : INT32_MAX);
}

int32_t read_setting_dword(const char* key, const char* name, int32_t default_value) {
    RegValue v;
    if (!reg_query(key_or_settings(key), name, &v)) return default_value;
    // Only a 4-byte REG_DWORD counts, and its bytes are assembled little-endian.
    if (v.type != REG_DWORD || v.data.size() != 4) return default_value;
    uint32_t d = 0;
    for (size_t i = 0; i < 4; ++i) d |= static_cast<uint32_t>(v.data[i]) << (8 * i);
    return static_cast<int32_t>(d);
}

double read_setting_double(const char* key, const char* name, double default_value) {
    RegValue v;
    if (!reg_query(key_or_settings(key), name, &v)) return default_value;
    // Any type except REG_SZ is accepted if it holds exactly 8 bytes, which matches the REG_BINARY
    // that double_value writes. The bytes become a double with no range check, so a NaN can come
    // back; guard_unsafe_values handles it for the pause.
    if (v.type == REG_SZ || v.data.size() != 8) return default_value;
    uint64_t bits = 0;
    for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(v.data[i]) << (8 * i);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string read_setting_string(const char* key, int capacity, const char* name, const std::string& default_value) {
    std::string s;
    if (!reg_get_string(key_or_settings(key), name, &s)) return default_value;
    // A string longer than capacity bytes is refused whole rather than cut, and a shorter one is
    // cut at its first NUL.
    if (static_cast<int>(s.size()) > capacity) return default_value;
    size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

bool write_setting_dword(const char* name, int32_t value) {
    // A negative value is stored as its two's-complement bit pattern, and read_setting_dword turns
    // it back into the same int32_t.
    return reg_set_dword(kSettingsKey, name, static_cast<DWORD>(value));
}

Settings load_settings(bool preview) {
    Settings s;
    std::string windows_dir = windows_directory();
    s.data_directory = windows_dir;
    // Guards must run before derive_values computes the step from accuracy, and the preview
    // changes scale the step that derive_values left.
    read_stored_values(&s, windows_dir);
    guard_unsafe_values(&s);
    derive_values(&s);
    apply_preview_adjustments(&s, preview);
    // A preview never consumes a replay request, so the request stays in the key for the full
    // saver.
    if (!preview) load_replay_request(&s);
    return s;
}

namespace {

RegNamedValue dword_value(const char* name, int32_t value) {
    RegNamedValue v{name, {}};
    v.value.type = REG_DWORD;
    // The bytes go in little-endian order, the order read_setting_dword reassembles.
    for (int i = 0; i < 4; ++i) v.value.data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return v;
}

RegNamedValue string_value(const char* name, const std::string& text) {
    RegNamedValue v{name, {}};
    v.value.type = REG_SZ;
    v.value.data.assign(text.begin(), text.end());
    return v;
}

RegNamedValue double_value(const char* name, double value) {
    RegNamedValue v{name, {}};
    // The double is stored as its 8 raw bytes, so the value reads back bit for bit.
    v.value.type = REG_BINARY;
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) v.value.data.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return v;
}

}  // namespace

// One write: a saver starting meanwhile reads the old settings or the new,
// never half of each, and a failed write leaves the old ones whole.
bool save_settings(const Settings& s) {
    // Only Show a Trail, Trail Length and Trail Density are not in this list, so saving leaves
    // their stored values as they are.
    const std::vector<RegNamedValue> values = {
        dword_value("Tournament Mode", s.tournament_mode),
        string_value("Data Directory", s.data_directory),
        dword_value("Number of Stars", s.number_of_stars),
        dword_value("Accuracy", s.accuracy),
        dword_value("Animation Speed", s.animation_speed),
        dword_value("Orbits Per Constellation", s.orbits_per_constellation),
        dword_value("Record Pause Seconds", s.record_pause_seconds),
        dword_value("Fuzzy Orbits", s.fuzzy_orbits),
        dword_value("Sound", s.sound),
        dword_value("Trail", s.trail),
        dword_value("AutoRate", s.auto_rate),
        dword_value("Tube Orbits", s.tube_orbits),
        double_value("Orbit Pause Seconds", s.orbit_pause_seconds),
        string_value("Name", s.name),
        string_value("Initials", s.initials),
        dword_value("Stop WR", s.stop_wr),
        dword_value("Stop Orbits", s.stop_orbits),
    };
    return reg_set_values(kSettingsKey, values);
}

void load_replay_request(Settings* settings) {
    Settings& s = *settings;
    s.replay_file = read_setting_string(nullptr, 260, "Replay File", "");
    s.replay_num = read_setting_string(nullptr, 5, "Replay Num", "");
    s.replay_scale = read_setting_dword(nullptr, "Replay Scale", 1);
    s.instant_replay = read_setting_dword(nullptr, "Instant Replay", 0);
    // "W12" gives kind 'W' and number 12. An empty request gives kind 0 and returns below without
    // touching the registry.
    s.replay_kind = s.replay_num.empty() ? 0 : s.replay_num[0];
    s.replay_number = s.replay_num.empty() ? 0 : leading_number(s.replay_num.substr(1));
    s.replay_pixels_missing = 0;
    if (s.replay_kind == 0) return;
    // A request is served once.
    reg_delete_value(kSettingsKey, "Replay File");
    reg_delete_value(kSettingsKey, "Replay Num");
    if (s.replay_kind == 'W') {
        // Only a 'W' request looks for its pixel file; a missing file is recorded as 1 instead of
        // failing the load.
        s.replay_pixels_missing = file_exists(pixel_file_name(s.replay_file, s.replay_number)) ? 0 : 1;
    }
}

int stored_display_scale() {
    const int32_t asked = read_setting_dword(nullptr, "Display Scale", 0);
    // Anything outside 0..3, negative values included, is treated as 0.
    return asked >= 0 && asked <= 3 ? asked : 0;
}
