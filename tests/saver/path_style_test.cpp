/*
 * Tests how each path style draws a comet pixel: thin adds nothing, fuzzy scatters three points
 * around it, and tube lights an eight-point ring from the side of the pull. PathStyleTest swaps
 * the screen's DC for an enhanced-metafile recording, so a test can read back, in drawing order,
 * the pixels a drawing put on screen. A second recording passed as the style's own DC must get
 * black pixels at the same places. PathEraseTest flies one circular orbit, then checks what
 * end_orbit leaves on the screen for each style.
 */
#include "saver/scene/path_style.h"

#include "flight_fixture.h"
#include "platform/gdi.h"
#include "saver/scene/marker.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Colour every pixel in a style recording is expected to have, whatever the screen shows.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr double kPi = 3.14159265358979;

// Label for failure messages; any kind other than Fuzzy or Tube is reported as thin.
const char* style_name(PathStyleKind style) {
    switch (style) {
    case PathStyleKind::Fuzzy:
        return "fuzzy";
    case PathStyleKind::Tube:
        return "tube";
    default:
        return "thin";
    }
}

class PathStyleTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        // Turns the trail off so only the style's own pixels reach the screen and the recordings.
        sim.settings.trail = 0;
    }

    // Thin is the case where both flags end up false.
    void use_style(PathStyleKind style) {
        sim.settings.fuzzy_orbits = style == PathStyleKind::Fuzzy;
        sim.settings.tube_orbits = style == PathStyleKind::Tube;
    }

    // The pixel records of a closed recording, in drawing order.
    static std::vector<MetaRecord> pixels_of(HENHMETAFILE recording) {
        // Keeps only Pixel records from the enumeration; other record kinds are skipped, and the
        // callback returns true for each record.
        std::vector<MetaRecord> records;
        EnumEnhMetaFile(
            recording,
            [](const MetaRecord& r, void* out) {
                if (r.kind == MetaRecordKind::Pixel) static_cast<std::vector<MetaRecord>*>(out)->push_back(r);
                return true;
            },
            &records);
        return records;
    }

    static std::vector<MetaRecord> close_and_read(HDC recording) {
        // The recording must be closed before it can be enumerated; the handle is deleted once its
        // records are copied, so the result owns nothing.
        HENHMETAFILE closed = CloseEnhMetaFile(recording);
        std::vector<MetaRecord> records = pixels_of(closed);
        DeleteEnhMetaFile(closed);
        return records;
    }

    // What a drawing puts on the screen, as pixel records in drawing order.
    std::vector<MetaRecord> drawn_on_screen(const std::function<void()>& draw) {
        // The real DC is kept aside while the scene draws into a recording made against it.
        HDC real = scene.screen.dc;
        scene.screen.dc = CreateEnhMetaFile(real, nullptr);
        draw();
        HDC recording = scene.screen.dc;
        // Restored before closing, so later drawing in the test goes to the real screen again.
        scene.screen.dc = real;
        return close_and_read(recording);
    }
};

// ---- Fuzzy points ----

TEST_F(PathStyleTest, FuzzyPointsFadeWithTheirDistanceAndTheSpeed) {
    // At rest each point gets 30 % of (200, 100, 50), giving (60, 30, 15); at speed 14 the first
    // two points show the full colour and only the third is dimmed.
    set_comet_colour(sim.comet, 200, 100, 50);
    struct Case {
        double speed;
        COLORREF colours[3];
    } cases[] = {
        {0, {RGB(60, 30, 15), RGB(60, 30, 15), RGB(60, 30, 15)}},        // at rest: 30 % each
        {14, {RGB(200, 100, 50), RGB(200, 100, 50), RGB(153, 76, 38)}},  // the third at f(14 / 3)
        {3, {RGB(120, 60, 30), RGB(90, 45, 22), RGB(80, 40, 20)}},
    };
    for (const Case& c : cases) {
        // Stands for the recording the flight keeps; the shaded call must write the same three
        // points there, in black.
        HDC style = CreateEnhMetaFile(scene.screen.dc, nullptr);
        std::vector<MetaRecord> shown = drawn_on_screen([&] { fuzzy_points_shaded(scene, sim, 400, 300, c.speed, style); });
        std::vector<MetaRecord> recorded = close_and_read(style);
        ASSERT_EQ(shown.size(), 3u) << c.speed;
        ASSERT_EQ(recorded.size(), 3u) << c.speed;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[i].colour, c.colours[i]) << "speed " << c.speed << " point " << i;
            EXPECT_EQ(recorded[i].colour, kBlack);
            EXPECT_EQ(recorded[i].x, shown[i].x);
            EXPECT_EQ(recorded[i].y, shown[i].y);
        }
    }
}

