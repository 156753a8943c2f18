/*
 * Tests the off-screen marker and the record ring, both drawn on a test-owned Surface through a
 * device context. The tests check that everything these overlays draw can be taken back exactly,
 * down to a patterned background. OverlayTest builds a screen of a chosen size and maps the play
 * area onto it through reset_viewport. Marker tests pass comet positions in play-area coordinates
 * to update_marker and compare the tip, direction, faded colour and lit pixels. Ring tests drive
 * start_ring, step_ring and stop_ring, advancing the virtual clock between steps, and read the
 * ring back from its left edge on the centre row.
 */
#include "saver/scene/marker.h"
#include "saver/scene/ring.h"

#include "flight_fixture.h"
#include "platform/clock.h"
#include "platform/gdi.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// A screen of a given size with the play area centred on it as the saver
// maps it, a patterned background that XOR drawings must give back.
class OverlayTest : public PlatformTest, public SaverParts {
protected:
    // PlatformTest sets up first so the virtual platform exists before the records are reset and
    // the default 800 x 600 screen is built; at that size the play area covers the whole screen.
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_for_test();
        use_screen(800, 600);
    }
    void TearDown() override {
        // The DC draws into the member Surface, so it is deleted here, before the fixture and its
        // Surface are destroyed; use_screen is the only place that creates one.
        if (scene.screen.dc) DeleteDC(scene.screen.dc);
        reset_records_for_test();
        PlatformTest::TearDown();
    }

    // The old DC is deleted before the Surface is replaced because it points at the old pixels.
    // set_play_area runs before reset_viewport so the viewport origin centres the play area just
    // set. The comet colour 200, 100, 50 is the full-strength marker colour that the fade cases
    // scale down.
    void use_screen(int width, int height) {
        if (scene.screen.dc) DeleteDC(scene.screen.dc);
        screen = Surface(width, height);
        Screen& s = scene.screen;
        s.client = RECT{0, 0, width, height};
        s.wide_screen = width > kPlayAreaMaxWidth;
        set_play_area(saver, s.client);
        s.dc = CreateSurfaceDC(&screen);
        reset_viewport(scene, sim);
        set_comet_colour(sim.comet, 200, 100, 50);
    }

    void pattern_background() {
        // Multiplying each index by a large odd constant and keeping 24 bits spreads varied
        // colours over the screen, so an XOR drawing that fails to undo itself shows up as at
        // least one changed pixel.
        for (size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = (i * 2654435761u) & 0xFFFFFF;
    }

    // The screen pixels that are not black.
    std::set<std::pair<int, int>> lit() const {
        // Reads raw surface pixels, so the coordinates are device pixels, not play-area ones.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                if (screen.at(x, y) != 0) out.insert({x, y});
            }
        }
        return out;
    }

    Surface screen;
};

// ---- Off-screen marker ----

TEST_F(OverlayTest, MarkerFadesWithTheDistanceBeyondThePlayArea) {
    // The fade is linear over 500 pixels beyond the play area: 250 pixels scales 200, 100, 50 by
    // 0.5, 100 below by 0.8 to 160, 80, 40, and 400 left by 0.2. In the corner case the comet is
    // 200 right and 100 above; the top edge wins the direction, and the 0.6 fade matches the
    // 200-pixel distance. The tip is clamped onto the edge pixel, 799 or 599.
    struct Case {
        const char* what;
        int32_t px, py;
        int32_t tip_x, tip_y, direction;
        COLORREF colour;
    } cases[] = {
        {"500 pixels right: black", 1300, 300, 799, 300, MarkerRight, RGB(0, 0, 0)},
        {"250 pixels right: half as bright", 1050, 300, 799, 300, MarkerRight, RGB(100, 50, 25)},
        {"just beyond the right edge", 800, 300, 799, 300, MarkerRight, RGB(200, 100, 50)},
        {"250 pixels above", 400, -250, 400, 0, MarkerTop, RGB(100, 50, 25)},
        {"below", 20, 700, 20, 599, MarkerBottom, RGB(160, 80, 40)},
        {"left", -400, 30, 0, 30, MarkerLeft, RGB(40, 20, 10)},
        {"above the right corner: the top wins", 1000, -100, 799, 0, MarkerTop, RGB(120, 60, 30)},
    };
    for (const Case& c : cases) {
        update_marker(scene, sim, c.px, c.py);
        EXPECT_EQ(scene.marker.shown, 1) << c.what;
        EXPECT_EQ(scene.marker.tip_x, c.tip_x) << c.what;
        EXPECT_EQ(scene.marker.tip_y, c.tip_y) << c.what;
        EXPECT_EQ(scene.marker.direction, c.direction) << c.what;
        EXPECT_EQ(scene.marker.colour, c.colour) << c.what;
        // On a black screen the XOR-drawn tip pixel comes out as the marker colour itself.
        EXPECT_EQ(screen.at(c.tip_x, c.tip_y), c.colour) << c.what;
        erase_marker(scene);
        // Drawing the same triangle a second time cancels the first, so the screen is black again.
        EXPECT_TRUE(lit().empty()) << c.what;
    }
}

