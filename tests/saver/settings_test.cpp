#include "platform/paths.h"
#include "platform/registry.h"
#include "saver/settings.h"
#include "support/test_env.h"

#include <cstring>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Stores the double's eight raw bytes as a binary value, the form read_setting_double reads
    // back, as the 1.25 round trip below shows; memcpy copies the object representation in host
    // byte order without breaking aliasing rules.
    void set_double(const char* name, double v) {
        uint8_t b[8];
        std::memcpy(b, &v, 8);
        reg_set_binary(kSettingsKey, name, b, 8);
    }
    TestEnv env;
};

// No value has been written to the key, so every field must come from the built-in default.
TEST_F(SettingsTest, EmptyKeyGivesTheDefaults) {
    load_settings(false);
    const Settings& s = g_settings;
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
    // A missing Data Directory falls back to the environment's Windows directory; an empty one
    // does the same (see the test further down).
    EXPECT_EQ(s.data_directory, env.windir());
    EXPECT_EQ(s.background_stars, 400);
    EXPECT_EQ(s.replay_kind, 0);
    // Accuracy 8 gives this step, and half_step_squared is always derived from it as step² / 2.
    EXPECT_NEAR(s.step, 0.0027825594, 1e-9);
    EXPECT_DOUBLE_EQ(s.half_step_squared, s.step * s.step / 2);
}

// The directory is written without a separator, with "/" and with "\\"; each must give a single
// "/" before ZARVIWR.DAT, so a trailing separator of either kind is never doubled.
TEST_F(SettingsTest, AllTimeRecordPathHasExactlyOneSeparator) {
    for (const char* dir : {"/srv/zarvi", "/srv/zarvi/", "/srv/zarvi\\"}) {
        reg_set_string(kSettingsKey, "Data Directory", dir);
        load_settings(false);
        EXPECT_EQ(g_settings.alltime_record_path, "/srv/zarvi/ZARVIWR.DAT") << dir;
    }
}

TEST_F(SettingsTest, EmptyDataDirectoryMeansTheWindowsDirectory) {
    reg_set_string(kSettingsKey, "Data Directory", "");
    load_settings(false);
    EXPECT_EQ(g_settings.data_directory, env.windir());
}

struct TrailCase {
    int32_t length;
    int32_t points, fade_start, span;
};

// The cases show points as half the length rounded down (267 → 133) and fade start as 70% of
// points rounded down (133 → 93.1 → 93); span stays 200 up to length 267, jumps to 400 at 268 and
// is 1200 at 800.
TEST_F(SettingsTest, TrailFiguresFollowTheLength) {
    const TrailCase cases[] = {
        {1, 0, 0, 200}, {200, 100, 70, 200}, {267, 133, 93, 200}, {268, 134, 93, 400}, {800, 400, 280, 1200},
    };
    for (const TrailCase& c : cases) {
        reg_set_dword(kSettingsKey, "Trail Length", static_cast<DWORD>(c.length));
        load_settings(false);
        EXPECT_EQ(g_settings.trail_points, c.points) << c.length;
        EXPECT_EQ(g_settings.trail_fade_start, c.fade_start) << c.length;
        EXPECT_EQ(g_settings.trail_span, c.span) << c.length;
    }
}

// Only Show a Trail is forced to 0 while Trail is 0, even though the key holds 1; once Trail is 1
// the stored value is kept.
TEST_F(SettingsTest, NoTrailMeansNoTrailOnlyMode) {
    reg_set_dword(kSettingsKey, "Trail", 0);
    reg_set_dword(kSettingsKey, "Only Show a Trail", 1);
    load_settings(false);
    EXPECT_EQ(g_settings.only_show_a_trail, 0);
    reg_set_dword(kSettingsKey, "Trail", 1);
    load_settings(false);
    EXPECT_EQ(g_settings.only_show_a_trail, 1);
}