TEST_F(PathStyleTest, FuzzyPointsScatterOneTwoAndThreePixelsOutOnEverySide) {
    // Per point, the offsets seen on each axis.
    std::set<int32_t> seen[3];
    // The scatter is random, so 200 rounds are drawn to see every offset a point can take.
    for (int round = 0; round < 200; ++round) {
        std::vector<MetaRecord> shown =
            drawn_on_screen([&] { fuzzy_points_plain(sim, scene.screen.dc, RGB(1, 2, 3), 400, 300, nullptr); });
        ASSERT_EQ(shown.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[i].colour, RGB(1, 2, 3));
            // Both axes go into the same set, so each set holds the offsets seen in x or y.
            seen[i].insert(shown[i].x - 400);
            seen[i].insert(shown[i].y - 300);
        }
    }
    // Zero never appears: the first point sits one pixel out, the second one or two, the third two
    // or three.
    EXPECT_EQ(seen[0], (std::set<int32_t>{-1, 1}));
    EXPECT_EQ(seen[1], (std::set<int32_t>{-2, -1, 1, 2}));
    EXPECT_EQ(seen[2], (std::set<int32_t>{-3, -2, 2, 3}));
}

// ---- Tube ring ----

TEST_F(PathStyleTest, PullSectorsRunCounterClockwiseFromTheRight) {
    // Sixteen sectors of pi / 8 each, centred on their directions; screen y grows downward, so
    // "up" is a negative ay. For example (1, -1) is 45 degrees, which is sector 2, and (1, 0.01)
    // is just below the axis, in the half of sector 0 past 15.5 sectors. No pull gives 12, and NaN
    // or infinite components give 0.
    const double nan = std::nan("");
    struct Case {
        const char* what;
        double ax, ay;
        int32_t sector;
    } cases[] = {
        {"right", 1, 0, 0},
        {"up on the screen", 0, -1, 4},
        {"left", -1, 0, 8},
        {"down on the screen", 0, 1, 12},
        {"up and right", 1, -1, 2},
        {"a little below the x axis", 1, 0.01, 0},  // the last half sector is sector 0
        {"15 pi / 8", std::cos(15 * kPi / 8), -std::sin(15 * kPi / 8), 15},
        {"no pull", 0, 0, 12},
        {"not a number", nan, 0, 0},
        {"endless", INFINITY, INFINITY, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(pull_sector(c.ax, c.ay), c.sector) << c.what;
}

TEST_F(PathStyleTest, TubeRingIsLitFromTheSideOfThePull) {
    set_comet_colour(sim.comet, 255, 255, 255);
    // s[0] is unlit black; s[1] to s[7] are speed colours at scaled speeds. shades[] in each case
    // picks one of these for each ring point.
    const double speed = 4;  // seven distinct shades
    const COLORREF s[8] = {0,
                           speed_colour(sim.comet, speed * 1.5),
                           speed_colour(sim.comet, speed),
                           speed_colour(sim.comet, speed / 1.3),
                           speed_colour(sim.comet, speed / 1.5),
                           speed_colour(sim.comet, speed * 1.25),
                           speed_colour(sim.comet, speed / 1.15),
                           speed_colour(sim.comet, speed / 1.4)};
    // The eight ring offsets from the centre pixel (400, 300), listed row by row from top to
    // bottom.
    const POINT ring[8] = {{-1, -1}, {0, -1}, {-2, 0}, {1, 0}, {-2, 1}, {1, 1}, {-1, 2}, {0, 2}};
    struct Case {
        const char* what;
        double ax, ay;
        int shades[8];
    } cases[] = {
        {"pulled right: the right side is brightest", 1, 0, {3, 2, 4, 1, 4, 1, 3, 2}},
        {"pulled down: the bottom is brightest", 0, 1, {2, 2, 3, 3, 2, 2, 1, 1}},
        {"sector 9", -std::cos(kPi / 8), std::sin(kPi / 8), {6, 3, 5, 4, 1, 7, 2, 6}},
    };
    for (const Case& c : cases) {
        // Cleared so that exactly the eight ring pixels are lit afterwards; the centre pixel
        // itself is not drawn by the ring.
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0u);
        tube_ring_shaded(scene, sim, 400, 300, speed, c.ax, c.ay);
        int lit = 0;
        for (uint32_t p : screen.pixels) lit += p != 0;
        EXPECT_EQ(lit, 8) << c.what;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(GetPixel(scene.screen.dc, 400 + ring[i].x, 300 + ring[i].y), s[c.shades[i]])
                << c.what << ", point " << i;
        }
    }
}

