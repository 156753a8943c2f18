/*
 * Tests how load_settings turns the values under the settings registry key into a Settings record,
 * and how save_settings writes them back. The tests cover defaults, derived trail and time-step
 * figures, limits, preview overrides and one-shot replay requests. Each test stores values with
 * the reg_set_* helpers, calls load_settings and compares fields. The fixture's TestEnv gives each
 * test a fresh temporary registry, so a value set in one test never reaches another. Within a
 * test, a value stays until it is overwritten or deleted, so later loads still see it.
 */
#include "platform/paths.h"
#include "platform/registry.h"
#include "saver/config/settings.h"
#include "support/test_env.h"

#include <cmath>
#include <cstring>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Stores the eight raw bytes of v, in host byte order, as a binary value. This lets a test
    // write doubles that no dialog could produce, such as NaN and infinity.
    void set_double(const char* name, double v) {
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        reg_set_binary(kSettingsKey, name, b, 8);
    }
    // Declared before settings because members are built in declaration order. This way the
    // registry and Windows directory are redirected before any Settings exists.
    TestEnv env;
    Settings settings;
};

TEST_F(SettingsTest, EmptyKeyGivesTheDefaults) {
    // Nothing has been written to the fresh key, so every field shows its built-in default, and
    // the data directory falls back to the temporary Windows directory.
    settings = load_settings(false);
    const Settings& s = settings;
    EXPECT_EQ(s.tournament_mode, 1);
    EXPECT_EQ(s.number_of_stars, 20);
    EXPECT_EQ(s.accuracy, 8);
    EXPECT_EQ(s.animation_speed, 100);
    EXPECT_EQ(s.orbits_per_constellation, 20);
    EXPECT_EQ(s.record_pause_seconds, 4);
    EXPECT_EQ(s.orbit_pause_seconds, 0.0);
    EXPECT_EQ(s.trail, 1);
    EXPECT_EQ(s.trail_points, 100);
    EXPECT_EQ(s.trail_fade_start, 70);
    EXPECT_EQ(s.trail_span, 200);
    EXPECT_EQ(s.trail_density, 50);
    EXPECT_EQ(s.name, "Unknown");
    EXPECT_EQ(s.initials, "");
    EXPECT_EQ(s.data_directory, env.windir());
    EXPECT_EQ(s.background_stars, 400);
    EXPECT_EQ(s.replay_kind, 0);
    // This is the step for accuracy 8, the same figure AccuracySetsTheTimeStep expects for 8;
    // half_step_squared is checked as step squared over 2.
    EXPECT_NEAR(s.step, 0.0027825594, 1e-9);
    EXPECT_DOUBLE_EQ(s.half_step_squared, s.step * s.step / 2);
}

TEST_F(SettingsTest, AllTimeRecordPathHasExactlyOneSeparator) {
    // A trailing slash or backslash on the stored directory is dropped before the file name is
    // joined, so all three spellings give the same path.
    for (const char* dir : {"/srv/zarvi", "/srv/zarvi/", "/srv/zarvi\\"}) {
        reg_set_string(kSettingsKey, "Data Directory", dir);
        settings = load_settings(false);
        EXPECT_EQ(settings.alltime_record_path, "/srv/zarvi/ZARVIWR.DAT") << dir;
    }
}

TEST_F(SettingsTest, EmptyDataDirectoryMeansTheWindowsDirectory) {
    // An empty string is present in the key, yet it is treated like a missing value.
    reg_set_string(kSettingsKey, "Data Directory", "");
    settings = load_settings(false);
    EXPECT_EQ(settings.data_directory, env.windir());
}

struct TrailCase {
    int32_t length;
    int32_t points, fade_start, span;
};

TEST_F(SettingsTest, TrailFiguresFollowTheLength) {
    // In the expected figures, points are half the length rounded down and the fade start is seven
    // tenths of the points, rounded down: 268 gives 134 and 93, since 93.8 rounds down. The span
    // never falls below 200 and grows in steps of 200; 267 and 268 sit on either side of its first
    // step.
    const TrailCase cases[] = {
        {1, 0, 0, 200}, {200, 100, 70, 200}, {267, 133, 93, 200}, {268, 134, 93, 400}, {800, 400, 280, 1200},
    };
    for (const TrailCase& c : cases) {
        reg_set_dword(kSettingsKey, "Trail Length", static_cast<DWORD>(c.length));
        settings = load_settings(false);
        EXPECT_EQ(settings.trail_points, c.points) << c.length;
        EXPECT_EQ(settings.trail_fade_start, c.fade_start) << c.length;
        EXPECT_EQ(settings.trail_span, c.span) << c.length;
    }
}