// The three cases fit step = 0.1 × 10^(−2(accuracy − 1)/9): accuracy 1 gives 0.1, 10 gives 0.001,
// and 8 gives 10^−2.556 ≈ 0.0027826.
TEST_F(SettingsTest, AccuracySetsTheTimeStep) {
    const std::pair<int, double> cases[] = {{1, 0.1}, {10, 0.001}, {8, 0.0027825594}};
    for (auto [accuracy, step] : cases) {
        reg_set_dword(kSettingsKey, "Accuracy", accuracy);
        load_settings(false);
        // The tolerance is scaled by the expected step, so it is a relative error of 1e-8 whatever
        // the step's size.
        EXPECT_NEAR(g_settings.step, step, step * 1e-8) << accuracy;
    }
}

// A preview switches tournament mode off, flies 6 stars with 100 background stars and quarters the
// step, so half_step_squared drops by 16.
TEST_F(SettingsTest, PreviewTurnsTournamentOffAndUsesSixStars) {
    reg_set_dword(kSettingsKey, "Tournament Mode", 1);
    reg_set_dword(kSettingsKey, "Number of Stars", 25);
    reg_set_string(kSettingsKey, "Replay Num", "W3");
    load_settings(false);
    double full_step = g_settings.step;
    // The full load above consumed the replay request, so it is written again before the preview
    // load.
    reg_set_string(kSettingsKey, "Replay Num", "W3");
    load_settings(true);
    EXPECT_EQ(g_settings.tournament_mode, 0);
    EXPECT_EQ(g_settings.number_of_stars, 6);
    EXPECT_EQ(g_settings.background_stars, 100);
    EXPECT_DOUBLE_EQ(g_settings.step, full_step / 4);
    EXPECT_DOUBLE_EQ(g_settings.half_step_squared, full_step * full_step / 2 / 16);
    // A preview leaves the replay request for the real run.
    std::string num;
    EXPECT_TRUE(reg_get_string(kSettingsKey, "Replay Num", &num));
}

// A full load turns the request into replay_kind 'W' and number 12 and then deletes both registry
// values, so a second load finds no request. No pixel file exists beside the record file, so
// replay_pixels_missing is 1.
TEST_F(SettingsTest, ReplayRequestIsServedOnce) {
    reg_set_string(kSettingsKey, "Replay File", env.datadir() + "/ZAWR2612.DAT");
    reg_set_string(kSettingsKey, "Replay Num", "W12");
    reg_set_dword(kSettingsKey, "Replay Scale", 0);
    load_settings(false);
    EXPECT_EQ(g_settings.replay_kind, 'W');
    EXPECT_EQ(g_settings.replay_number, 12);
    EXPECT_EQ(g_settings.replay_scale, 0);
    EXPECT_EQ(g_settings.replay_pixels_missing, 1);
    std::string left;
    EXPECT_FALSE(reg_get_string(kSettingsKey, "Replay File", &left));
    EXPECT_FALSE(reg_get_string(kSettingsKey, "Replay Num", &left));
    load_settings(false);
    EXPECT_EQ(g_settings.replay_kind, 0);
}

// For replay number 5 the file with the record file's stem and extension A05 counts as the pixel
// file.
TEST_F(SettingsTest, ReplayPixelFileFoundBesideTheRecordFile) {
    write_file(env.datadir() + "/ZAWR2612.A05", "x");
    reg_set_string(kSettingsKey, "Replay File", env.datadir() + "/ZAWR2612.DAT");
    reg_set_string(kSettingsKey, "Replay Num", "W5");
    load_settings(false);
    EXPECT_EQ(g_settings.replay_pixels_missing, 0);
}

// An empty Replay Num is no request, so nothing is served and Replay File is not removed.
TEST_F(SettingsTest, EmptyReplayNumLeavesTheKeyUntouched) {
    reg_set_string(kSettingsKey, "Replay File", "somewhere");
    reg_set_string(kSettingsKey, "Replay Num", "");
    load_settings(false);
    EXPECT_EQ(g_settings.replay_kind, 0);
    std::string file;
    EXPECT_TRUE(reg_get_string(kSettingsKey, "Replay File", &file));
    EXPECT_EQ(file, "somewhere");
}

