/*
 * Tests how the saver's simulation builds a constellation: the mass rules of one star, the values
 * derived from them, and where and how often make_constellation places each kind of star. The
 * fixture sets an 800 by 600 play area with 15-pixel lines and default Settings, and configure
 * picks the star count and tournament mode for each batch. Statistical tests sum over many
 * constellations and compare shares within a tolerance, while one test reseeds the generator and
 * replays its draws exactly.
 */
#include "platform/random.h"
#include "saver/sim/constellation.h"
#include "saver/app/saver.h"
#include "saver/scene/scene.h"
#include "saver/config/settings.h"
#include "support/test_env.h"
#include "saver_fixture.h"

#include <cstdlib>

namespace {

// Generation alone: no window, no drawing (the first constellation of a run
// is neither erased nor animated).
class ConstellationTest : public PlatformTest, public SaverParts {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        sim.settings = Settings();
        scene.screen.client = RECT{0, 0, 800, 600};
        sim.play_area = scene.screen.client;
        scene.screen.line_height = 15;
    }
    // A new constellation as the saver makes one, keeping clear of the
    // text band under the play area.
    void make_constellation() { ::make_constellation(scene, sim, bottom_text_band_height(saver)); }

    void configure(int32_t stars, bool tournament) {
        sim.settings.number_of_stars = stars;
        sim.settings.tournament_mode = tournament ? 1 : 0;
    }

    // Every star of `constellations` fresh constellations.
    template <typename Fn>
    void for_each_generated_star(int constellations, Fn fn) {
        // Each call replaces sim.constellation, so fn sees every star of one constellation before
        // the next is made.
        for (int k = 0; k < constellations; ++k) {
            make_constellation();
            for (int i = 0; i < sim.constellation.count; ++i) fn(sim.constellation.stars[i]);
        }
    }
};

// The cases show the size class growing with the absolute mass, so -132 ranks like a positive
// mass; the radius is 2 up to class 2 and 5 from class 7, and heavy starts at 217.9, class 7.
TEST_F(ConstellationTest, SizeClassRadiusAndHeavinessFollowTheMass) {
    const struct {
        double mass;
        uint16_t size_class;
        int32_t radius;
        bool heavy;
    } cases[] = {
        {100, 0, 2, false},   {116.8, 0, 2, false}, {116.9, 1, 2, false}, {150, 2, 2, false},
        {167.3, 3, 3, false}, {185, 5, 4, false},   {199, 5, 4, false},   {-132, 1, 2, false},
        {201, 6, 4, false},   {217.8, 6, 4, false}, {217.9, 7, 5, true},  {4000, 231, 5, true},
        {-4000, 231, 5, true},
        {1e300, 65535, 5, true},  // from a damaged file: no overflow
    };
    for (const auto& c : cases) {
        StarRecord s;
        set_star(&s, 12, 34, c.mass);
        EXPECT_EQ(s.size_class, c.size_class) << "mass " << c.mass;
        EXPECT_EQ(collision_radius(s.size_class), c.radius) << "mass " << c.mass;
        EXPECT_EQ(star_is_heavy(s), c.heavy) << "mass " << c.mass;
        EXPECT_EQ(s.x, 12);
        EXPECT_EQ(s.y, 34);
    }
    EXPECT_EQ(collision_radius(3), 3);
    // Class 4, reached by no mass in the table, shares radius 3 with class 3.
    EXPECT_EQ(collision_radius(4), 3);
}

TEST_F(ConstellationTest, StarColoursCycleThroughSevenHues) {
    const COLORREF hues[7] = {RGB(255, 255, 255), RGB(0, 255, 0),   RGB(255, 255, 0), RGB(0, 255, 255),
                              RGB(255, 0, 255),   RGB(255, 0, 0), RGB(64, 128, 255)};
    // Index 7 wraps back to white, so any star index takes hues[i % 7].
    for (int i = 0; i < 21; ++i) EXPECT_EQ(star_colour(i), hues[i % 7]) << i;
}

TEST_F(ConstellationTest, DerivedValuesAndTheNaturalFlag) {
    sim.constellation.count = 3;
    set_star(&sim.constellation.stars[0], 100, 100, 150);
    set_star(&sim.constellation.stars[1], 200, 100, -120);
    set_star(&sim.constellation.stars[2], 300, 100, 185);
    // Masses map to squared radii: 150 gives class 2 and radius 2, so 4; -120 also radius 2, so 4;
    // 185 gives class 5 and radius 4, so 16.
    derive_star_values(sim.constellation);
    EXPECT_EQ(sim.constellation.radius_squared[0], 4);
    EXPECT_EQ(sim.constellation.radius_squared[1], 4);
    EXPECT_EQ(sim.constellation.radius_squared[2], 16);
    EXPECT_EQ(sim.constellation.colour[2], RGB(255, 255, 0));
    EXPECT_EQ(sim.constellation.unnatural, 0);
    // A mass beyond 217.9 is heavy even when it was not drawn as heavy.
    set_star(&sim.constellation.stars[1], 200, 100, 220);
    derive_star_values(sim.constellation);
    EXPECT_EQ(sim.constellation.radius_squared[1], 25);
    EXPECT_EQ(sim.constellation.unnatural, 1);
}

