/*
 * collect_offers, measure_orbit, the loopiness and circularity measures, grand_tour_score, the
 * category table and truncate_to_u32 are checked here without flying. The fixture holds a
 * Simulation with two stars and launch star 0. set_orbit writes a finished orbit's measures
 * straight into sim.comet, and record_path stores drawn pixels as the enhanced metafile in
 * sim.launch.hmfOrbit, which the circularity measure reads. TearDown frees that recording. Offers
 * are read back as category numbers in their offered order, or as the value of one category.
 */
#include "saver/sim/measures.h"

#include "platform/gdi.h"
#include "records/categories.h"
#include "saver/sim/simulation.h"
#include "support/test_env.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A finished orbit described by its measures, flown from star 0 among two
// natural stars.
struct Orbit {
    // Defaults for a plain orbit: set_orbit turns L, T and S into path length, flight time and
    // lonely sum, and W and H into the width and height of the box the comet covered.
    double L = 1000, T = 50, S = 30000;
    int W = 200, H = 100;
    int32_t no_cross = 1, visible = 1, near_passes = 3;
    double closest[2] = {10, 20};
};

// A simulation of its own: measures need no screen.
class MeasuresTest : public PlatformTest {
protected:
    // Stars at (100,100) and (300,300), mass 150 each; derive_star_values must run after the stars
    // are set.
    void SetUp() override {
        PlatformTest::SetUp();
        Constellation& c = sim.constellation;
        c.count = 2;
        set_star(&c.stars[0], 100, 100, 150);
        set_star(&c.stars[1], 300, 300, 150);
        derive_star_values(c);
        sim.launch.launch_star = 0;
    }
    // The path recording is freed before the base fixture tears down.
    void TearDown() override {
        free_path_recordings(sim.launch);
        PlatformTest::TearDown();
    }

    void set_orbit(const Orbit& o) {
        Comet& c = sim.comet;
        c.path_length = o.L;
        c.flight_time = o.T;
        c.lonely_sum = o.S;
        c.min_x = 100;
        // The box always starts at (100,100), so W and H must fit in int16 once added to it.
        c.max_x = static_cast<int16_t>(100 + o.W);
        c.min_y = 100;
        c.max_y = static_cast<int16_t>(100 + o.H);
        c.no_cross = o.no_cross;
        c.visible = o.visible;
        c.near_pass_count = o.near_passes;
        c.closest_approach[0] = o.closest[0];
        c.closest_approach[1] = o.closest[1];
    }

    std::vector<int32_t> categories(int32_t end_code) {
        Offers offers = collect_offers(sim, end_code);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < offers.count; ++i) out.push_back(offers.items[i].category);
        return out;
    }

    // Returns the first offer of the category; a missing category fails the test and yields 0.
    uint32_t value_of(int32_t end_code, int32_t category) {
        Offers offers = collect_offers(sim, end_code);
        for (int32_t i = 0; i < offers.count; ++i) {
            if (offers.items[i].category == category) return offers.items[i].value;
        }
        ADD_FAILURE() << "category " << category << " not offered";
        return 0;
    }

    // A path recording of the given pixels, as the flight leaves it.
    void record_path(std::initializer_list<POINT> pixels) {
        HDC dc = CreateEnhMetaFile(nullptr, nullptr);
        // Each SetPixel in the metafile stands for one pixel of the orbit's path.
        for (const POINT& p : pixels) SetPixel(dc, p.x, p.y, RGB(0, 255, 0));
        sim.launch.hmfOrbit = CloseEnhMetaFile(dc);
    }

    Simulation sim;
};

using Cats = std::vector<int32_t>;

