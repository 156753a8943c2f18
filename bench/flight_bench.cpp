// The flight's hot loop: one sub-step of integration per star, with one
// square root and one division each. Timed per star-step beside a loop of
// only those square roots and divisions, the floor the integration cannot
// go below; the ratio of the two is printed at the end.
#include "saver/sim/flight.h"
#include "saver/sim/simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

// One iteration: one tick of sub-steps of the comet's integration.
void BM_Integration(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FlightSetup setup;
    Simulation sim;
    const Comet start = set_up_flight(sim, n, &setup);
    for (auto _ : state) {
        for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
            Pull pull;
            // An orbit that ends starts over (rarely: every few hundred ticks).
            if (integrate_sub_step(sim, setup, &pull) >= 0 || far_away(sim.comet)) sim.comet = start;
        }
        benchmark::DoNotOptimize(sim.comet.x);
    }
    count_star_steps(state, n);
}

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

BENCHMARK(BM_Integration)->Arg(20)->Arg(25);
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
            auto flight = ns_.find(std::string("BM_Integration/") + stars);
            auto floor = ns_.find(std::string("BM_SqrtDivFloor/") + stars);
            if (flight == ns_.end() || floor == ns_.end() || floor->second <= 0) continue;
            std::printf("%s stars: %.2f ns per star-step, sqrt+div floor %.2f ns: %.2f x the floor\n", stars,
                        flight->second, floor->second, flight->second / floor->second);
        }
    }

private:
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
