// The paired star loop against the plain one: every value of the comet and
// of the pull must agree bit for bit, sub-step after sub-step, crashes and
// near passes included, at star counts odd and even, small and full.
#include "saver/sim/constellation.h"
#include "saver/sim/flight.h"
#include "saver/sim/simulation.h"
#include "support/test_env.h"

#include <cstdint>
#include <cstring>

namespace {

// Comparing the bit patterns makes equality exact: 0.0 and −0.0 differ, and a NaN equals only an
// identical NaN.
uint64_t bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct Lcg {
    uint64_t s;
    // Same 31-bit generator as the flight tests; copying an Lcg copies its state, so both copies
    // yield the same sequence.
    uint32_t next() { return static_cast<uint32_t>(s = (s * 1103515245u + 12345u) & 0x7fffffff); }
};

// n stars, some repelling (negative mass), packed into part of the play area
// so that comets crash often.
void scatter_stars(Simulation& sim, int n, Lcg& g) {
    // The step comes from accuracy 8, and half_step_squared is derived as step² / 2.
    sim.settings.step = step_for_accuracy(8);
    sim.settings.half_step_squared = sim.settings.step * sim.settings.step / 2;
    Constellation& c = sim.constellation;
    c.count = n;
    for (int i = 0; i < n; ++i) {
        const int x = static_cast<int>(200 + g.next() % 400);
        const int y = static_cast<int>(150 + g.next() % 300);
        // Stars with indices 3, 10, 17 and so on repel; every mass has a magnitude of 20..219.
        const double mass = (i % 7 == 3 ? -1.0 : 1.0) * static_cast<double>(20 + g.next() % 200);
        set_star(&c.stars[i], x, y, mass);
    }
    derive_star_values(c);
    sim.play_area = RECT{0, 0, 800, 600};
}

void launch_near_a_star(Simulation& sim, Lcg& g) {
    const Constellation& c = sim.constellation;
    const StarRecord& star = c.stars[g.next() % static_cast<uint32_t>(c.count)];
    reset_orbit_measures(sim.comet);
    // The comet starts 3 to 12.99 right of a random star and within ±2.5 of its y, with each
    // velocity in −2.5..2.4975; the measures are reset first, so each relaunch begins a new orbit.
    sim.comet.x = star.x + 3.0 + (g.next() % 1000) / 100.0;
    sim.comet.y = star.y - 2.5 + (g.next() % 1000) / 200.0;
    sim.comet.vx = ((g.next() % 2000) / 100.0 - 10) / 4;
    sim.comet.vy = ((g.next() % 2000) / 100.0 - 10) / 4;
}

void expect_same_comet(const Comet& a, const Comet& b, int stars, int step) {
    const double* av[] = {&a.x, &a.y, &a.vx, &a.vy, &a.path_length, &a.flight_time};
    const double* bv[] = {&b.x, &b.y, &b.vx, &b.vy, &b.path_length, &b.flight_time};
    for (size_t k = 0; k < 6; ++k) ASSERT_EQ(bits(*av[k]), bits(*bv[k])) << stars << " stars, sub-step " << step;
    // All kMaxStars entries are compared, not only those in use, so neither loop may touch another
    // entry differently.
    for (int i = 0; i < kMaxStars; ++i)
        ASSERT_EQ(bits(a.closest_approach[i]), bits(b.closest_approach[i])) << stars << " stars, star " << i;
    ASSERT_EQ(a.near_flag, b.near_flag);
    ASSERT_EQ(a.near_star, b.near_star);
    ASSERT_EQ(a.near_pass_count, b.near_pass_count);
}

TEST(PairedFlight, EqualsThePlainLoopBitForBit) {
    // Fatal asserts inside expect_same_comet only leave the helper, so HasFatalFailure stops the
    // loop after the first difference.
    for (int stars : {1, 2, 3, 15, 20, 25, 39, 40}) {
        Lcg g{static_cast<uint64_t>(stars) * 7919};
        Simulation paired, plain;
        // The copy is taken before either scatter, so both simulations get identical stars; one
        // FlightSetup, loaded from paired, then serves both.
        Lcg copy = g;
        scatter_stars(paired, stars, g);
        scatter_stars(plain, stars, copy);  // the same generator state: the same stars
        FlightSetup setup;
        load_flight_setup(paired, &setup);
        int crashes = 0, near_passes = 0;
        Lcg start_a = g, start_b = g;
        launch_near_a_star(paired, start_a);
        launch_near_a_star(plain, start_b);
        for (int step = 0; step < 60000; ++step) {
            Pull pa, pb;
            const int32_t ea = integrate_sub_step(paired, setup, &pa);
            const int32_t eb = integrate_sub_step_plain(plain, setup, &pb);
            ASSERT_EQ(ea, eb) << stars << " stars, sub-step " << step;
            expect_same_comet(paired.comet, plain.comet, stars, step);
            if (HasFatalFailure()) return;
            ASSERT_EQ(bits(pa.ax), bits(pb.ax));
            ASSERT_EQ(bits(pa.ay), bits(pb.ay));
            ASSERT_EQ(bits(pa.nearest), bits(pb.nearest));
            ASSERT_EQ(pa.left_near_zone, pb.left_near_zone);
            near_passes += pa.left_near_zone;
            const bool gone = std::abs(paired.comet.x) > 3000 || std::abs(paired.comet.y) > 3000;
            // A non-negative end code counts as a crash; a comet over 3000 away is treated as
            // gone. Either way both are relaunched from their twin generators.
            if (ea >= 0 || gone) {
                crashes += ea >= 0;
                launch_near_a_star(paired, start_a);
                launch_near_a_star(plain, start_b);
            }
        }
        // Every star count must have produced at least one crash and one near pass, so those
        // branches were compared too.
        EXPECT_GT(crashes, 0) << stars << " stars";
        EXPECT_GT(near_passes, 0) << stars << " stars";
    }
}

}  // namespace