TEST_F(MeasuresTest, CategoriesOfferedDependOnHowTheOrbitEnded) {
    struct Case {
        const char* what;
        Orbit orbit;
        int32_t end_code;
        bool heavy_star;
        Cats expected;
    };
    // Each variant copies an earlier one and changes one field, so a difference in the offers
    // comes from that field alone.
    Orbit crossing;
    crossing.no_cross = 0;
    Orbit hidden_crossing = crossing;
    hidden_crossing.visible = 0;
    Orbit at_250 = hidden_crossing;
    at_250.L = 250;
    Orbit above_250 = at_250;
    above_250.L = 250.5;
    Orbit at_500 = hidden_crossing;
    at_500.L = 500;
    Orbit above_500 = hidden_crossing;
    above_500.L = 500.5;
    Orbit at_300 = hidden_crossing;
    at_300.L = 300;
    Orbit above_300 = hidden_crossing;
    above_300.L = 300.5;
    const Case cases[] = {
        {"escaped", Orbit(), -2, false, {15, 8, 7, 22, 3, 24, 2, 0, 18, 20, 19, 23}},
        {"self-crossing, home", crossing, 0, false, {15, 16, 17, 7, 6, 22, 12, 11, 10, 24, 2, 1, 0, 18, 19, 23}},
        {"visible among heavy stars", crossing, 1, true, {15, 16, 17, 7, 5, 12, 10, 2, 0, 18, 19, 23}},
        {"L = 250", at_250, 1, false, {0, 18}},
        {"L = 250.5", above_250, 1, false, {17, 22, 0, 18, 23}},
        {"L = 300", at_300, 1, false, {17, 22, 0, 18, 23}},
        {"L = 300.5", above_300, 1, false, {15, 17, 22, 10, 0, 18, 23}},
        {"L = 500", at_500, 1, false, {15, 17, 22, 10, 0, 18, 23}},
        {"L = 500.5", above_500, 1, false, {15, 16, 17, 22, 10, 0, 18, 19, 23}},
    };
    for (const Case& c : cases) {
        set_orbit(c.orbit);
        // heavy_star is passed on by setting the constellation's unnatural flag.
        sim.constellation.unnatural = c.heavy_star ? 1 : 0;
        EXPECT_EQ(categories(c.end_code), c.expected) << c.what;
    }
}

TEST_F(MeasuresTest, AFlawlessHomeOrbitIsOfferedEverywhereInItsFixedOrder) {
    set_orbit(Orbit());
    sim.comet.min_x = sim.comet.min_y = 100;
    sim.comet.max_x = sim.comet.max_y = 200;
    // The box 100..200 square fits a circle centred at (150,150) with radius 50, and all four
    // pixels lie on it.
    record_path({{200, 150}, {100, 150}, {150, 200}, {150, 100}});
    const Cats all = {15, 16, 17, 9, 8, 7, 6, 22, 14, 13, 12, 11, 10, 4, 3, 24, 2, 1, 0, 18, 20, 19, 21, 23};
    EXPECT_EQ(categories(0), all);
}

TEST_F(MeasuresTest, ValuesAreTruncatedFromTheMeasures) {
    set_orbit(Orbit());
    // This peak is the Q in the category 23 formula below.
    sim.comet.peak_loopiness = 100;
    struct Case {
        int32_t category;
        uint32_t value;
    } cases[] = {
        {15, 25},     // 1000 L / D^2 with D = 200
        {16, 2000},   // L / T x 100
        {17, 2000},   //
        {22, 66},     // 10 L / ((W + H) / 2) = 66.67
        {10, 30},     // S / L
        {0, 1000},    // L
        {18, 3},      // near passes
        {19, 62713},  // (700 - 15 - L / 30000 x 100) x 92
        {23, 1111},   // 100 (Q - a)(1 - a / Q) with Q = 100
    };
    // Every value is read with end code 1, which offers all the categories listed.
    for (const Case& c : cases) EXPECT_EQ(value_of(1, c.category), c.value) << "category " << c.category;
}

// The peak is raised to the loopiness at the end before it is compared:
// an orbit at its loopiest when it ends is no great escape.
TEST_F(MeasuresTest, GreatEscapeTakesThePeakUpToTheFinalLoopinessFirst) {
    set_orbit(Orbit());  // loopiness 66.67
    sim.comet.peak_loopiness = 0;
    EXPECT_EQ(value_of(1, 23), 0u);  // 100 (66 - 66.67)(1 - 66.67 / 66) = 0.07
    // Collecting the offers leaves the raised peak stored in the comet.
    EXPECT_EQ(sim.comet.peak_loopiness, 66u);
}

// Very distant closest approaches push category 19's score below zero; it is offered as 0, as is
// the near-pass count of −1.
TEST_F(MeasuresTest, NegativeCountsAndScoresAreOfferedAsZero) {
    Orbit o;
    o.near_passes = -1;  // crashed before leaving the launch star's zone
    o.closest[0] = o.closest[1] = 1000000;
    set_orbit(o);
    EXPECT_EQ(value_of(0, 18), 0u);
    EXPECT_EQ(value_of(0, 19), 0u);
    EXPECT_EQ(grand_tour_score(sim), 0);
}

// With zero width and height, every category that divides by the extent is left out, while length
// (0) is still offered exactly once.
TEST_F(MeasuresTest, AnOrbitWithoutExtentOffersNoTightnessOrLoopiness) {
    Orbit o;
    o.W = o.H = 0;
    set_orbit(o);
    sim.comet.peak_loopiness = 0;
    Cats offered = categories(1);
    for (int32_t absent : {15, 5, 6, 7, 8, 9, 22, 23}) {
        EXPECT_EQ(std::count(offered.begin(), offered.end(), absent), 0) << absent;
    }
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 0), 1);
}