// Trail-only mode is forced off while the trail is off, but the stored flag is kept, so turning
// the trail back on restores it without rewriting Only Show a Trail.
TEST_F(SettingsTest, NoTrailMeansNoTrailOnlyMode) {
    reg_set_dword(kSettingsKey, "Trail", 0);
    reg_set_dword(kSettingsKey, "Only Show a Trail", 1);
    settings = load_settings(false);
    EXPECT_EQ(settings.only_show_a_trail, 0);
    reg_set_dword(kSettingsKey, "Trail", 1);
    settings = load_settings(false);
    EXPECT_EQ(settings.only_show_a_trail, 1);
}

TEST_F(SettingsTest, AccuracySetsTheTimeStep) {
    // The tolerance is relative, at 1e-8 of the expected step, so the small step at accuracy 10 is
    // checked as tightly as the large one at 1.
    const std::pair<int, double> cases[] = {{1, 0.1}, {10, 0.001}, {8, 0.0027825594}};
    for (auto [accuracy, step] : cases) {
        reg_set_dword(kSettingsKey, "Accuracy", accuracy);
        settings = load_settings(false);
        EXPECT_NEAR(settings.step, step, step * 1e-8) << accuracy;
    }
}

TEST_F(SettingsTest, PreviewTurnsTournamentOffAndUsesSixStars) {
    reg_set_dword(kSettingsKey, "Tournament Mode", 1);
    reg_set_dword(kSettingsKey, "Number of Stars", 25);
    reg_set_string(kSettingsKey, "Replay Num", "W3");
    settings = load_settings(false);
    double full_step = settings.step;
    // Set again because the full load just before consumed the replay request, as
    // ReplayRequestIsServedOnce shows.
    reg_set_string(kSettingsKey, "Replay Num", "W3");
    settings = load_settings(true);
    EXPECT_EQ(settings.tournament_mode, 0);
    EXPECT_EQ(settings.number_of_stars, 6);
    EXPECT_EQ(settings.background_stars, 100);
    // A quarter step makes half_step_squared a sixteenth: (s/4)^2/2 = s^2/2/16.
    EXPECT_DOUBLE_EQ(settings.step, full_step / 4);
    EXPECT_DOUBLE_EQ(settings.half_step_squared, full_step * full_step / 2 / 16);
    // A preview leaves the replay request for the real run.
    std::string num;
    EXPECT_TRUE(reg_get_string(kSettingsKey, "Replay Num", &num));
}

TEST_F(SettingsTest, ReplayRequestIsServedOnce) {
    reg_set_string(kSettingsKey, "Replay File", env.datadir() + "/ZAWR2612.DAT");
    reg_set_string(kSettingsKey, "Replay Num", "W12");
    reg_set_dword(kSettingsKey, "Replay Scale", 0);
    settings = load_settings(false);
    // The kind is the first character of Replay Num, kept as its character code, and the number is
    // taken from the digits after it.
    EXPECT_EQ(settings.replay_kind, 'W');
    EXPECT_EQ(settings.replay_number, 12);
    EXPECT_EQ(settings.replay_scale, 0);
    // No pixel file was written beside ZAWR2612.DAT, so the replay is marked as missing its
    // pixels; compare ReplayPixelFileFoundBesideTheRecordFile.
    EXPECT_EQ(settings.replay_pixels_missing, 1);
    std::string left;
    // The load deletes both request values, so the next load, with no new request, finds no
    // replay.
    EXPECT_FALSE(reg_get_string(kSettingsKey, "Replay File", &left));
    EXPECT_FALSE(reg_get_string(kSettingsKey, "Replay Num", &left));
    settings = load_settings(false);
    EXPECT_EQ(settings.replay_kind, 0);
}

TEST_F(SettingsTest, ReplayPixelFileFoundBesideTheRecordFile) {
    // Only the file's presence is tested here; it holds a single byte.
    write_file(env.datadir() + "/ZAWR2612.A05", "x");
    reg_set_string(kSettingsKey, "Replay File", env.datadir() + "/ZAWR2612.DAT");
    reg_set_string(kSettingsKey, "Replay Num", "W5");
    settings = load_settings(false);
    EXPECT_EQ(settings.replay_pixels_missing, 0);
}

// An empty number counts as no request, and unlike a served request it deletes neither value.
TEST_F(SettingsTest, EmptyReplayNumLeavesTheKeyUntouched) {
    reg_set_string(kSettingsKey, "Replay File", "somewhere");
    reg_set_string(kSettingsKey, "Replay Num", "");
    settings = load_settings(false);
    EXPECT_EQ(settings.replay_kind, 0);
    std::string file;
    EXPECT_TRUE(reg_get_string(kSettingsKey, "Replay File", &file));
    EXPECT_EQ(file, "somewhere");
}

