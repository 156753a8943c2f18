// A comet in flight without a window: a run of its own set up directly on
// an off-screen play area of 800 x 600 with its crossing map and path
// recording, and a constellation placed by hand.
#pragma once

#include "platform/gdi.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "saver/app/orbit.h"
#include "saver/app/run_options.h"
#include "saver/app/saver.h"
#include "saver/config/settings.h"
#include "saver/sim/flight.h"
#include "saver/sim/measures.h"
#include "support/test_env.h"
#include "saver_fixture.h"

#include <initializer_list>

// The records' own process-wide state, left by the previous test.
inline void reset_records_for_test() {
    reset_records_state();
    reset_records_config();
}

struct TestStar {
    int x, y;
    double mass;
};

// Stars placed by hand with their derived values. A star of mass 0 pulls
// nothing and has the size of the lightest star.
inline void place_stars(Constellation& c, std::initializer_list<TestStar> stars) {
    c.count = 0;
    for (const TestStar& s : stars) {
        StarRecord& star = c.stars[c.count++];
        set_star(&star, s.x, s.y, s.mass == 0 ? 100 : s.mass);
        star.mass = s.mass;
    }
    derive_star_values(c);
}

class FlightTest : public PlatformTest, public SaverParts {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_for_test();
        sim.settings = load_settings(false);
        Screen& s = scene.screen;
        s.client = RECT{0, 0, 800, 600};
        sim.play_area = s.client;
        sim.extended_area = RECT{-500, -500, 1300, 1100};
        s.dc = CreateSurfaceDC(&screen);
        sim.crossing.dc = CreateCompatibleDC(s.dc);
        crossing_bitmap = CreateCompatibleBitmap(s.dc, 1800, 1600);
        crossing_previous = SelectObject(sim.crossing.dc, crossing_bitmap);
        SetWindowOrgEx(sim.crossing.dc, -500, -500, nullptr);
        sim.launch.hdcMetaOrbit = CreateEnhMetaFile(s.dc, nullptr);
        sim.state = Flying;
    }

    void TearDown() override {
        free_path_recordings(sim.launch);
        forget_particles(scene);  // the surface goes with the test
        reset_records_for_test();
        PlatformTest::TearDown();
    }

    void place_stars(std::initializer_list<TestStar> stars) { ::place_stars(sim.constellation, stars); }

    // The comet at a place with a velocity, measures at their start.
    void put_comet(double x, double y, double vx = 0, double vy = 0) {
        Comet& c = sim.comet;
        reset_orbit_measures(c);
        CometBlock start;
        start.x0 = x;
        start.y0 = y;
        start.vx0 = vx;
        start.vy0 = vy;
        place_comet(c, start);
        start_extremes_at_launch_pixel(c);
        set_comet_colour(c, 255, 128, 0);
    }

    FlightSetup setup() {
        FlightSetup f;
        load_flight_setup(sim, &f);
        return f;
    }

    // Sub-steps until the orbit ends or the limit is reached, drawn as the
    // saver draws them.
    int32_t fly(int32_t max_steps) {
        FlightSetup f = setup();
        for (int32_t i = 0; i < max_steps; ++i) {
            int32_t end = fly_and_draw_sub_step(saver, f);
            if (end != kStillFlying) return end;
        }
        return kStillFlying;
    }

    uint32_t recorded_pixels() {
        close_path_recordings(saver);
        return sim.launch.hmfOrbit ? GetEnhMetaFileRecordCount(sim.launch.hmfOrbit) - 2 : 0;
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
