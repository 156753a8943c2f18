/*
 * Drives the saver through its window procedure, as the host runs it, and checks the results. It
 * covers the last launch file, the stop rules, the succession of orbits and constellations, the
 * random and search start states, and the counting of tournament launches. OrbitTest writes
 * settings to the registry before start_saver creates the window, because the saver reads them
 * when it starts. Tests then pump messages, advance the test clock or call end_orbit,
 * step_animation and Launch directly. Looping tests destroy the window, reset the records state
 * and remove files after each case so the next case starts afresh.
 */
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/shared_access.h"
#include "records/statistics.h"
#include "records/user_table.h"
#include "records/users.h"
#include "saver/app/orbit.h"

#include "flight_fixture.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "records/le_bytes.h"
#include "saver/sim/last_launch.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The saver in a window of its own, as the host runs it.
class OrbitTest : public PlatformTest, public SaverParts {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_for_test();
        // A full run, not a preview. The preview test sets this to 1 and restores it.
        fChildPreview = 0;
        set_dword("Animation Speed", 0);  // no change-over animations
    }
    void TearDown() override {
        // Looping tests may already have destroyed the window.
        if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        reset_records_for_test();
        PlatformTest::TearDown();
    }

    void set_dword(const char* name, DWORD value) { reg_set_dword(kSettingsKey, name, value); }
    void place_stars(std::initializer_list<TestStar> stars) { ::place_stars(sim.constellation, stars); }

    // The user's record in the month's file, as earlier launches left it.
    // The organiser's way: the quota word in the file, as RosterKeeper sets it.
    void set_quota(int32_t counter) {
        // Writing the record first makes sure the user's entry exists in the month's file.
        g_user.quota_used_up = false;
        ASSERT_TRUE(update_user_record());
        const std::string& path = run_paths().monthly_record;
        UserTableEntry entry;
        {
            SharedFile file = shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                          Disposition::OpenExisting);
            ASSERT_TRUE(find_user_record(file, g_records_config.user_name, &entry));
        }
        // The quota word is rewritten in place at the entry's offset. g_user is set to match so
        // memory and the file agree.
        uint8_t word[4];
        put_i32(word, encode_quota_word(counter, false));
        ASSERT_TRUE(update_in_place(path, entry.offset + kUserQuotaWord, word, sizeof word));
        g_user.quota_counter = counter;
    }
    void set_double(const char* name, double value) {
        uint8_t bytes[8];
        std::memcpy(bytes, &value, sizeof bytes);  // the test host is little-endian, as the file format
        reg_set_binary(kSettingsKey, name, bytes, sizeof bytes);
    }

    // Creates the saver and lets it paint its first scene (first launch).
    void start_saver() {
        WindowDesc d;
        d.proc = ScreenSaverProc;
        d.user_data = &saver;
        d.mode = WindowMode::Windowed;
        d.width = 800;
        d.height = 600;
        hwnd = CreateWindowFromDesc(d);
        ASSERT_NE(hwnd, nullptr);
        pump();
    }

    void pump() {
        MSG m;
        while (GetMessageUntil(&m, clock_monotonic_ms()) == 1) DispatchMessage(&m);
    }

    std::string last_launch_path() { return env->windir() + "/ZALAUNCH.DAT"; }

    std::vector<StarRecord> stars() {
        // A copy of the live stars, compared before and after end_orbit to detect a constellation
        // change.
        return std::vector<StarRecord>(sim.constellation.stars, sim.constellation.stars + sim.constellation.count);
    }

    HWND hwnd = nullptr;
};

bool same_stars(const std::vector<StarRecord>& a, const std::vector<StarRecord>& b) {
    // Only position and mass are compared, since every other star value is derived from them.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].mass != b[i].mass) return false;
    }
    return true;
}

bool same_start(const CometBlock& a, const CometBlock& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.vx0 == b.vx0 && a.vy0 == b.vy0 && a.launch_star == b.launch_star;
}