// The first stars of a constellation from a known seed, drawn by hand in
// the stated order: repelling, heavy, mass, y, x.
TEST_F(ConstellationTest, RandomDrawsComeInTheStatedOrder) {
    configure(20, false);
    random_seed(1);
    // A first run with seed 1 fills the constellation; reseeding lets the loop replay the same
    // draws by hand.
    make_constellation();
    random_seed(1);
    for (int i = 0; i < 3; ++i) {
        const bool repelling = random_next() % 16 == 0;
        // A repelling star skips the heavy draw and a heavy star skips the mass draw, so a star
        // takes four or five draws and the replay must short-circuit the same way.
        const bool heavy = !repelling && random_next() % 175 == 0;
        double mass = heavy ? 4000 : random_next() % 100 + 100;
        if (repelling) mass = -mass;
        // In this setup y lies in 40..559 of 600 rows and x in 40..759 of 800 columns.
        const int y = 40 + static_cast<int>(static_cast<unsigned>(random_next()) % 520u);
        const int x = 40 + static_cast<int>(static_cast<unsigned>(random_next()) % 720u);
        const StarRecord& s = sim.constellation.stars[i];
        EXPECT_EQ(s.mass, mass) << "star " << i;
        EXPECT_EQ(s.x, x) << "star " << i;
        EXPECT_EQ(s.y, y) << "star " << i;
    }
}

// Masses, size classes and the shares of repelling and heavy stars by the
// number of stars.
TEST_F(ConstellationTest, MassesAndSharesByStarCount) {
    // Per case: the mass range of non-heavy stars and the top size class they reach, then the
    // repelling share of all stars and the heavy share of the rest.
    const struct {
        int32_t stars;
        bool tournament;
        double lightest, heaviest_normal;
        uint16_t top_class;
        double repelling_share, heavy_share_of_others;
    } cases[] = {
        {15, true, 100, 199, 5, 1.0 / 30, 1.0 / 100},
        {20, true, 100, 149, 2, 1.0 / 16, 1.0 / 62},
        {25, true, 100, 132, 1, 1.0 / 3, 1.0 / 25},
        {20, false, 100, 199, 5, 1.0 / 16, 1.0 / 175},
        {10, true, 100, 199, 5, 1.0 / 43, 1.0 / 137},  // no division by zero
        {5, true, 100, 199, 5, 1.0 / 57, 1.0 / 175},   // a negative range
        {27, false, 100, 199, 5, 1.0 / 2, 1.0 / 122},  // a negative divisor
        {40, false, 100, 199, 5, 1.0 / 37, 1.0 / 25},
    };
    for (const auto& c : cases) {
        configure(c.stars, c.tournament);
        int total = 0, repelling = 0, heavy = 0;
        double lightest = 1e9, heaviest = 0;
        uint16_t top_class = 0;
        // 12000 / stars constellations give about 12000 stars per case, e.g. 600 constellations of
        // 20.
        for_each_generated_star(12000 / c.stars, [&](const StarRecord& s) {
            ++total;
            if (s.mass < 0) ++repelling;
            // A heavy star is exactly 4000; returning here keeps it out of the mass range and the
            // top class.
            if (s.mass == 4000) {
                ++heavy;
                return;
            }
            const double m = std::abs(s.mass);
            lightest = std::min(lightest, m);
            heaviest = std::max(heaviest, m);
            top_class = std::max(top_class, s.size_class);
        });
        EXPECT_EQ(lightest, c.lightest) << c.stars << " stars";
        EXPECT_EQ(heaviest, c.heaviest_normal) << c.stars << " stars";
        EXPECT_EQ(top_class, c.top_class) << c.stars << " stars";
        const double repelling_share = static_cast<double>(repelling) / total;
        // Heavy share is taken over non-repelling stars only, since a repelling star never takes
        // the heavy draw.
        const double heavy_share = static_cast<double>(heavy) / (total - repelling);
        EXPECT_NEAR(repelling_share, c.repelling_share, c.repelling_share * 0.3) << c.stars << " stars";
        EXPECT_NEAR(heavy_share, c.heavy_share_of_others, c.heavy_share_of_others * 0.4) << c.stars << " stars";
    }
}