TEST_F(OverlayTest, MarkerIsATriangleWithItsTipOnTheEdge) {
    using Pixels = std::set<std::pair<int, int>>;
    // down_x, down_y is the unit step inwards from the tip. Row i runs across that step from -i to
    // +i, so the four rows hold 1 + 3 + 5 + 7 = 16 pixels. For the top edge at (300, 0), row 3 is
    // y 3, x 297 to 303.
    auto triangle = [](int tip_x, int tip_y, int down_x, int down_y) {
        Pixels out;  // row i lies i pixels inwards, 2i + 1 wide
        for (int i = 0; i < 4; ++i) {
            for (int a = -i; a <= i; ++a) out.insert({tip_x + down_x * i + down_y * a, tip_y + down_y * i + down_x * a});
        }
        return out;
    };
    struct Case {
        const char* what;
        int32_t px, py;
        Pixels shape;
    } cases[] = {
        {"top", 300, -10, triangle(300, 0, 0, 1)},
        {"right", 810, 200, triangle(799, 200, -1, 0)},
        {"bottom", 300, 610, triangle(300, 599, 0, -1)},
        {"left", -10, 200, triangle(0, 200, 1, 0)},
    };
    for (const Case& c : cases) {
        update_marker(scene, sim, c.px, c.py);
        // An exact set match means nothing but the triangle is lit.
        EXPECT_EQ(lit(), c.shape) << c.what;
        EXPECT_EQ(c.shape.size(), 16u);
        erase_marker(scene);
    }
}

// On a patterned background a redraw that fails to erase the old marker first would leave doubled
// XOR pixels. The ROP check shows that drawing puts the DC back to copy mode.
TEST_F(OverlayTest, MarkerDrawnTwiceLeavesTheScreenAsItWas) {
    pattern_background();
    const std::vector<uint32_t> before = screen.pixels;
    update_marker(scene, sim, 1050, 300);
    const std::vector<uint32_t> marked = screen.pixels;
    EXPECT_NE(marked, before);
    EXPECT_EQ(GetROP2(scene.screen.dc), R2_COPYPEN);

    // Whether the marker is redrawn or left alone, one marker stays, with no second XOR layer.
    update_marker(scene, sim, 1050, 300);  // the same place again: still one marker
    EXPECT_EQ(screen.pixels, marked);
    update_marker(scene, sim, 1060, 310);  // moved: the old one goes
    update_marker(scene, sim, 1050, 300);
    EXPECT_EQ(screen.pixels, marked);

    // Inside the play area the marker is hidden, and the one still shown is XORed away, giving
    // back the untouched background.
    update_marker(scene, sim, 400, 300);  // back on the screen
    EXPECT_EQ(scene.marker.shown, 0);
    EXPECT_EQ(screen.pixels, before);
    erase_marker(scene);  // nothing shown: nothing drawn
    EXPECT_EQ(screen.pixels, before);
}

