// The flight's hot loop: one sub-step of integration per star, with one
// square root and one division each. Timed per star-step beside a loop of
// only those square roots and divisions done two at a time (SSE2), the floor
// the paired integration cannot go below, and beside the one-at-a-time floor
// and loop of before; the ratios are printed at the end.
#include "saver/sim/flight.h"
#include "saver/sim/simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <emmintrin.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kAccuracy = 8;
const char* const kStarSteps = "star_steps";

// n stars scattered by a fixed generator, and a comet that orbits among
// them for a long while before it crashes or leaves.
Comet set_up_flight(Simulation& sim, int n, FlightSetup* setup) {
    sim.settings.step = step_for_accuracy(kAccuracy);
    sim.settings.half_step_squared = sim.settings.step * sim.settings.step / 2;
    uint64_t s = 2;
    auto next = [&s] { return s = (s * 1103515245u + 12345u) & 0x7fffffff; };
    Constellation& c = sim.constellation;
    c.count = n;
    for (int i = 0; i < n; ++i) {
        int x = static_cast<int>(40 + next() % 720);
        int y = static_cast<int>(40 + next() % 520);
        set_star(&c.stars[i], x, y, static_cast<double>(100 + next() % 50));
    }
    derive_star_values(c);
    Comet& comet = sim.comet;
    reset_orbit_measures(comet);
    comet.x = c.stars[0].x + 3.5;
    comet.y = c.stars[0].y - 3.25;
    comet.vx = 5.8;
    comet.vy = -6.2;
    sim.play_area = RECT{0, 0, 800, 600};
    load_flight_setup(sim, setup);
    return comet;
}

bool far_away(const Comet& c) { return std::fabs(c.x) > 2000 || std::fabs(c.y) > 2000; }

// Star-steps per second (one star's share of one sub-step).
void count_star_steps(benchmark::State& state, int n) {
    state.counters[kStarSteps] = benchmark::Counter(static_cast<double>(kSubStepsPerTick) * n,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

using IntegrateFn = int32_t (*)(Simulation&, const FlightSetup&, Pull*);

// One iteration: one tick of sub-steps of the comet's integration.
void run_integration(benchmark::State& state, IntegrateFn integrate) {
    const int n = static_cast<int>(state.range(0));
    FlightSetup setup;
    Simulation sim;
    const Comet start = set_up_flight(sim, n, &setup);
    for (auto _ : state) {
        for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
            Pull pull;
            // An orbit that ends starts over (rarely: every few hundred ticks).
            if (integrate(sim, setup, &pull) >= 0 || far_away(sim.comet)) sim.comet = start;
        }
        benchmark::DoNotOptimize(sim.comet.x);
    }
    count_star_steps(state, n);
}

void BM_Integration(benchmark::State& state) { run_integration(state, integrate_sub_step); }
void BM_IntegrationPlain(benchmark::State& state) { run_integration(state, integrate_sub_step_plain); }

// The same number of square roots and divisions, nothing else.
void BM_SqrtDivFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FlightSetup setup;
    Simulation sim;
    set_up_flight(sim, n, &setup);
    double r2s[kMaxStars];
    for (int i = 0; i < n; ++i) {
        double dx = setup.x[i] - 400, dy = setup.y[i] - 300;
        r2s[i] = dx * dx + dy * dy + 1;
    }
    double wobble = 0;
    for (auto _ : state) {
        double acc = 0;
        for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
            for (int i = 0; i < n; ++i) {
                double r2 = r2s[i] + wobble;
                double r = std::sqrt(r2);
                acc += setup.mass[i] / (r2 * r);
            }
            wobble = acc * 1e-300;  // keeps every step's values fresh
        }
        benchmark::DoNotOptimize(acc);
    }
    count_star_steps(state, n);
}

// The same two at a time, as the paired loop takes them.
void BM_SqrtDivFloorPaired(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FlightSetup setup;
    Simulation sim;
    set_up_flight(sim, n, &setup);
    alignas(16) double r2s[kMaxStars + 1] = {};
    alignas(16) double mass[kMaxStars + 1] = {};
    for (int i = 0; i < n; ++i) {
        double dx = setup.x[i] - 400, dy = setup.y[i] - 300;
        r2s[i] = dx * dx + dy * dy + 1;
        mass[i] = setup.mass[i];
    }
    if (n % 2) r2s[n] = 1;  // the odd star's idle partner
    double wobble = 0;
    for (auto _ : state) {
        __m128d acc = _mm_setzero_pd();
        for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
            const __m128d w = _mm_set1_pd(wobble);
            for (int i = 0; i < n; i += 2) {
                const __m128d r2 = _mm_add_pd(_mm_load_pd(&r2s[i]), w);
                const __m128d r = _mm_sqrt_pd(r2);
                acc = _mm_add_pd(acc, _mm_div_pd(_mm_load_pd(&mass[i]), _mm_mul_pd(r2, r)));
            }
            wobble = _mm_cvtsd_f64(acc) * 1e-300;  // keeps every step's values fresh
        }
        benchmark::DoNotOptimize(acc);
    }
    count_star_steps(state, n);
}

BENCHMARK(BM_Integration)->Arg(20)->Arg(25);
BENCHMARK(BM_IntegrationPlain)->Arg(20)->Arg(25);
BENCHMARK(BM_SqrtDivFloorPaired)->Arg(20)->Arg(25);
BENCHMARK(BM_SqrtDivFloor)->Arg(20)->Arg(25);

// The console report, then how far the integration is from the floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto it = run.counters.find(kStarSteps);
            if (it != run.counters.end() && it->second.value > 0) ns_[run.benchmark_name()] = 1e9 / it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* stars : {"20", "25"}) {
            const double paired = ns("BM_Integration/", stars), plain = ns("BM_IntegrationPlain/", stars);
            const double floor = ns("BM_SqrtDivFloorPaired/", stars), old_floor = ns("BM_SqrtDivFloor/", stars);
            if (paired <= 0 || plain <= 0 || floor <= 0 || old_floor <= 0) continue;
            std::printf("%s stars: %.2f ns per star-step (one at a time %.2f ns, %.2f x faster); "
                        "at %.2f of the paired sqrt+div floor of %.2f ns (goal at least 0.8); "
                        "old floor %.2f ns one at a time, the plain loop at %.2f of it\n",
                        stars, paired, plain, plain / paired, floor / paired, floor, old_floor, old_floor / plain);
        }
    }

private:
    double ns(const char* name, const char* stars) const {
        auto it = ns_.find(std::string(name) + stars);
        return it == ns_.end() ? 0 : it->second;
    }
    std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
