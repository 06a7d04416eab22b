// The program's linear congruential generator: state x 214013 + 2531011,
// value (state >> 16) & 0x7FFF. Seeded once at start-up with the tick count.
#pragma once
#include <cstdint>

extern uint32_t random_state;
void seed_random(uint32_t seed);
int32_t next_random();