// ---- Which drawing each situation asks for ----

TEST_F(PathStyleTest, EachSituationDrawsPlainOrShadedPointsAndRecordsOnlyInFlight) {
    set_comet_colour(sim.comet, 200, 100, 50);
    // A plain point shows exactly this colour; any shaded point differs from it, which is how
    // Plain and Shaded are told apart.
    const COLORREF centre = RGB(1, 2, 3);  // no shade of the comet colour
    // In flight every drawn point is also recorded; a replay records none. Fuzzy turns plain near
    // a star or outside the area. Tube stays shaded outside the area in flight but turns plain
    // there in a replay. Thin draws nothing in any case.
    enum Look { Nothing, Plain, Shaded };
    struct Case {
        PathStyleKind style;
        bool replay, highlighted, outside;
        Look look;
        size_t recorded;
    } cases[] = {
        {PathStyleKind::Fuzzy, false, false, false, Shaded, 3},
        {PathStyleKind::Fuzzy, false, true, false, Plain, 3},
        {PathStyleKind::Fuzzy, false, false, true, Plain, 3},
        {PathStyleKind::Fuzzy, true, false, false, Shaded, 0},
        {PathStyleKind::Fuzzy, true, true, false, Plain, 0},
        {PathStyleKind::Fuzzy, true, false, true, Plain, 0},
        {PathStyleKind::Tube, false, false, false, Shaded, 8},
        {PathStyleKind::Tube, false, true, false, Plain, 8},
        {PathStyleKind::Tube, false, false, true, Shaded, 8},
        {PathStyleKind::Tube, true, false, false, Shaded, 0},
        {PathStyleKind::Tube, true, true, false, Plain, 0},
        {PathStyleKind::Tube, true, false, true, Plain, 0},
        {PathStyleKind::Thin, false, false, false, Nothing, 0},
        {PathStyleKind::Thin, true, true, false, Nothing, 0},
    };
    for (const Case& c : cases) {
        use_style(c.style);
        // A fresh recording for each case, closed below and then cleared so that no case reuses a
        // deleted handle.
        sim.launch.hdcMetaFuzzyOrbit = CreateEnhMetaFile(scene.screen.dc, nullptr);
        PathPixel p;
        p.x = 400;
        p.y = 300;
        p.speed = 5;
        p.ax = 1;
        p.colour = centre;
        p.highlighted = c.highlighted;
        p.outside_area = c.outside;
        std::vector<MetaRecord> shown =
            drawn_on_screen([&] { c.replay ? draw_replay_path_style(scene, sim, p) : draw_path_style(scene, sim, p); });
        std::vector<MetaRecord> recorded = close_and_read(sim.launch.hdcMetaFuzzyOrbit);
        sim.launch.hdcMetaFuzzyOrbit = nullptr;

        const std::string what = std::string(style_name(c.style)) + (c.replay ? " replay" : " flight") +
                                 (c.highlighted ? " near a star" : "") + (c.outside ? " outside" : "");
        // Fuzzy draws 3 points and tube 8, whatever the look.
        const size_t points = c.style == PathStyleKind::Fuzzy ? 3 : (c.style == PathStyleKind::Tube ? 8 : 0);
        ASSERT_EQ(shown.size(), points) << what;
        for (const MetaRecord& r : shown) {
            if (c.look == Plain) EXPECT_EQ(r.colour, centre) << what;
            else EXPECT_NE(r.colour, centre) << what;
        }
        EXPECT_EQ(recorded.size(), c.recorded) << what;
        for (const MetaRecord& r : recorded) EXPECT_EQ(r.colour, kBlack) << what;
    }
}

