// A comet in flight without a window: the saver's state set up directly
// on an off-screen play area of 800 x 600 with its crossing map and path
// recording, a constellation placed by hand, and the saver state resettable.
#pragma once

#include "records/records_config.h"
#include "saver/marker.h"
#include "saver/path_style.h"
#include "saver/ring.h"
#include "records/records_run.h"
#include "platform/gdi.h"
#include "saver/comet.h"
#include "saver/categories.h"
#include "saver/constellation.h"
#include "saver/evaluation.h"
#include "saver/flight.h"
#include "saver/orbit.h"
#include "saver/particles.h"
#include "saver/run_options.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"
#include "support/test_env.h"

#include <initializer_list>

// Frees what the previous test left in the saver's process-wide state.
inline void reset_flight_state() {
    reset_saver();  // first: particles freed below then draw on no DC
    remove_all_particles();
    g_particles = CometParticles();
    reset_comet();
    reset_launch_state();
    reset_constellation();
    reset_scene();
    reset_run_summary();
    g_run_options = RunOptions();
    reset_scoreboard();
    reset_records_state();
    reset_records_config();
    reset_marker();
    reset_ring();
    reset_path_style();
    reset_evaluation_state();
    for (Category& c : g_categories) c = Category();  // records judged by the previous test
}

struct TestStar {
    int x, y;
    double mass;
};

// Stars placed by hand with their derived values. A star of mass 0 pulls
// nothing and has the size of the lightest star.
inline void place_stars(std::initializer_list<TestStar> stars) {
    Constellation& c = g_constellation;
    c.count = 0;
    for (const TestStar& s : stars) {
        StarRecord& star = c.stars[c.count++];
        set_star(&star, s.x, s.y, s.mass == 0 ? 100 : s.mass);
        star.mass = s.mass;
    }
    derive_star_values();
}

class FlightTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_flight_state();
        load_settings(false);
        Saver& s = g_saver;
        s.client = RECT{0, 0, 800, 600};
        s.play_area = s.client;
        s.extended_area = RECT{-500, -500, 1300, 1100};
        s.screen_dc = CreateSurfaceDC(&screen);
        s.crossing_map = CreateCompatibleDC(s.screen_dc);
        crossing_bitmap = CreateCompatibleBitmap(s.screen_dc, 1800, 1600);
        crossing_previous = SelectObject(s.crossing_map, crossing_bitmap);
        SetWindowOrgEx(s.crossing_map, -500, -500, nullptr);
        g_launch.hdcMetaOrbit = CreateEnhMetaFile(s.screen_dc, nullptr);
        s.saver_state = Flying;
    }

    void TearDown() override {
        free_path_recordings();
        reset_flight_state();
        PlatformTest::TearDown();
    }

    // The comet at a place with a velocity, measures at their start.
    void put_comet(double x, double y, double vx = 0, double vy = 0) {
        reset_orbit_measures();
        CometBlock start;
        start.x0 = x;
        start.y0 = y;
        start.vx0 = vx;
        start.vy0 = vy;
        place_comet(start);
        start_extremes_at_launch_pixel();
        set_comet_colour(255, 128, 0);
    }

    FlightSetup setup() {
        FlightSetup f;
        load_flight_setup(&f);
        return f;
    }

    // Sub-steps until the orbit ends or the limit is reached.
    int32_t fly(int32_t max_steps) {
        FlightSetup f = setup();
        for (int32_t i = 0; i < max_steps; ++i) {
            int32_t end = fly_sub_step(f);
            if (end != kStillFlying) return end;
        }
        return kStillFlying;
    }

    uint32_t recorded_pixels() {
        close_path_recordings();
        return g_launch.hmfOrbit ? GetEnhMetaFileRecordCount(g_launch.hmfOrbit) - 2 : 0;
    }

    bool screen_is_black() {
        for (uint32_t p : screen.pixels) {
            if (p != 0) return false;
        }
        return true;
    }

    Surface screen{800, 600};
    HBITMAP crossing_bitmap = nullptr;
    HGDIOBJ crossing_previous = nullptr;
};