// With the default orbit loopiness is 10 × 1000 / 150 = 66.67, truncated to 66. A path of 10 would
// give only 0.67, and the peak stays.
TEST_F(MeasuresTest, PeakLoopinessOnlyRises) {
    set_orbit(Orbit());  // loopiness 66.67
    sim.comet.peak_loopiness = 0;
    update_peak_loopiness(sim.comet);
    EXPECT_EQ(sim.comet.peak_loopiness, 66u);
    sim.comet.path_length = 10;
    update_peak_loopiness(sim.comet);
    EXPECT_EQ(sim.comet.peak_loopiness, 66u);
    sim.comet.max_x = sim.comet.min_x;
    sim.comet.max_y = sim.comet.min_y;
    sim.comet.path_length = 1e9;
    update_peak_loopiness(sim.comet);  // no extent: no loopiness
    EXPECT_EQ(sim.comet.peak_loopiness, 66u);
}

// Four pixels on the radius-50 circle give 100000. Adding one at the centre gives 80000. A single
// pixel at twice the radius gives 50000. A 1×2 box, which gives radius 0, and an empty recording
// offer nothing.
TEST_F(MeasuresTest, CircularityComparesEveryRecordedPixelWithTheFittedCircle) {
    struct Case {
        const char* what;
        int max_x, max_y;
        std::vector<POINT> pixels;
        bool offered;
        uint32_t value;
    } cases[] = {
        {"on the circle", 200, 200, {{200, 150}, {100, 150}, {150, 200}, {150, 100}}, true, 100000},
        {"one at the centre", 200, 200, {{200, 150}, {100, 150}, {150, 200}, {150, 100}, {150, 150}}, true, 80000},
        {"one twice as far", 200, 200, {{250, 150}}, true, 50000},
        {"radius 0", 101, 102, {{100, 100}}, false, 0},
        {"no pixel recorded", 200, 200, {}, false, 0},
    };
    for (const Case& c : cases) {
        sim.comet.min_x = sim.comet.min_y = 100;
        sim.comet.max_x = static_cast<int16_t>(c.max_x);
        sim.comet.max_y = static_cast<int16_t>(c.max_y);
        // Each case replaces hmfOrbit, so the previous recording is freed first.
        free_path_recordings(sim.launch);
        HDC dc = CreateEnhMetaFile(nullptr, nullptr);
        for (const POINT& p : c.pixels) SetPixel(dc, p.x, p.y, RGB(0, 255, 0));
        sim.launch.hmfOrbit = CloseEnhMetaFile(dc);
        uint32_t value = 0;
        EXPECT_EQ(orbit_circularity(sim, &value), c.offered) << c.what;
        if (c.offered) {
            EXPECT_EQ(value, c.value) << c.what;
        }
    }
}

TEST_F(MeasuresTest, OffersReachTheJudgeInOrderAsTheyAreMade) {
    set_orbit(Orbit());
    struct Seen {
        std::vector<std::pair<int32_t, uint32_t>> pairs;
    } seen;
    // measure_orbit hands each offer to the callback with the caller's context, and the first pair
    // matches collect_offers' value of 25 for category 15.
    measure_orbit(sim, 
        -2, [](int32_t category, uint32_t value, void* context) {
            static_cast<Seen*>(context)->pairs.push_back({category, value});
        },
        &seen);
    ASSERT_FALSE(seen.pairs.empty());
    EXPECT_EQ(seen.pairs.front(), (std::pair<int32_t, uint32_t>{15, 25}));
    EXPECT_EQ(seen.pairs.back().first, 23);
    // A null callback and context are accepted; the orbit is then only measured.
    measure_orbit(sim, -2, nullptr, nullptr);  // only measured
}

TEST(CategoryNamesTest, TableHoldsTheTwentyFiveNamesInTheirFixedOrder) {
    // The table is indexed by category number, 0 to 24.
    const CategoryTable table = make_category_table();
    EXPECT_STREQ(table[0].name, "Longest Orbit");
    EXPECT_STREQ(table[17].name, "Slowest Orbit");
    EXPECT_STREQ(table[21].name, "Most Circular Orbit");
    EXPECT_STREQ(table[24].name, "Longest Visible Natural Orbit");
}

// Below zero and NaN give 0, above the range gives UINT32_MAX, and fractions are truncated toward
// zero.
TEST(TruncateTest, ConversionsToUnsignedSaturateInsteadOfOverflowing) {
    EXPECT_EQ(truncate_to_u32(12.99), 12u);
    EXPECT_EQ(truncate_to_u32(-3.5), 0u);
    EXPECT_EQ(truncate_to_u32(1e20), UINT32_MAX);
    EXPECT_EQ(truncate_to_u32(std::nan("")), 0u);
}

}  // namespace