TEST_F(ConstellationTest, TwentySixStarsHaveNoRepellingStar) {
    configure(26, false);
    // ASSERT inside the lambda returns only from the lambda, so a failure is recorded and the loop
    // goes on.
    for_each_generated_star(300, [](const StarRecord& s) { ASSERT_GT(s.mass, 0); });
}

TEST_F(ConstellationTest, StarsKeepTheirMarginFromTheEdges) {
    const struct {
        bool preview;
        RECT area;
        int margin;
    } cases[] = {{false, {0, 0, 800, 600}, 40}, {false, {0, 0, 640, 480}, 40}, {true, {0, 0, 152, 112}, 5}};
    for (const auto& c : cases) {
        configure(40, false);
        sim.preview = c.preview ? 1 : 0;
        sim.play_area = c.area;
        int lowest_x = 10000, highest_x = 0;
        for_each_generated_star(100, [&](const StarRecord& s) {
            ASSERT_GE(s.x, c.area.left + c.margin);
            ASSERT_LT(s.x, c.area.right - c.margin);
            ASSERT_GE(s.y, c.area.top + c.margin);
            ASSERT_LT(s.y, c.area.bottom - c.margin);
            lowest_x = std::min<int>(lowest_x, s.x);
            highest_x = std::max<int>(highest_x, s.x);
        });
        // After 4000 stars the extremes lie within 2 pixels of the low bound and 3 of the high
        // one, so the margin does not narrow the range further.
        EXPECT_LE(lowest_x, c.area.left + c.margin + 2);
        EXPECT_GE(highest_x, c.area.right - c.margin - 3);
    }
}

// In tournament mode the scoreboard's corner stays free; on a narrow screen
// its bottom is the top of the standings line.
TEST_F(ConstellationTest, ReservedCornerStaysEmptyInTournamentMode) {
    const struct {
        bool tournament;
        int32_t wide_screen;
        int corner_bottom;
        bool corner_may_hold_stars;
    } cases[] = {{true, 0, 600 - 15, false}, {true, 1, 600, false}, {false, 0, 600 - 15, true}};
    for (const auto& c : cases) {
        configure(25, c.tournament);
        scene.screen.wide_screen = c.wide_screen;
        int in_corner = 0, beside_corner = 0;
        for_each_generated_star(300, [&](const StarRecord& s) {
            // The corner is 232 pixels wide beyond the 40-pixel margin and 149 high above
            // corner_bottom, which is 585 when wide_screen is 0.
            if (s.x < 40 + 232 && s.y > c.corner_bottom - 149) ++in_corner;
            if (s.x >= 40 + 232 && s.x < 40 + 260 && s.y > c.corner_bottom - 149) ++beside_corner;
        });
        if (c.corner_may_hold_stars) EXPECT_GT(in_corner, 0);
        else EXPECT_EQ(in_corner, 0) << "wide screen " << c.wide_screen;
        // The 28-pixel strip right of the corner must hold stars, so the kept-clear region is no
        // wider than the corner.
        EXPECT_GT(beside_corner, 0);
    }
}

// A single star is repelling or heavy about once in 55 draws; a
// constellation must still offer a star to launch from.
TEST_F(ConstellationTest, EveryConstellationHasALaunchStar) {
    configure(1, false);
    for (int k = 0; k < 3000; ++k) {
        make_constellation();
        // At about one bad draw in 55, 3000 constellations give some 55 chances for a bad single
        // star to slip through.
        ASSERT_EQ(sim.constellation.count, 1);
        const StarRecord& s = sim.constellation.stars[0];
        ASSERT_TRUE(!star_is_heavy(s) && s.mass >= 0) << "constellation " << k;
    }
}

// Areas too small for the rules still give a constellation, and at once.
TEST_F(ConstellationTest, CrampedAreasStillGiveAConstellation) {
    const struct {
        bool tournament;
        RECT area;
    } cases[] = {{true, {0, 0, 300, 200}}, {false, {0, 0, 60, 50}}, {true, {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        configure(20, c.tournament);
        sim.play_area = c.area;
        make_constellation();
        ASSERT_EQ(sim.constellation.count, 20);
        for (int i = 0; i < 20; ++i) {
            const StarRecord& s = sim.constellation.stars[i];
            EXPECT_GE(s.x, 40);
            EXPECT_GE(s.y, 40);
            // When right - 40 is below 41, as for the 60 by 50 and empty areas, the bound is 41,
            // so stars sit at 40.
            EXPECT_LT(s.x, std::max(41, c.area.right - 40));
            EXPECT_LT(s.y, std::max(41, c.area.bottom - 40));
        }
    }
}

}  // namespace