TEST_F(SettingsTest, ReplayNumberTakesLeadingDigitsOnly) {
    // Digits are read only straight after the kind letter and stop at the first non-digit: "Wx7"
    // and a bare "W" give 0, and the leading zeros of "P0042" are ignored.
    const std::pair<const char*, int> cases[] = {{"P7x", 7}, {"Wx7", 0}, {"W", 0}, {"P0042", 42}};
    for (auto [text, number] : cases) {
        reg_set_string(kSettingsKey, "Replay Num", text);
        settings = load_settings(false);
        EXPECT_EQ(settings.replay_number, number) << text;
    }
}

// Each value has the right name but the wrong type or size, and load falls back to the default
// instead of converting. The cases are a 5-byte binary, the string "25", a DWORD where a double is
// read, and a 30-character name, which is replaced by "Unknown" rather than cut short.
TEST_F(SettingsTest, ValuesOfTheWrongSizeOrTypeFallBackToDefaults) {
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    reg_set_binary(kSettingsKey, "Accuracy", five, sizeof five);
    reg_set_string(kSettingsKey, "Number of Stars", "25");
    reg_set_dword(kSettingsKey, "Orbit Pause Seconds", 1);
    reg_set_string(kSettingsKey, "Name", "A name much longer than twenty");
    settings = load_settings(false);
    EXPECT_EQ(settings.accuracy, 8);
    EXPECT_EQ(settings.number_of_stars, 20);
    EXPECT_EQ(settings.orbit_pause_seconds, 0.0);
    EXPECT_EQ(settings.name, "Unknown");
}

// A DWORD setting is read only from a 4-byte DWORD value.
TEST_F(SettingsTest, DwordSettingsNeedFourByteDwordValues) {
    const uint8_t four[4] = {25, 0, 0, 0};
    const uint8_t two[2] = {25, 0};
    const struct {
        const char* what;
        const uint8_t* bytes;
        size_t size;
        int32_t stars;
    } cases[] = {{"4-byte binary", four, 4, 20}, {"2-byte binary", two, 2, 20}};
    for (const auto& c : cases) {
        reg_set_binary(kSettingsKey, "Number of Stars", c.bytes, c.size);
        settings = load_settings(false);
        EXPECT_EQ(settings.number_of_stars, c.stars) << c.what;
    }
    // The same 25, written as a true DWORD value, is the first one load accepts.
    reg_set_dword(kSettingsKey, "Number of Stars", 25);
    settings = load_settings(false);
    EXPECT_EQ(settings.number_of_stars, 25);
}

// Beyond the dialog's limits a value is used as it stands, unless it would
// break the arithmetic.
TEST_F(SettingsTest, ValuesBeyondTheDialogLimitsAreUsedAsTheyStand) {
    // Each case gives the registry value, a pointer to the field it loads into, and the expected
    // figure. Out-of-range values are kept, and only those that would break the step or a
    // remainder fall back.
    const struct {
        const char* name;
        DWORD value;
        int32_t Settings::*field;
        int32_t loaded;
    } cases[] = {
        {"Accuracy", 0, &Settings::accuracy, 0},
        {"Accuracy", 12, &Settings::accuracy, 12},
        {"Accuracy", static_cast<DWORD>(-100000), &Settings::accuracy, 8},  // a step beyond all numbers
        {"Accuracy", 0x80000000u, &Settings::accuracy, 8},
        {"Accuracy", 100000, &Settings::accuracy, 8},  // a step of 0: the comet would stand still
        {"Trail Density", static_cast<DWORD>(-50), &Settings::trail_density, -50},
        {"Trail Density", 0, &Settings::trail_density, 1},  // a remainder by 0
        {"Trail Density", 2000, &Settings::trail_density, 2000},
        {"Record Pause Seconds", static_cast<DWORD>(-3), &Settings::record_pause_seconds, -3},
        {"Animation Speed", static_cast<DWORD>(-7), &Settings::animation_speed, -7},
    };
    for (const auto& c : cases) {
        reg_set_dword(kSettingsKey, c.name, c.value);
        settings = load_settings(false);
        EXPECT_EQ(settings.*c.field, c.loaded) << c.name << " " << static_cast<int32_t>(c.value);
        // Deleted after each case, so it cannot carry into the next case with the same name or
        // into the accuracy-0 check below.
        reg_delete_value(kSettingsKey, c.name);
    }
    reg_set_dword(kSettingsKey, "Accuracy", 0);
    settings = load_settings(false);
    // Accuracy 0 is kept and gives a step larger than accuracy 1's 0.1.
    EXPECT_NEAR(settings.step, 0.16681, 1e-5);
    EXPECT_DOUBLE_EQ(settings.half_step_squared, settings.step * settings.step / 2);

    // Finite pauses, however large or negative, are kept; NaN and infinity are replaced by 0.0.
    const std::pair<double, double> pauses[] = {
        {100000.0, 100000.0}, {-2.5, -2.5}, {std::nan(""), 0.0}, {INFINITY, 0.0}};
    for (auto [stored, loaded] : pauses) {
        set_double("Orbit Pause Seconds", stored);
        settings = load_settings(false);
        EXPECT_EQ(settings.orbit_pause_seconds, loaded) << stored;
    }
}

