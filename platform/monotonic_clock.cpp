// The clock services of system.h on the system's monotonic clock, for the
// native backends (sdl, null): ticks, microseconds and an absolute sleep.
#include <time.h>

#include <cerrno>

#include "platform/system.h"

uint64_t sys_clock_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

uint32_t sys_tick_count() { return static_cast<uint32_t>(sys_clock_us() / 1000u); }

void sys_sleep_until_us(uint64_t deadline) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(deadline / 1000000u);
    t.tv_nsec = static_cast<long>(deadline % 1000000u) * 1000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}
