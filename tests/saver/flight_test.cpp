/*
 * Checks the sub-step, tick and particle code on the FlightTest fixture's off-screen 800 x 600
 * area. Each test places stars and a comet by hand. It then calls integrate_sub_step directly,
 * flies sub-steps through fly(), or runs a whole tick through step_animation, and checks the
 * comet's measures, the crossing map, the screen pixels or the particle list. Table-driven cases
 * share one fixture in a loop, so each case places its own stars and comet before flying. Particle
 * tests add particles with AddCometParticle, age them with update_particles and end with
 * remove_all_particles.
 */
#include "saver/sim/flight.h"

#include "flight_fixture.h"
#include "platform/gdi.h"
#include "saver/sim/comet.h"
#include "saver/scene/particles.h"

#include <cmath>
#include <vector>

namespace {

// ---- Crash, escape and near passes ----

TEST_F(FlightTest, CrashNeedsToBeStrictlyInsideTheCollisionRadius) {
    place_stars({{400, 300, 0}});  // class 0: collision radius 2
    ASSERT_EQ(sim.constellation.radius_squared[0], 4);
    struct Case {
        double distance;
        int32_t expected;
    } cases[] = {{2.0, -1}, {1.999, 0}, {3.0, -1}, {0.5, 0}};
    for (const Case& c : cases) {
        // put_comet resets the measures each time, so no case inherits state from the one before.
        put_comet(400 + c.distance, 300);
        Pull pull;
        EXPECT_EQ(integrate_sub_step(sim, setup(), &pull), c.expected) << "distance " << c.distance;
    }
}

// A crash returns before the comet moves. Position, velocity, path length and flight time all keep
// the values put_comet gave them.
TEST_F(FlightTest, CrashLeavesTheCometAndItsMeasuresWhereTheyWere) {
    place_stars({{400, 300, 150}});
    put_comet(401, 300, 5, 0);
    Pull pull;
    ASSERT_EQ(integrate_sub_step(sim, setup(), &pull), 0);
    EXPECT_EQ(sim.comet.x, 401);
    EXPECT_EQ(sim.comet.vx, 5);
    EXPECT_EQ(sim.comet.path_length, 0);
    EXPECT_EQ(sim.comet.flight_time, 0);
}

// A comet flying straight along y = 303 past weightless stars on y = 300:
// the near zones (radius sqrt(18), about 4.24) span x +- 3 on that line.
TEST_F(FlightTest, NearPassesCountOncePerStretchOutsideEveryZone) {
    struct Case {
        const char* what;
        int second_star_x;
        int32_t passes;
    } cases[] = {
        {"one zone, then a separate one", 130, 2},
        {"two overlapping zones", 105, 1},
    };
    // For the star at 105, the zones span 97..103 and 102..108, so they overlap and form one
    // stretch and one pass. For the star at 130, the stretches are 97..103 and 127..133, which
    // makes two passes. Forty sub-steps of 1.1 pixel carry the comet from 90 to about 134, past
    // the last zone, so near_flag ends at 0.
    for (const Case& c : cases) {
        place_stars({{100, 300, 0}, {c.second_star_x, 300, 0}});
        put_comet(90, 303, 400, 0);  // 1.1 pixel a sub-step
        // put_comet leaves near_pass_count at -1, as the next test asserts. Zeroing it makes the
        // count start as for a comet launched outside every zone.
        sim.comet.near_flag = 0;
        sim.comet.near_pass_count = 0;
        EXPECT_EQ(fly(40), kStillFlying);
        EXPECT_EQ(sim.comet.near_pass_count, c.passes) << c.what;
        EXPECT_EQ(sim.comet.near_flag, 0) << c.what;
    }
}

// The start (102, 302) is sqrt(8) from the star, inside its sqrt(18) zone. Leaving that zone turns
// -1 into 0 instead of counting a pass.
TEST_F(FlightTest, LeavingTheLaunchStarsZoneBringsTheCountToZero) {
    place_stars({{100, 300, 0}});
    put_comet(102, 302, 400, 400);
    ASSERT_EQ(sim.comet.near_pass_count, -1);
    fly(10);
    EXPECT_EQ(sim.comet.near_pass_count, 0);
}

// The fixture's extended area is -500..1300 by -500..1100, the play area widened by 500 on every
// side. Positions truncate to pixels, so only a pixel past those bounds escapes.
TEST_F(FlightTest, EscapeIsMoreThan500PixelsBeyondThePlayArea) {
    place_stars({});
    struct Case {
        double x, y;
        int32_t expected;
    } cases[] = {
        {1300.5, 300, kStillFlying},  // area right + 500
        {1301.2, 300, kEndEscaped},   // area right + 501
        {-500.5, 300, kStillFlying},  // truncation toward zero: pixel -500
        {-501.2, 300, kEndEscaped},
        {400, 1100.9, kStillFlying},
        {400, 1101.0, kEndEscaped},
        {400, -500.9, kStillFlying},
        {400, std::nan(""), kEndEscaped},  // a position that is not a number has left
        {1e300, 300, kEndEscaped},
    };
    for (const Case& c : cases) {
        put_comet(c.x, c.y);
        // fly(1) returns the end code of a single sub-step.
        EXPECT_EQ(fly(1), c.expected) << c.x << ", " << c.y;
    }
}

// ---- New pixels and their measures ----

TEST_F(FlightTest, FirstSubStepOfAnOrbitAlwaysCountsAsANewPixel) {
    place_stars({});
    put_comet(400.5, 300.5);
    // These lines put last_px on the very pixel the comet starts on. The first sub-step still
    // counts it, so the first pixel cannot be skipped by a stale value.
    sim.comet.last_px = 400;  // as an orbit that ended on this pixel would leave it
    sim.comet.last_py = 300;
    reset_orbit_measures(sim.comet);
    fly(1);
    EXPECT_EQ(sim.comet.pixel_count, 1u);
    // With no stars and no velocity the comet never moves, so the count stays 1.
    fly(5);  // at rest: no further pixel
    EXPECT_EQ(sim.comet.pixel_count, 1u);
}

TEST_F(FlightTest, NewPixelsMoveTheExtremesWithTheOtherCoordinate) {
    place_stars({});
    // The comet moves right and up on the screen, since y decreases. min_x, max_y and max_y_x keep
    // the launch pixel that start_extremes_at_launch_pixel set. max_x, max_x_y and min_y follow
    // the comet's current pixel.
    put_comet(400.5, 300.5, 400, -200);
    fly(10);
    EXPECT_EQ(sim.comet.min_x, 400);
    EXPECT_EQ(sim.comet.max_x, static_cast<int16_t>(sim.comet.x));
    EXPECT_EQ(sim.comet.max_x_y, static_cast<int16_t>(sim.comet.y));
    EXPECT_EQ(sim.comet.min_y, static_cast<int16_t>(sim.comet.y));
    EXPECT_EQ(sim.comet.max_y, 300);
    EXPECT_EQ(sim.comet.max_y_x, 400);
}

TEST_F(FlightTest, LonelinessAddsTheNearestStarDistanceAtEveryNewPixel) {
    place_stars({{100, 100, 0}, {400, 304, 0}});
    put_comet(400.5, 300.5);
    fly(1);
    // From (400.5, 300.5) the star at (400, 304) is about 3.54 away. The star at (100, 100) is
    // over 300 away, so each star keeps its own closest approach.
    double nearest = std::sqrt(0.5 * 0.5 + 3.5 * 3.5);
    EXPECT_DOUBLE_EQ(sim.comet.lonely_sum, nearest);
    EXPECT_DOUBLE_EQ(sim.comet.closest_approach[1], nearest);
    EXPECT_GT(sim.comet.closest_approach[0], 300);
}

TEST_F(FlightTest, ReturningToAPixelOfThePathEndsNoCross) {
    place_stars({});
    put_comet(400.5, 300.5, 400, 0);
    fly(3);
    ASSERT_EQ(sim.comet.no_cross, 1);
    // The crossing map's window origin is -500, so its logical coordinates are play coordinates.
    // Each new pixel is marked white there.
    EXPECT_EQ(GetPixel(sim.crossing.dc, 401, 300), RGB(255, 255, 255));
    sim.comet.vx = -400;  // back over the path
    fly(3);
    EXPECT_EQ(sim.comet.no_cross, 0);
}

TEST_F(FlightTest, TheMapsLastColumnIsNoCrossing) {
    place_stars({});
    // The crossing bitmap is 1800 wide from x -500, covering x -500..1299. Pixel 1300 is still
    // inside the extended area but lies off the map, and no_cross stays 1 there.
    put_comet(1300.5, 300.5);  // the extended area's right edge lies beyond the map
    EXPECT_EQ(fly(1), kStillFlying);
    EXPECT_EQ(sim.comet.no_cross, 1);
}

TEST_F(FlightTest, PixelsOutsideThePlayAreaEndVisibility) {
    place_stars({});
    // At 1.1 pixel a sub-step from 798.1, the first sub-step stays inside x < 800. The next two
    // reach pixel 800, just outside the play area.
    put_comet(798.1, 300.5, 400, 0);
    fly(1);
    EXPECT_EQ(sim.comet.visible, 1);
    fly(2);
    EXPECT_EQ(sim.comet.visible, 0);
}

TEST_F(FlightTest, PathIsPlottedInTheSpeedColourOrTheNearHighlight) {
    place_stars({{100, 100, 0}});
    put_comet(400.5, 300.5);
    sim.comet.near_flag = 0;
    fly(1);
    EXPECT_EQ(GetPixel(scene.screen.dc, 400, 300), speed_colour(sim.comet, 0));
    EXPECT_EQ(speed_colour(sim.comet, 0), RGB(76, 38, 0));  // 30 % of (255, 128, 0)

    // (101.5, 103.5) is sqrt(14.5), about 3.8, from the star, inside the sqrt(18) zone. The
    // plotted colour switches to near_highlight_colour.
    put_comet(101.5, 103.5);  // inside the star's near zone
    fly(1);
    EXPECT_EQ(GetPixel(scene.screen.dc, 101, 103), RGB(255, 0, 0));  // strong red: red, not yellow
}

TEST_F(FlightTest, SpeedColourBrightensWithSpeedUpToSeven) {
    set_comet_colour(sim.comet, 200, 100, 50);
    struct Case {
        double speed;
        COLORREF colour;
    } cases[] = {
        {0, RGB(60, 30, 15)},      {2, RGB(100, 50, 25)},  {7, RGB(200, 100, 50)},
        {100, RGB(200, 100, 50)}, {-5, RGB(0, 0, 0)},     {std::nan(""), RGB(200, 100, 50)},
    };
    for (const Case& c : cases) EXPECT_EQ(speed_colour(sim.comet, c.speed), c.colour) << c.speed;
    // With red 100 and blue 255, green 149 gives the yellow highlight and green 150 the red one.
    set_comet_colour(sim.comet, 100, 149, 255);
    EXPECT_EQ(near_highlight_colour(sim.comet), RGB(255, 255, 0));
    set_comet_colour(sim.comet, 100, 150, 255);
    EXPECT_EQ(near_highlight_colour(sim.comet), RGB(255, 0, 0));
}

TEST_F(FlightTest, OnlyShowATrailStillRecordsThePath) {
    struct Case {
        int32_t only_trail;
        bool screen_black;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        sim.settings.trail = 0;
        sim.settings.only_show_a_trail = c.only_trail;
        // The screen is cleared because the previous case drew on it.
        std::fill(screen.pixels.begin(), screen.pixels.end(), 0u);
        place_stars({});
        put_comet(400.5, 300.5, 8, 6);
        step_animation(saver);
        EXPECT_EQ(screen_is_black(), c.screen_black) << "only a trail " << c.only_trail;
        EXPECT_GT(sim.comet.pixel_count, 100u);
        // recorded_pixels subtracts the metafile's two non-pixel records. The count equals
        // pixel_count, so each new pixel adds exactly one record.
        EXPECT_EQ(recorded_pixels(), sim.comet.pixel_count);
        // recorded_pixels closed the recording, so the next case needs a fresh metafile to record
        // into.
        sim.launch.hdcMetaOrbit = CreateEnhMetaFile(scene.screen.dc, nullptr);
    }
}

// ---- The tick ----

// A slow orbit around a heavy star that stays on the screen for many ticks.
void circle_around_a_star(Simulation& sim) {
    // The comet starts 50 pixels above a star of mass 150. Its sideways speed is sqrt(150 / 50),
    // taken from that mass and distance.
    place_stars(sim.constellation, {{400, 300, 150}});
    CometBlock start;
    start.x0 = 400;
    start.y0 = 250;
    start.vx0 = std::sqrt(150.0 / 50);
    place_comet(sim.comet, start);
    reset_orbit_measures(sim.comet);
    start_extremes_at_launch_pixel(sim.comet);
    set_comet_colour(sim.comet, 0, 255, 0);
}

TEST_F(FlightTest, TrailShedsParticlesOnlyWhenOn) {
    for (int32_t trail : {0, 1}) {
        sim.settings.trail = trail;
        circle_around_a_star(sim);
        step_animation(saver);
        EXPECT_EQ(scene.particles.count > 0, trail == 1) << "trail " << trail;
        // Particles are removed between cases so the next trail setting starts from an empty list.
        remove_all_particles(scene, sim);
    }
}

TEST_F(FlightTest, HeldCometStandsStillWhileItsParticlesDrift) {
    circle_around_a_star(sim);
    AddCometParticle(scene, sim);
    ASSERT_EQ(scene.particles.count, 1);
    sim.state = Held;
    // In Held the tick skips flight. The position and path length must stay put, while particles
    // still move and age.
    const double x = sim.comet.x, y = sim.comet.y;
    const double particle_x = scene.particles.head->x;
    for (int tick = 0; tick < 2; ++tick) step_animation(saver);
    EXPECT_EQ(sim.comet.x, x);
    EXPECT_EQ(sim.comet.y, y);
    EXPECT_EQ(sim.comet.path_length, 0);
    EXPECT_NE(scene.particles.head->x, particle_x);
    EXPECT_EQ(scene.particles.head->age, 1);  // once in two ticks: every other particle per update
}

TEST_F(FlightTest, ATickIsSevenThousandSubStepsOfFlight) {
    circle_around_a_star(sim);
    step_animation(saver);
    // flight_time grows by the time step once per sub-step, so one tick adds kSubStepsPerTick
    // steps.
    EXPECT_NEAR(sim.comet.flight_time, kSubStepsPerTick * sim.settings.step, 1e-9);
}

// The background twinkles every 60 sub-steps while an orbit moves, every
// 400 in preview; a still saver runs only the first sub-step of a tick.
TEST_F(FlightTest, TwinkleIntervalFollowsTheStateOfTheTick) {
    struct Case {
        const char* what;
        SaverState state;
        int32_t preview;
        int32_t twinkles;
    } cases[] = {
        {"flying", Flying, 0, 117},        // k = 0, 60, ... 6960
        {"replaying", Replaying, 0, 117},  //
        {"held", Held, 0, 1},
        {"replay shown", ReplayShown, 0, 1},
        {"flying in preview", Flying, 1, 18},  // k = 0, 400, ... 6800
    };
    for (const Case& c : cases) {
        sim.settings.trail = 0;
        circle_around_a_star(sim);
        scene.point_count = kMaxStarfieldPoints;
        scene.next_point = 0;
        sim.preview = c.preview;
        sim.state = c.state;
        step_animation(saver);
        EXPECT_EQ(scene.next_point, c.twinkles) << c.what;
        EXPECT_EQ(sim.state, c.state) << c.what;
    }
}

TEST_F(FlightTest, AParticleIsShedEveryTrailDensitySubSteps) {
    struct Case {
        int32_t density;
        int32_t particles;
    } cases[] = {{50, 140}, {1000, 7}, {7000, 1}};
    for (const Case& c : cases) {
        sim.settings.trail = 1;
        sim.settings.trail_density = c.density;
        circle_around_a_star(sim);
        step_animation(saver);  // particles age once per 400 sub-steps: none dies within the tick
        EXPECT_EQ(scene.particles.count, c.particles) << "density " << c.density;
        remove_all_particles(scene, sim);
    }
}

TEST_F(FlightTest, StartingTickDoesNothing) {
    circle_around_a_star(sim);
    // In Starting the tick leaves the comet untouched, so no flight time accrues.
    sim.state = Starting;
    step_animation(saver);
    EXPECT_EQ(sim.comet.flight_time, 0);
}

// ---- Particles ----

TEST(PolarAngleTest, CoversTheFullTurnFromTheXAxis) {
    const double pi = 3.14159265358;
    struct Case {
        double x, y, angle;
    } cases[] = {{1, 0, 0}, {0, 1, pi / 2}, {-1, 0, pi}, {0, -1, 3 * pi / 2}, {0, 0, 3 * pi / 2},
                 {1, -1, 7 * pi / 4}, {-1, 1, 3 * pi / 4}};
    for (const Case& c : cases) EXPECT_NEAR(polar_angle(c.x, c.y), c.angle, 1e-9) << c.x << ", " << c.y;
}

TEST_F(FlightTest, ParticlesAreShedBackwardsWithinTwentyDegrees) {
    place_stars({});
    put_comet(400, 300, 10, 0);
    for (int i = 0; i < 50; ++i) AddCometParticle(scene, sim);
    for (CometParticle* p = scene.particles.head; p; p = p->next) {
        // The comet moves at +10 along x. Each particle's speed is 1.6 in total and points against
        // it, within 20 degrees of straight back.
        EXPECT_NEAR(std::hypot(p->vx, p->vy), 1.6, 1e-9);
        EXPECT_LT(p->vx, 0);
        EXPECT_LE(std::fabs(std::atan(p->vy / p->vx)), 20 * 3.14159265358 / 180 + 1e-9);
        EXPECT_EQ(p->colour, sim.comet.colour);
    }
}

TEST_F(FlightTest, ParticlesDrawnByXorLeaveTheScreenAsItWasWhenRemoved) {
    sim.settings.trail_points = 100;
    sim.settings.trail_fade_start = 70;
    place_stars({});
    put_comet(400, 300, 10, 0);
    // A non-black pixel just behind the comet lets the check show that XOR drawing restores it,
    // not just blackens it.
    SetPixel(scene.screen.dc, 399, 300, RGB(9, 9, 9));
    const std::vector<uint32_t> before = screen.pixels;
    for (int i = 0; i < 6; ++i) AddCometParticle(scene, sim);
    // Ten updates at k = 0, 200, ... 1800 age the particles within trail_points 100 while they are
    // drawn and moved.
    for (int32_t k = 0; k < 2000; k += 200) update_particles(scene, sim, k);
    EXPECT_NE(screen.pixels, before);
    remove_all_particles(scene, sim);
    EXPECT_EQ(scene.particles.head, nullptr);
    EXPECT_EQ(screen.pixels, before);
}

TEST_F(FlightTest, AParticleNeverDrawnErasesNothing) {
    scene.screen.wide_screen = 1;
    place_stars({});
    put_comet(400, 300, 10, 0);
    SetPixel(scene.screen.dc, 0, 0, RGB(1, 2, 3));
    AddCometParticle(scene, sim);
    // The particle was never drawn. Its drawn position is pointed at a marked pixel so any erase
    // there would show.
    scene.particles.head->drawn_x = 0;  // where a stray erase would land
    scene.particles.head->drawn_y = 0;
    remove_all_particles(scene, sim);
    EXPECT_EQ(GetPixel(scene.screen.dc, 0, 0), RGB(1, 2, 3));
}

TEST_F(FlightTest, ParticlesUpdateAlternatelyAndDieOfAge) {
    sim.settings.trail_points = 4;
    sim.settings.trail_fade_start = 2;
    place_stars({});
    put_comet(400, 300, 10, 0);
    for (int i = 0; i < 4; ++i) AddCometParticle(scene, sim);
    std::vector<int32_t> ages;
    update_particles(scene, sim, 0);
    for (CometParticle* p = scene.particles.head; p; p = p->next) ages.push_back(p->age);
    // Each update ages only every other particle, chosen by k's parity. At k = 0 that is the
    // second of each pair, and at k = 200 the first.
    EXPECT_EQ(ages, (std::vector<int32_t>{0, 1, 0, 1}));  // parity starts at 0: the second of each pair
    update_particles(scene, sim, 200);
    ages.clear();
    for (CometParticle* p = scene.particles.head; p; p = p->next) ages.push_back(p->age);
    EXPECT_EQ(ages, (std::vector<int32_t>{1, 1, 1, 1}));
    // Eight more updates age each particle four more times. That carries every age past
    // trail_points 4, so all are removed and their XOR pixels erased, leaving the screen black.
    for (int32_t k = 400; k < 2000; k += 200) update_particles(scene, sim, k);
    EXPECT_EQ(scene.particles.count, 0);
    EXPECT_TRUE(screen_is_black());
}

}  // namespace