// A launch file of 18 stars on a diagonal, launched from star 3.
LastLaunch interrupted_launch() {
    LastLaunch l;
    // The masses are 100..117, and star 3 sits at (190, 140), about 3.3 and 3.5 pixels from the
    // comet's start.
    for (int i = 0; i < 18; ++i) set_star(&l.block.stars[i], 100 + 30 * i, 80 + 20 * i, 100 + i);
    l.block.star_count = 18;
    // The colour packs red + 256 green + 65536 blue, which gives RGB(10, 20, 255).
    l.block.comet_colour = 10 + 256.0 * 20 + 65536.0 * 255;
    l.comet.x0 = 193.25;
    l.comet.y0 = 143.5;
    l.comet.vx0 = 4.125;
    l.comet.vy0 = 3.75;
    l.comet.launch_star = 3;
    return l;
}

void write_launch_file(const std::string& path, const LastLaunch& launch, size_t size = kLastLaunchFileSize) {
    uint8_t bytes[kLastLaunchFileSize];
    encode_last_launch(launch, bytes);
    // The whole record is encoded, but only size bytes are written. A smaller size makes a
    // truncated file.
    ASSERT_TRUE(write_file(path, std::string(reinterpret_cast<char*>(bytes), size)));
}

// ---- The last launch file ----

