/*
 * Owns the one process-wide generator plus an optional fixed seed. random_fix_seed seeds the
 * generator at once and makes later time seeding reuse that seed until random_unfix_seed.
 */
#include "platform/random.h"

#include "platform/clock.h"

namespace {
struct RandomState {
    RandomGenerator generator;
    bool fixed = false;
    uint32_t fixed_seed = 0;
};
RandomState g_random;
}  // namespace

RandomGenerator& process_random() { return g_random.generator; }

void random_seed(uint32_t seed) { g_random.generator.seed(seed); }

int random_next() { return g_random.generator.next(); }

uint32_t random_state() { return g_random.generator.state(); }

uint32_t random_start_seed() {
    return g_random.fixed ? g_random.fixed_seed : static_cast<uint32_t>(clock_time_seconds());
}

void random_seed_with_time() { random_seed(random_start_seed()); }

void random_fix_seed(uint32_t seed) {
    g_random.fixed = true;
    g_random.fixed_seed = seed;
    random_seed(seed);
}

// The generator's current state is left as it is.
void random_unfix_seed() { g_random.fixed = false; }