// The number is read from the second character on and stops at the first non-digit: "P7x" gives 7,
// "Wx7" and "W" give 0, and leading zeros are dropped.
TEST_F(SettingsTest, ReplayNumberTakesLeadingDigitsOnly) {
    const std::pair<const char*, int> cases[] = {{"P7x", 7}, {"Wx7", 0}, {"W", 0}, {"P0042", 42}};
    for (auto [text, number] : cases) {
        reg_set_string(kSettingsKey, "Replay Num", text);
        load_settings(false);
        EXPECT_EQ(g_settings.replay_number, number) << text;
    }
}

// A binary of five bytes where a dword is expected, a string for a dword, a dword for a double,
// and a name over its length limit are each ignored in favour of the default.
TEST_F(SettingsTest, ValuesOfTheWrongSizeOrTypeFallBackToDefaults) {
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    reg_set_binary(kSettingsKey, "Accuracy", five, sizeof five);
    reg_set_string(kSettingsKey, "Number of Stars", "25");
    reg_set_dword(kSettingsKey, "Orbit Pause Seconds", 1);
    reg_set_string(kSettingsKey, "Name", "A name much longer than twenty");
    load_settings(false);
    EXPECT_EQ(g_settings.accuracy, 8);
    EXPECT_EQ(g_settings.number_of_stars, 20);
    EXPECT_EQ(g_settings.orbit_pause_seconds, 0.0);
    EXPECT_EQ(g_settings.name, "Unknown");
}

// The star count is clamped to the range 1 to kMaxStars.
TEST_F(SettingsTest, StarCountNeverExceedsTheConstellation) {
    reg_set_dword(kSettingsKey, "Number of Stars", 1000);
    load_settings(false);
    EXPECT_EQ(g_settings.number_of_stars, kMaxStars);
    reg_set_dword(kSettingsKey, "Number of Stars", 0);
    load_settings(false);
    EXPECT_EQ(g_settings.number_of_stars, 1);
}

// The expected names are the order in which reg_value_names reports the values after one save to a
// key that held none, so save_settings writes exactly these seventeen values and in this order.
TEST_F(SettingsTest, SaveWritesInItsOrderAndLoadReadsItBack) {
    load_settings(false);
    g_settings.name = "Pat";
    g_settings.initials = "PT";
    g_settings.orbit_pause_seconds = 0.5;
    g_settings.number_of_stars = 17;
    ASSERT_TRUE(save_settings());
    const std::vector<std::string> order = {
        "Tournament Mode", "Data Directory", "Number of Stars", "Accuracy", "Animation Speed",
        "Orbits Per Constellation", "Record Pause Seconds", "Fuzzy Orbits", "Sound", "Trail", "AutoRate",
        "Tube Orbits", "Orbit Pause Seconds", "Name", "Initials", "Stop WR", "Stop Orbits"};
    EXPECT_EQ(reg_value_names(kSettingsKey), order);
    load_settings(false);
    EXPECT_EQ(g_settings.name, "Pat");
    EXPECT_EQ(g_settings.initials, "PT");
    EXPECT_EQ(g_settings.orbit_pause_seconds, 0.5);
    EXPECT_EQ(g_settings.number_of_stars, 17);
}

// A null first argument is accepted; a missing value returns the caller's default unchanged,
// including negative ones.
TEST_F(SettingsTest, ReadHelpersUseDefaultsForMissingValues) {
    EXPECT_EQ(read_setting_dword(nullptr, "Nothing", -5), -5);
    EXPECT_EQ(read_setting_double(nullptr, "Nothing", 2.5), 2.5);
    EXPECT_EQ(read_setting_string(nullptr, 10, "Nothing", "dflt"), "dflt");
    set_double("Scale", 1.25);
    EXPECT_EQ(read_setting_double(nullptr, "Scale", 0), 1.25);
    write_setting_dword("Zarvi Running", 1);
    EXPECT_EQ(read_setting_dword(nullptr, "Zarvi Running", 0), 1);
}

}  // namespace
