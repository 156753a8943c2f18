// Two savers in one process, each with a window, a seed and a random
// generator of its own: stepped alternately, each must fly, measure and
// draw exactly what it does alone. Nothing of a run is shared.
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "saver/app/orbit.h"
#include "saver/app/saver.h"
#include "support/test_env.h"

#include <memory>
#include <vector>

namespace {

constexpr int kTicks = 120;

// What a run leaves to compare: its course tick by tick (orbits flown,
// pixels and path length of the orbit in flight), its last stars and
// start, and its screen.
struct Course {
    std::vector<long> orbits;
    std::vector<uint32_t> pixels;
    std::vector<double> path_lengths;
    std::vector<StarRecord> stars;
    CometBlock start;
    RunSummary summary;
    std::vector<uint32_t> screen;
};

bool same_stars(const std::vector<StarRecord>& a, const std::vector<StarRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].mass != b[i].mass) return false;
    }
    return true;
}

class TwoRunsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_state();
        reset_records_config();
        fChildPreview = 0;
        register_saver_bitmaps();
        // Change-overs draw from the process's generator (the explosions'
        // palette); the runs here change their stars without them.
        reg_set_dword(kSettingsKey, "Tournament Mode", 0);
        reg_set_dword(kSettingsKey, "Animation Speed", 0);
        reg_set_dword(kSettingsKey, "Orbits Per Constellation", 2);
    }

    // A saver window of its own, its first scene painted.
    struct Run {
        std::unique_ptr<Saver> saver{new Saver};
        HWND hwnd = nullptr;
        Course course;
    };

    void open(Run& run, uint32_t seed, int width, int height) {
        run.saver->options.own_random = true;
        run.saver->options.seed = seed;
        WindowDesc d;
        d.proc = ScreenSaverProc;
        d.user_data = run.saver.get();
        d.mode = WindowMode::Windowed;
        d.width = width;
        d.height = height;
        run.hwnd = CreateWindowFromDesc(d);
        ASSERT_NE(run.hwnd, nullptr);
    }

    static void pump() {
        MSG m;
        while (GetMessageUntil(&m, clock_monotonic_ms()) == 1) DispatchMessage(&m);
    }

    static void tick(Run& run) {
        Saver& s = *run.saver;
        step_animation(s);
        run.course.orbits.push_back(s.summary.orbits);
        run.course.pixels.push_back(s.sim.comet.pixel_count);
        run.course.path_lengths.push_back(s.sim.comet.path_length);
    }

    static void close(Run& run) {
        Saver& s = *run.saver;
        const Constellation& c = s.sim.constellation;
        run.course.stars.assign(c.stars, c.stars + c.count);
        run.course.start = s.sim.launch.comet_block;
        run.course.summary = s.summary;
        run.course.screen = GetDCSurface(s.scene.screen.dc)->pixels;
        DestroyWindow(run.hwnd);
    }

    Course alone(uint32_t seed, int width, int height) {
        Run run;
        open(run, seed, width, height);
        pump();
        for (int i = 0; i < kTicks; ++i) tick(run);
        close(run);
        return run.course;
    }

    static void expect_same(const Course& together, const Course& alone, const char* which) {
        EXPECT_EQ(together.orbits, alone.orbits) << which;
        EXPECT_EQ(together.pixels, alone.pixels) << which;
        EXPECT_EQ(together.path_lengths, alone.path_lengths) << which;
        EXPECT_TRUE(same_stars(together.stars, alone.stars)) << which;
        EXPECT_EQ(together.start.x0, alone.start.x0) << which;
        EXPECT_EQ(together.start.vy0, alone.start.vy0) << which;
        EXPECT_EQ(together.summary.crashes, alone.summary.crashes) << which;
        EXPECT_EQ(together.summary.escapes, alone.summary.escapes) << which;
        EXPECT_TRUE(together.screen == alone.screen) << which << ": the final screens differ";
    }
};

TEST_F(TwoRunsTest, RunsSteppedAlternatelyGiveWhatEachGivesAlone) {
    const Course a_alone = alone(11, 800, 600);
    const Course b_alone = alone(7, 1024, 768);
    ASSERT_GT(a_alone.summary.orbits, 3) << "a run long enough to change its stars";
    ASSERT_GT(b_alone.summary.orbits, 3);
    ASSERT_FALSE(same_stars(a_alone.stars, b_alone.stars)) << "the seeds must give different runs";

    Run a, b;
    open(a, 11, 800, 600);
    open(b, 7, 1024, 768);
    pump();
    for (int i = 0; i < kTicks; ++i) {
        tick(a);
        tick(b);
    }
    close(a);
    close(b);
    expect_same(a.course, a_alone, "seed 11");
    expect_same(b.course, b_alone, "seed 7");
}

}  // namespace