TEST_F(OverlayTest, WideScreenMarkerMeasuresFromThePlayAreaAndSitsOnTheScreenEdge) {
    // (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84 centre the play area.
    use_screen(1024, 768);  // the play area at (112, 84)
    POINT origin;
    GetViewportOrgEx(scene.screen.dc, &origin);
    ASSERT_EQ(origin.x, 112);
    ASSERT_EQ(origin.y, 84);

    // x 850 is 50 past the play area but lands on device x 962, inside the screen, so no marker
    // shows.
    update_marker(scene, sim, 850, 300);  // right of the play area but on the screen
    EXPECT_EQ(scene.marker.shown, 0);
    EXPECT_TRUE(lit().empty());

    // The fade is measured from the play area while the tip sits on the screen edge in device
    // pixels. y 300 becomes 84 + 300 = 384, and x 400 above the top becomes 112 + 400 = 512 at y
    // 0.
    struct Case {
        int32_t px, py;
        int32_t tip_x, tip_y;
        COLORREF colour;
    } cases[] = {
        {1050, 300, 1023, 384, RGB(100, 50, 25)},  // 250 beyond the play area, half as bright
        {1300, 300, 1023, 384, RGB(0, 0, 0)},      // 500 beyond: black
        {400, -100, 512, 0, RGB(160, 80, 40)},     // 100 above
    };
    for (const Case& c : cases) {
        update_marker(scene, sim, c.px, c.py);
        EXPECT_EQ(scene.marker.tip_x, c.tip_x) << c.px << ", " << c.py;
        EXPECT_EQ(scene.marker.tip_y, c.tip_y) << c.px << ", " << c.py;
        EXPECT_EQ(screen.at(c.tip_x, c.tip_y), c.colour) << c.px << ", " << c.py;
        erase_marker(scene);
    }
    // update_marker changes the DC mapping while it draws; this check shows it restores the play
    // area's origin afterwards.
    GetViewportOrgEx(scene.screen.dc, &origin);
    EXPECT_EQ(origin.x, 112);  // the play area's mapping is back
    EXPECT_EQ(origin.y, 84);
}

TEST_F(OverlayTest, NoScreenNoMarker) {
    // An empty client rectangle means there is no screen to draw on, so even a far-off comet shows
    // no marker.
    scene.screen.client = RECT{};
    update_marker(scene, sim, 5000, 5000);
    EXPECT_EQ(scene.marker.shown, 0);
}

// ---- Record ring ----

constexpr int kCentreX = 400, kCentreY = 300, kRadius = 20;

class RingTest : public OverlayTest {
protected:
    // The leftmost lit pixel on the centre row, and its colour.
    std::pair<int, COLORREF> ring_edge() const {
        // The ring's left edge on the centre row lies at kCentreX - radius. The pair {-1, 0} means
        // the row is dark.
        for (int x = 0; x < screen.width; ++x) {
            if (screen.at(x, kCentreY) != 0) return {x, screen.at(x, kCentreY)};
        }
        return {-1, 0};
    }

    // The clock moves first, because step_ring only advances once 100 ms have passed since the
    // last step.
    void step_after(int ms) {
        clock_advance_ms(ms);
        step_ring(scene.ring, scene.screen.dc);
    }
};