TEST_F(OrbitTest, LastLaunchFileHoldsTheTournamentOrbitInFlight) {
    start_saver();
    ASSERT_EQ(sim.state, Flying);
    std::string bytes = read_file(last_launch_path());
    ASSERT_EQ(bytes.size(), kLastLaunchFileSize);
    LastLaunch stored = decode_last_launch(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_TRUE(same_start(stored.comet, sim.launch.comet_block));
    EXPECT_EQ(stored.block.star_count, sim.constellation.count);
    EXPECT_EQ(stored.block.comet_colour, sim.comet.red + 256.0 * sim.comet.green + 65536.0 * sim.comet.blue);
    for (int i = 0; i < sim.constellation.count; ++i) EXPECT_EQ(stored.block.stars[i].x, sim.constellation.stars[i].x);

    // After the end the file again holds the start of the launch that followed.
    end_orbit(saver, kEndEscaped);  // deleted at the end, written again by the next launch
    bytes = read_file(last_launch_path());
    ASSERT_EQ(bytes.size(), kLastLaunchFileSize);
    stored = decode_last_launch(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_TRUE(same_start(stored.comet, sim.launch.comet_block));
}

// The file is read by other builds of the saver: every field at its byte.
TEST_F(OrbitTest, LastLaunchFileKeepsItsFieldsAtTheirOffsets) {
    start_saver();
    ASSERT_EQ(sim.state, Flying);
    const std::string file = read_file(last_launch_path());
    // Star records of 14 bytes begin at offset 0, and the colour comes at 490. That leaves room
    // for 35 stars, so the 36-star file in the rejection cases cannot fit.
    ASSERT_EQ(file.size(), 594u);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
    const Comet& c = sim.comet;
    const CometBlock& start = sim.launch.comet_block;
    EXPECT_EQ(get_f64(p + 490), c.red + 256.0 * c.green + 65536.0 * c.blue);
    EXPECT_EQ(get_u16(p + 512), sim.constellation.count);
    EXPECT_EQ(get_f64(p + 560), start.x0);
    EXPECT_EQ(get_f64(p + 568), start.y0);
    EXPECT_EQ(get_f64(p + 576), start.vx0);
    EXPECT_EQ(get_f64(p + 584), start.vy0);
    EXPECT_EQ(get_u16(p + 592), sim.launch.launch_star);
    for (int i : {0, sim.constellation.count - 1}) {  // star i at 14 i: mass, x, y, size class
        const StarRecord& star = sim.constellation.stars[i];
        EXPECT_EQ(get_f64(p + 14 * i), star.mass);
        EXPECT_EQ(get_i16(p + 14 * i + 8), star.x);
        EXPECT_EQ(get_i16(p + 14 * i + 10), star.y);
        EXPECT_EQ(get_u16(p + 14 * i + 12), star.size_class);
    }
}

TEST_F(OrbitTest, NoLastLaunchFileOutsideTournamentMode) {
    set_dword("Tournament Mode", 0);
    start_saver();
    EXPECT_EQ(sim.state, Flying);
    EXPECT_FALSE(std::filesystem::exists(last_launch_path()));
}

TEST_F(OrbitTest, ResumeRestoresTheInterruptedOrbitAndCountsItOnce) {
    const LastLaunch launch = interrupted_launch();
    write_launch_file(last_launch_path(), launch);
    start_saver();
    EXPECT_EQ(sim.state, Flying);
    // The restored orbit is marked as resumed. The quota counter stays at 0 because a resumed
    // launch is not counted again.
    EXPECT_EQ(sim.launch.resumed, 1);
    ASSERT_EQ(sim.constellation.count, 18);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(sim.constellation.stars[i].y, launch.block.stars[i].y);
    EXPECT_TRUE(same_start(sim.launch.comet_block, launch.comet));
    EXPECT_EQ(sim.launch.launch_star, 3);
    EXPECT_EQ(sim.comet.x, launch.comet.x0);
    EXPECT_EQ(sim.comet.vy, launch.comet.vy0);
    EXPECT_EQ(sim.comet.colour, RGB(10, 20, 255));
    EXPECT_EQ(g_user.quota_counter, 0);  // counted when it was first launched
    EXPECT_TRUE(std::filesystem::exists(last_launch_path()));

    // End code 3 is a crash on star 3, since a crash's end code is the index of the star hit. The
    // orbit after a resumed one builds a fresh constellation and counts its launch.
    end_orbit(saver, 3);  // a new constellation follows, of the configured size
    EXPECT_EQ(sim.launch.resumed, 0);
    EXPECT_EQ(sim.constellation.count, 20);
    EXPECT_EQ(sim.settings.number_of_stars, 20);
    EXPECT_EQ(g_user.quota_counter, 1);
    EXPECT_EQ(sim.state, Flying);
}

TEST_F(OrbitTest, UnusableLaunchFilesAreNotResumed) {
    struct Case {
        const char* what;
        size_t size;
        uint16_t star_count;
        double x0;
    } cases[] = {
        {"short", 593, 18, 193.25},
        {"too many stars", kLastLaunchFileSize, 36, 193.25},
        {"start not a number", kLastLaunchFileSize, 18, std::nan("")},
    };
    // A file that is too short, names too many stars or holds a start that is not a number is
    // ignored. Each of these cases gets a fresh 20-star constellation instead.
    for (const Case& c : cases) {
        LastLaunch launch = interrupted_launch();
        launch.block.star_count = c.star_count;
        launch.comet.x0 = c.x0;
        write_launch_file(last_launch_path(), launch, c.size);
        start_saver();
        EXPECT_EQ(sim.launch.resumed, 0) << c.what;
        EXPECT_EQ(sim.constellation.count, 20) << c.what;
        EXPECT_EQ(sim.state, Flying) << c.what;
        DestroyWindow(hwnd);
        reset_records_for_test();
        std::filesystem::remove(last_launch_path());
    }
}

// ---- Stop rules ----

TEST_F(OrbitTest, StopOrbitsHoldsTheSaverOnceTheOrbitsLeftFallToIt) {
    struct Case {
        int32_t counter_before;
        bool stops;
    } cases[] = {{59899, true}, {59898, false}};
    for (const Case& c : cases) {
        set_dword("Stop Orbits", 100);
        start_saver();
        ASSERT_EQ(sim.state, Flying);
        set_quota(c.counter_before);
        end_orbit(saver, kEndEscaped);
        // The 7 only marks that the read really stored a value.
        DWORD stop = 7;
        ASSERT_TRUE(reg_get_dword(kSettingsKey, "Stop Orbits", &stop));
        // Counters of 59899 and 59898 lie on either side of the limit. After a stop, Stop Orbits
        // is cleared in both the registry and the settings, so it fires once.
        if (c.stops) {
            EXPECT_EQ(sim.state, Held);
            EXPECT_EQ(saver.stop_notice, "Stopped at 100 orbits left");
            EXPECT_EQ(stop, 0u);
            EXPECT_EQ(sim.settings.stop_orbits, 0);
        } else {
            EXPECT_EQ(sim.state, Flying);
            EXPECT_EQ(stop, 100u);
        }
        DestroyWindow(hwnd);
        std::filesystem::remove(run_paths().monthly_record);
        reset_records_for_test();
    }
}

TEST_F(OrbitTest, AFullRepaintAfterAStopKeepsTheSaverHeld) {
    set_dword("Stop Orbits", 100);
    start_saver();
    set_quota(59899);
    end_orbit(saver, kEndEscaped);
    ASSERT_EQ(sim.state, Held);
    // A full repaint must not restart an orbit that a stop rule holds.
    InvalidateRect(hwnd, nullptr, 1);
    pump();
    EXPECT_EQ(sim.state, Held);
}

TEST_F(OrbitTest, AnOrbitCrossingMidnightAtMonthEndFinishesAndTheNextStops) {
    clock_set_local(2026, 12, 31, 23, 59, 0);
    start_saver();
    ASSERT_EQ(sim.state, Flying);
    clock_set_local(2027, 1, 1, 0, 0, 30);
    step_animation(saver);
    // The tick after midnight may end the orbit by itself. Otherwise it is ended here, so the
    // month's end is checked at the next launch.
    if (sim.state == Flying) end_orbit(saver, kEndEscaped);
    // In an empty month the orbit set records: their pause ends first.
    if (saver.stop_notice.empty() && saver.pause_timer) {
        clock_advance_ms(4000);  // "Record Pause Seconds" 4
        pump();
    }
    EXPECT_EQ(sim.state, Held);
    EXPECT_EQ(saver.stop_notice, "Stopped at the end of the month");
}

TEST_F(OrbitTest, AMissingDataDirectoryStopsTheAnimationForGood) {
    std::string data = env->root() + "/shared";
    std::filesystem::create_directories(data);
    reg_set_string(kSettingsKey, "Data Directory", data);
    start_saver();
    std::filesystem::remove_all(data);
    // Removing the data directory after start makes the next launch's record update fail. The
    // saver then holds with its animation timer killed.
    end_orbit(saver, kEndEscaped);
    EXPECT_EQ(sim.state, Held);
    EXPECT_EQ(saver.animation_timer, 0u);
}

// ---- Succession ----

TEST_F(OrbitTest, OrbitsPerConstellationSetsWhenTheStarsChange) {
    struct Case {
        DWORD per_constellation;
        int changes_in_six_orbits;
    } cases[] = {{0, 0}, {1, 6}, {3, 2}};
    for (const Case& c : cases) {
        set_dword("Orbits Per Constellation", c.per_constellation);
        start_saver();
        int changes = 0;
        for (int orbit = 0; orbit < 6; ++orbit) {
            std::vector<StarRecord> before = stars();
            end_orbit(saver, kEndEscaped);
            if (!same_stars(before, stars())) ++changes;
        }
        EXPECT_EQ(changes, c.changes_in_six_orbits) << "per constellation " << c.per_constellation;
        DestroyWindow(hwnd);
        reset_records_for_test();
    }
}

TEST_F(OrbitTest, AnEscapeRelaunchesFromAnotherNormalStarWhenThereIsOne) {
    set_dword("Tournament Mode", 0);
    start_saver();
    struct Case {
        const char* what;
        std::initializer_list<TestStar> stars;
        int32_t next;
    } cases[] = {
        {"a single star", {{400, 300, 150}}, 0},
        {"the other is heavy", {{400, 300, 150}, {200, 200, 4000}}, 0},
        {"only the third qualifies", {{400, 300, 150}, {200, 200, -150}, {600, 200, 120}}, 2},
    };
    for (const Case& c : cases) {
        place_stars(c.stars);
        sim.launch.launch_star = 0;
        end_orbit(saver, kEndEscaped);
        EXPECT_EQ(sim.launch.launch_star, c.next) << c.what;
        EXPECT_EQ(sim.launch.comet_block.launch_star, c.next) << c.what;
    }
}

TEST_F(OrbitTest, ACrashStartsTheNextOrbitFromTheStarHit) {
    set_dword("Tournament Mode", 0);
    start_saver();
    place_stars({{400, 300, 150}, {200, 200, 120}, {600, 400, 4000}});
    sim.launch.launch_star = 0;
    // A crash code names the star hit, and a qualifying star becomes the next launch star.
    end_orbit(saver, 1);
    EXPECT_EQ(sim.launch.launch_star, 1);
    end_orbit(saver, 2);  // heavy: never a launch star
    EXPECT_NE(sim.launch.launch_star, 2);
}

TEST_F(OrbitTest, OrbitPauseHoldsForItsSecondsThenGoesOn) {
    struct Case {
        double seconds;
        bool pauses;
    } cases[] = {{0.5, true}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        set_double("Orbit Pause Seconds", c.seconds);
        start_saver();
        const CometBlock first = sim.launch.comet_block;
        end_orbit(saver, kEndEscaped);
        if (c.pauses) {
            EXPECT_EQ(sim.state, Held);
            EXPECT_TRUE(same_start(sim.launch.comet_block, first));
            // At 499 ms the 0.5-second pause still holds and the start is unchanged. At 500 ms it
            // relaunches with a new start. A zero or negative pause relaunches at once.
            clock_advance_ms(499);
            pump();
            EXPECT_EQ(sim.state, Held);
            clock_advance_ms(1);
            pump();
        }
        EXPECT_EQ(sim.state, Flying) << c.seconds;
        EXPECT_FALSE(same_start(sim.launch.comet_block, first)) << c.seconds;
        DestroyWindow(hwnd);
        reset_records_for_test();
    }
}

TEST_F(OrbitTest, RecordPauseAppliesOnlyWhenNothingHoldsTheSaverYet) {
    start_saver();
    begin_record_pause(saver);
    EXPECT_EQ(sim.state, Held);
    EXPECT_NE(saver.pause_timer, 0u);
    clock_advance_ms(4000);  // "Record Pause Seconds" 4
    pump();
    EXPECT_EQ(sim.state, Flying);

    // With the saver already held and no timer running, begin_record_pause starts no timer of its
    // own.
    sim.state = Held;  // held by the orbit pause, which applies alone
    saver.pause_timer = 0;
    begin_record_pause(saver);
    EXPECT_EQ(saver.pause_timer, 0u);
}

TEST_F(OrbitTest, AutoRateWaitsWhileFewerOrbitsAreLeftThanTheBudget) {
    set_dword("AutoRate", 1);
    start_saver();
    // Monday 14 December, 10:00: 35434 orbits should still be left.
    EXPECT_EQ(weekday_budget(), 35434);
    set_quota(30000);
    const CometBlock before = sim.launch.comet_block;
    end_orbit(saver, kEndEscaped);
    EXPECT_EQ(sim.state, Held);
    // While held for pacing, the saver tries again every 3 seconds and stays held as long as too
    // few orbits remain.
    clock_advance_ms(3000);
    pump();
    EXPECT_EQ(sim.state, Held);  // tried again, still too fast
    EXPECT_TRUE(same_start(sim.launch.comet_block, before));
    g_user.extended = true;  // the organiser's extension, as the last launch read it
    clock_advance_ms(3000);
    pump();
    EXPECT_EQ(sim.state, Flying);
    EXPECT_FALSE(same_start(sim.launch.comet_block, before));
}

TEST_F(OrbitTest, AutoRatePacesOnlyAnAllowanceThatIsLimitedAndNotUsedUp) {
    struct Case {
        const char* what;
        int32_t counter;
        bool extended;
        bool auto_rate;
        SaverState after_orbit;
    } cases[] = {
        {"fewer left than the budget", 30000, false, true, Held},  // 35434 on Monday 14 December, 10:00
        {"more left than the budget", 24000, false, true, Flying},
        {"extended", 30000, true, true, Flying},
        {"used up", kMonthlyQuota, false, true, Flying},  // nothing left to pace
        {"off", 30000, false, false, Flying},
    };
    // Pacing applies only with AutoRate on, no extension and some orbits still left. It holds only
    // when the orbits left are fewer than the budget.
    for (const Case& c : cases) {
        set_dword("AutoRate", c.auto_rate ? 1 : 0);
        start_saver();
        set_quota(c.counter);
        g_user.extended = c.extended;
        end_orbit(saver, kEndEscaped);
        EXPECT_EQ(sim.state, c.after_orbit) << c.what;
        DestroyWindow(hwnd);
        std::filesystem::remove(run_paths().monthly_record);
        reset_records_for_test();
    }
}

TEST(WeekdayBudgetTest, SpreadsTheMonthsOrbitsOverItsWeekdays) {
    struct Case {
        int month, day, day_of_week, seconds;
        int32_t budget;
    } cases[] = {
        {12, 31, 4, 86340, 1},     // the last minute of the month
        {12, 1, 2, 43200, 58694},  // noon on the first
        {12, 5, 6, 0, 52173},      // a Saturday counts its fraction too
        {2, 28, 0, 0, 2999},       // February has 28 days
    };
    // The arguments are month, day, day of week and seconds into the day. The last case checks a
    // February of 28 days.
    for (const Case& c : cases) {
        EXPECT_EQ(weekday_budget_at(c.month, c.day, c.day_of_week, c.seconds), c.budget)
            << c.month << "/" << c.day;
    }
}

// ---- Start states ----

TEST_F(OrbitTest, RandomStartsLeaveTheStarDiagonallyInTheCometsColours) {
    set_dword("Tournament Mode", 0);
    start_saver();
    place_stars({{400, 300, 150}});  // size class 2
    // Size class 2 gives an offset of at least 2 * 2 / 5 + 2.5 = 3.3 and a speed of at least 2 / 5
    // + 3.5 = 3.9. The spans are 2 pixels and 3 speed units above those.
    const double d = 2 * 2 / 5.0 + 2.5, c = 2 / 5.0 + 3.5;
    for (int i = 0; i < 40; ++i) {
        Launch(saver, 0);
        const CometBlock& s = sim.launch.comet_block;
        const double ox = s.x0 - 400, oy = s.y0 - 300;
        EXPECT_GE(std::fabs(ox), d);
        EXPECT_LT(std::fabs(ox), d + 2);
        EXPECT_GE(std::fabs(oy), d);
        EXPECT_LT(std::fabs(oy), d + 2);
        EXPECT_GT(s.vx0 * ox, 0);  // moving away
        EXPECT_GT(s.vy0 * oy, 0);
        EXPECT_GE(std::fabs(s.vx0), c);
        EXPECT_LT(std::fabs(s.vx0), c + 3);
        const Comet& k = sim.comet;
        const bool one_full = k.red == 255 || k.green == 255 || k.blue == 255;
        EXPECT_TRUE(one_full);
        // When blue is the only full channel, red and green are drawn from 50 to 255, so they are
        // never darker than 50.
        if (k.blue == 255 && k.red != 255 && k.green != 255) {
            EXPECT_GE(k.red, 50);
            EXPECT_GE(k.green, 50);
        }
        EXPECT_EQ(k.last_px, kNoPixel);
        EXPECT_EQ(k.near_pass_count, -1);
    }
}

// Replays and pinned runs depend on the order of the random draws: both
// signs, the two offsets, the two speeds, then the colour.
TEST_F(OrbitTest, RandomStartDrawsItsNumbersInAFixedOrder) {
    set_dword("Tournament Mode", 0);
    start_saver();
    place_stars({{400, 300, 170}});  // size class 4
    // Size class 4 gives an offset base of 4.1 and a speed base of 4.3.
    const double d = 2.0 * 4 / 5 + 2.5, c = 4.0 / 5 + 3.5;
    for (uint32_t seed : {1u, 77u, 4242u}) {
        // Reseeding to the same value replays the draws that Launch made, so the expected start
        // can be computed draw by draw.
        random_seed(seed);
        Launch(saver, 0);
        random_seed(seed);
        const double sign_x = random_next() % 2 == 1 ? 1 : -1;
        const double sign_y = random_next() % 2 == 1 ? 1 : -1;
        const double x0 = 400 + sign_x * (random_next() % 2000 / 1000.0 + d);
        const double y0 = 300 + sign_y * (random_next() % 2000 / 1000.0 + d);
        const double vx = random_next() % 3000 / 1000.0 + c;
        const double vy = random_next() % 3000 / 1000.0 + c;
        const CometBlock& s = sim.launch.comet_block;
        EXPECT_EQ(s.x0, x0) << seed;
        EXPECT_EQ(s.y0, y0) << seed;
        EXPECT_EQ(s.vx0, sign_x * vx) << seed;
        EXPECT_EQ(s.vy0, sign_y * vy) << seed;
        int32_t rgb[3];
        const int full = random_next() % 3;
        for (int channel = 0; channel < 3; ++channel) {
            if (channel == full) rgb[channel] = 255;
            else rgb[channel] = full == 2 ? random_next() % 206 + 50 : random_next() % 256;
        }
        EXPECT_EQ(sim.comet.red, rgb[0]) << seed;
        EXPECT_EQ(sim.comet.green, rgb[1]) << seed;
        EXPECT_EQ(sim.comet.blue, rgb[2]) << seed;
    }
}

TEST_F(OrbitTest, LaunchSearchFliesEveryCellAroundTheStartButTheCentre) {
    set_dword("Tournament Mode", 0);
    start_saver();
    const CometBlock base = sim.launch.comet_block;
    // The search keeps the start position and steps the velocity by 0.01 over a 3 x 3 grid. It
    // stops by clearing search_mode, and the assertion ends the loop if it never does.
    start_launch_search(sim.launch, 1, 0.01);
    std::vector<std::pair<long, long>> cells;
    while (sim.launch.search_mode) {
        Launch(saver, base.launch_star);
        const CometBlock& s = sim.launch.comet_block;
        EXPECT_EQ(s.x0, base.x0);
        EXPECT_EQ(s.y0, base.y0);
        cells.push_back({std::lround((s.vx0 - base.vx0) / 0.01), std::lround((s.vy0 - base.vy0) / 0.01)});
        ASSERT_LE(cells.size(), 9u);
    }
    // Cells come row by row, y first then x, and the centre, the base velocity itself, is skipped.
    const std::vector<std::pair<long, long>> expected = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                         {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    EXPECT_EQ(cells, expected);
}

TEST_F(OrbitTest, PreviewFliesItsSixStarsWithoutFiles) {
    fChildPreview = 1;
    // The data directory does not exist, yet the preview still flies because it reads and writes
    // no files.
    reg_set_string(kSettingsKey, "Data Directory", env->root() + "/gone");
    WindowDesc d;
    d.proc = ScreenSaverProc;
    d.user_data = &saver;
    d.mode = WindowMode::Windowed;
    d.width = 152;
    d.height = 112;
    hwnd = CreateWindowFromDesc(d);
    ASSERT_NE(hwnd, nullptr);
    pump();
    ASSERT_EQ(sim.state, Flying);
    EXPECT_EQ(sim.constellation.count, 6);
    // Up to 300 ticks are allowed for two orbits to end and the saver to relaunch by itself.
    for (int i = 0; i < 300 && saver.summary.orbits < 2; ++i) step_animation(saver);
    EXPECT_GE(saver.summary.orbits, 2);
    EXPECT_EQ(sim.state, Flying);
    EXPECT_FALSE(std::filesystem::exists(last_launch_path()));
    fChildPreview = 0;
}

TEST_F(OrbitTest, AnEndedOrbitIsMeasuredAndCounted) {
    set_dword("Tournament Mode", 0);
    start_saver();
    // orbits_to_run 0 sets no limit, so the saver keeps relaunching.
    saver.options.orbits_to_run = 0;
    for (int i = 0; i < 300 && saver.summary.orbits < 3; ++i) step_animation(saver);
    EXPECT_GE(saver.summary.orbits, 3);
    // Every ended orbit is counted as either a crash or an escape.
    EXPECT_EQ(saver.summary.orbits, saver.summary.crashes + saver.summary.escapes);
}

}  // namespace

namespace {

// Every launch in tournament mode is counted in the user's record of the
// month's file, the first one of a run included.
TEST_F(OrbitTest, EachTournamentLaunchCountsInTheUsersRecord) {
    start_saver();
    end_orbit(saver, kEndEscaped);
    end_orbit(saver, kEndEscaped);
    // The counter is read back from the file, not kept in memory. The launch at start and the two
    // relaunches make 3.
    reset_user_state();
    read_user_record(false);
    EXPECT_EQ(g_user.quota_counter, 3);
    // The site's statistics count the same orbits at the constellation's size.
    const std::string stats = read_file(env->windir() + "/Stats/ZASTAT2.DAT");
    ASSERT_EQ(stats.size(), kStatisticsFileSize);
    // The statistics slot is chosen by the constellation's star count, so it holds the same 3
    // orbits.
    const size_t at = statistic_offset(kOrbitsFlown, statistics_star_index(sim.constellation.count));
    EXPECT_EQ(get_u32(reinterpret_cast<const uint8_t*>(stats.data()) + at), 3u);
}

}  // namespace
