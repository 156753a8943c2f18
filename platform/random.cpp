#include "platform/random.h"

#include "platform/clock.h"

namespace {
// A linear congruential generator; the high bits of the state are the result.
struct RandomState {
    uint32_t state = 1;
    bool fixed = false;
    uint32_t fixed_seed = 0;
};
RandomState g_random;
}  // namespace

void random_seed(uint32_t seed) { g_random.state = seed; }

int random_next() {
    g_random.state = g_random.state * 214013u + 2531011u;
    return static_cast<int>((g_random.state >> 16) & 0x7FFFu);
}

uint32_t random_state() { return g_random.state; }

void random_seed_with_time() {
    random_seed(g_random.fixed ? g_random.fixed_seed : static_cast<uint32_t>(clock_time_seconds()));
}

void random_fix_seed(uint32_t seed) {
    g_random.fixed = true;
    g_random.fixed_seed = seed;
    random_seed(seed);
}

void random_unfix_seed() { g_random.fixed = false; }