// ---- Erasing a finished path ----

// One orbit flown from a fixed start around a heavy star, ended by an
// escape; next_orbit erases it and launches the next.
class PathEraseTest : public PathStyleTest {
protected:
    // Tournament, automatic rate, pauses and constellation changes are switched off, so end_orbit
    // erases and launches again straight away around a single star of mass 150 at (400, 300).
    void SetUp() override {
        PathStyleTest::SetUp();
        sim.settings.tournament_mode = 0;
        sim.settings.auto_rate = 0;
        sim.settings.orbit_pause_seconds = 0;
        sim.settings.orbits_per_constellation = 0;  // no new constellation
        place_stars({{400, 300, 150}});
    }

    // The only star, drawn with its constellation colour.
    void draw_stars() { draw_star(scene, sim, sim.constellation.stars[0], sim.constellation.colour[0]); }

    // The screen with the stars, before the orbit.
    std::vector<uint32_t> launch(PathStyleKind style) {
        // The screen is cleared, launched, and then the comet is replaced by a fixed start 59.5
        // pixels above the star, moving sideways.
        use_style(style);
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0u);
        Launch(saver, 0);
        // A circle that the comet runs in every direction.
        CometBlock start;
        start.x0 = 400.5;
        start.y0 = 240.5;
        start.vx0 = std::sqrt(150.0 / 60);
        place_comet(sim.comet, start);
        reset_orbit_measures(sim.comet);
        start_extremes_at_launch_pixel(sim.comet);
        set_comet_colour(sim.comet, 255, 128, 0);
        draw_stars();
        // Baseline: the stars alone, before any path is drawn.
        return screen.pixels;
    }

    // 150000 steps must not end the flight, so the circle keeps running.
    void fly_round() { ASSERT_EQ(fly(150000), kStillFlying); }
};

TEST_F(PathEraseTest, ThinAndFuzzyPathsAreErasedCompletely) {
    for (PathStyleKind style : {PathStyleKind::Thin, PathStyleKind::Fuzzy}) {
        const std::vector<uint32_t> before = launch(style);
        fly_round();
        ASSERT_NE(screen.pixels, before);
        end_orbit(saver, kEndEscaped);
        // Flying again shows that the next orbit was launched after the erase.
        EXPECT_EQ(sim.state, Flying);
        EXPECT_EQ(screen.pixels, before) << style_name(style);
    }
}

TEST_F(PathEraseTest, ATubularPathLeavesItsCentreLineOnly) {
    launch(PathStyleKind::Thin);
    fly_round();
    // Drawn over the thin path so the reference has the star on top.
    draw_stars();
    const std::vector<uint32_t> centre_line = screen.pixels;
    end_orbit(saver, kEndEscaped);

    launch(PathStyleKind::Tube);
    fly_round();
    // The tube's rings make the screen differ from the centre line alone.
    ASSERT_NE(screen.pixels, centre_line);  // the rings
    end_orbit(saver, kEndEscaped);
    EXPECT_EQ(screen.pixels, centre_line);
    // The stored centre line is used up by the erase.
    EXPECT_TRUE(scene.path_style.centre_line.empty());
}

TEST_F(PathEraseTest, ANewLaunchForgetsTheCentreLineOfAnOrbitNeverErased) {
    launch(PathStyleKind::Tube);
    // The orbit is left unfinished, with its centre line still stored.
    fly(2000);
    ASSERT_FALSE(scene.path_style.centre_line.empty());
    launch(PathStyleKind::Tube);  // a full repaint launches afresh
    EXPECT_TRUE(scene.path_style.centre_line.empty());
}

}  // namespace
