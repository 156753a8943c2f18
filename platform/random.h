// The random generator: 15-bit non-negative results, used as rand mod N.
// The process has one, seeded with the time at start (tests and --seed
// seed it themselves); a caller that must not share its sequence with the
// rest of the process owns a RandomGenerator of its own.
#pragma once

#include <cstdint>

constexpr int RAND_LIMIT = 0x7FFF;

// A linear congruential generator; the high bits of the state are the result.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1) : state_(seed) {}
    void seed(uint32_t seed) { state_ = seed; }
    int next() {  // 0 .. RAND_LIMIT
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    uint32_t state() const { return state_; }

private:
    uint32_t state_;
};

// The process-wide generator the functions below draw from.
RandomGenerator& process_random();

void random_seed(uint32_t seed);
int random_next();  // 0 .. RAND_LIMIT
uint32_t random_state();
// The seed random_seed_with_time uses: the wall clock in seconds, unless a
// fixed seed was given (--seed, tests), which then wins.
uint32_t random_start_seed();
void random_seed_with_time();
void random_fix_seed(uint32_t seed);
void random_unfix_seed();
