// The one random generator: 15-bit non-negative results, used as rand mod N.
// Seeded with the time at start; tests and --seed seed it themselves.
#pragma once

#include <cstdint>

constexpr int RAND_LIMIT = 0x7FFF;

void random_seed(uint32_t seed);
int random_next();  // 0 .. RAND_LIMIT
uint32_t random_state();
// Seeds from the wall clock in seconds, unless a fixed seed was given
// (--seed, tests), which then wins.
void random_seed_with_time();
void random_fix_seed(uint32_t seed);
void random_unfix_seed();
