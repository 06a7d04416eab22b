/*
 * Advances one shared state, so equal seeds replay equal draws.
 */
#include "viewer/shell/random.h"

uint32_t random_state = 1;

void seed_random(uint32_t seed) { random_state = seed; }

int32_t next_random() {
    // Unsigned overflow wraps; state 1 becomes 2745024, returning 41.
    random_state = random_state * 214013u + 2531011u;
    return static_cast<int32_t>((random_state >> 16) & 0x7FFF);
}