// The longest trails still give figures, without overflowing.
TEST_F(SettingsTest, LongestTrailsKeepTheirFigures) {
    // At these lengths the span saturates at 2147483647, the int32_t maximum. Points and fade
    // start still follow the halving and seven tenths of the smaller cases, and a negative length
    // gives the same figures as length 1.
    const struct {
        int32_t length;
        int32_t points, fade_start, span;
    } cases[] = {
        {2000000000, 1000000000, 700000000, 2147483647},
        {2147483647, 1073741823, 751619276, 2147483647},
        {2000000, 1000000, 700000, 3000000},
        {-40, 0, 0, 200},
    };
    for (const auto& c : cases) {
        reg_set_dword(kSettingsKey, "Trail Length", static_cast<DWORD>(c.length));
        settings = load_settings(false);
        EXPECT_EQ(settings.trail_points, c.points) << c.length;
        EXPECT_EQ(settings.trail_fade_start, c.fade_start) << c.length;
        EXPECT_EQ(settings.trail_span, c.span) << c.length;
    }
}

TEST_F(SettingsTest, StarCountNeverExceedsTheConstellation) {
    // Unlike the out-of-range values that are kept as they stand, the star count is clamped: 1000
    // becomes kMaxStars and 0 becomes 1.
    reg_set_dword(kSettingsKey, "Number of Stars", 1000);
    settings = load_settings(false);
    EXPECT_EQ(settings.number_of_stars, kMaxStars);
    reg_set_dword(kSettingsKey, "Number of Stars", 0);
    settings = load_settings(false);
    EXPECT_EQ(settings.number_of_stars, 1);
}

TEST_F(SettingsTest, SaveWritesInItsOrderAndLoadReadsItBack) {
    settings = load_settings(false);
    settings.name = "Pat";
    settings.initials = "PT";
    settings.orbit_pause_seconds = 0.5;
    settings.number_of_stars = 17;
    ASSERT_TRUE(save_settings(settings));
    // The list must match exactly, so save writes none of the replay values, Trail Length, Trail
    // Density or Only Show a Trail that load reads.
    const std::vector<std::string> order = {
        "Tournament Mode", "Data Directory", "Number of Stars", "Accuracy", "Animation Speed",
        "Orbits Per Constellation", "Record Pause Seconds", "Fuzzy Orbits", "Sound", "Trail", "AutoRate",
        "Tube Orbits", "Orbit Pause Seconds", "Name", "Initials", "Stop WR", "Stop Orbits"};
    EXPECT_EQ(reg_value_names(kSettingsKey), order);
    settings = load_settings(false);
    EXPECT_EQ(settings.name, "Pat");
    EXPECT_EQ(settings.initials, "PT");
    EXPECT_EQ(settings.orbit_pause_seconds, 0.5);
    EXPECT_EQ(settings.number_of_stars, 17);
}

TEST_F(SettingsTest, ReadHelpersUseDefaultsForMissingValues) {
    // With no such value present, each helper returns the default passed in.
    EXPECT_EQ(read_setting_dword(nullptr, "Nothing", -5), -5);
    EXPECT_EQ(read_setting_double(nullptr, "Nothing", 2.5), 2.5);
    EXPECT_EQ(read_setting_string(nullptr, 10, "Nothing", "dflt"), "dflt");
    set_double("Scale", 1.25);
    EXPECT_EQ(read_setting_double(nullptr, "Scale", 0), 1.25);
    // write_setting_dword writes to the same key that the read helpers read.
    write_setting_dword("Zarvi Running", 1);
    EXPECT_EQ(read_setting_dword(nullptr, "Zarvi Running", 0), 1);
}

}  // namespace