TEST_F(RingTest, ACycleOfEightStepsShrinksFromDarkToBrightAndEndsErased) {
    // The ring starts at radius + 10 = 30 and shrinks by one each step. The cycle covers radii 30
    // to 23, eight steps. With 'W' the red level climbs by 32 per step: 31 at 29 up to 191 at 24.
    start_ring(scene.ring, scene.screen.dc, kCentreX, kCentreY, 'W', kRadius);
    // Without clock time, a step leaves current at its start value.
    step_ring(scene.ring, scene.screen.dc);  // not yet: the first step comes 100 ms later
    EXPECT_EQ(scene.ring.current, kRadius + 10);
    struct Step {
        int radius;  // of the ring shown after the step; 0 for none
        uint32_t red;
    } steps[] = {
        {0, 0},  // the outer ring is black
        {29, 31}, {28, 63}, {27, 95}, {26, 127}, {25, 159}, {24, 191},
        {0, 0},  // the innermost ring is drawn and erased again
        {0, 0},  // a new cycle from the outer radius
        {29, 31},
    };
    for (const Step& s : steps) {
        step_after(100);
        const std::pair<int, COLORREF> edge = ring_edge();
        if (s.radius == 0) {
            EXPECT_TRUE(lit().empty());
        } else {
            EXPECT_EQ(edge.first, kCentreX - s.radius);
            EXPECT_EQ(edge.second, RGB(s.red, 0, 0)) << "radius " << s.radius;
        }
    }
    // The ring restores copy mode after each XOR step.
    EXPECT_EQ(GetROP2(scene.screen.dc), R2_COPYPEN);
}

TEST_F(RingTest, StepsComeEveryHundredMillisecondsHoweverOftenAsked) {
    // 'P' draws in green instead of red. The test also shows that steps are timed by the clock,
    // not by how often step_ring is called.
    start_ring(scene.ring, scene.screen.dc, kCentreX, kCentreY, 'P', kRadius);
    step_after(99);
    EXPECT_EQ(scene.ring.current, kRadius + 10);
    step_after(1);
    // Four more calls in the same millisecond leave current where the first step put it: one below
    // the start.
    for (int i = 0; i < 4; ++i) step_ring(scene.ring, scene.screen.dc);  // the rest of the tick
    EXPECT_EQ(scene.ring.current, kRadius + 9);
    step_after(100);
    EXPECT_EQ(ring_edge(), std::make_pair(kCentreX - 29, RGB(0, 31, 0)));  // a personal best is green
}

TEST_F(RingTest, StoppingOrRestartingTheRingLeavesTheScreenAsItWas) {
    // A ring stopped or replaced mid-cycle must leave no XOR residue on the varied background.
    pattern_background();
    const std::vector<uint32_t> before = screen.pixels;
    start_ring(scene.ring, scene.screen.dc, kCentreX, kCentreY, 'W', kRadius);
    for (int i = 0; i < 4; ++i) step_after(100);
    ASSERT_NE(screen.pixels, before);
    stop_ring(scene.ring, scene.screen.dc);
    EXPECT_EQ(screen.pixels, before);
    step_after(100);  // stopped: nothing more
    EXPECT_EQ(screen.pixels, before);

    start_ring(scene.ring, scene.screen.dc, kCentreX, kCentreY, 'W', kRadius);
    for (int i = 0; i < 3; ++i) step_after(100);
    // Starting a ring while one is shown erases the old one first, even at another place and size.
    start_ring(scene.ring, scene.screen.dc, 100, 100, 'P', 5);  // another gauge: the old ring goes
    EXPECT_EQ(screen.pixels, before);
}

// ---- In flight ----

TEST_F(OverlayTest, AMarkerFollowsACometOffTheScreen) {
    // With no stars placed, the comet keeps moving right. At the 1.1 pixels per sub-step noted
    // below, 200 sub-steps carry it about 220 pixels, to x near 1010. That is some 210 past the
    // edge, short of the 500 at which the marker turns black, so the tip pixel at (799, 300) stays
    // lit.
    FlightSetup setup;
    place_stars(sim.constellation, {});
    sim.settings = load_settings(false);
    sim.play_area = RECT{0, 0, 800, 600};
    sim.state = Flying;
    CometBlock start;
    start.x0 = 790.5;
    start.y0 = 300.5;
    start.vx0 = 400;  // 1.1 pixels a sub-step
    place_comet(sim.comet, start);
    reset_orbit_measures(sim.comet);
    load_flight_setup(sim, &setup);
    for (int i = 0; i < 200; ++i) fly_and_draw_sub_step(saver, setup);
    EXPECT_EQ(scene.marker.shown, 1);
    EXPECT_EQ(scene.marker.direction, MarkerRight);
    EXPECT_NE(screen.at(799, 300), 0u);
}

}  // namespace
