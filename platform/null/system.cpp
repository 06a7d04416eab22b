// The system services for programs that use the viewer's loaders and layout
// without its screens (qrx): no window, no cursor, no devices. A message box
// is its line "caption: text" on standard error; exit is the process exit.
#include "platform/system.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

WindowHandle sys_create_window(const char*, const char*) { return 0; }

void sys_message_box(const char* text, const char* caption, uint32_t, int, const char* advice) {
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') --length;
    std::fprintf(stderr, "%s: %.*s\n", caption, static_cast<int>(length), text);
    if (advice) std::fprintf(stderr, "%s\n", advice);
    std::fflush(stderr);
}

void sys_show_cursor(bool) {}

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

bool sys_close_requested() { return false; }

void sys_exit(int status) {
    std::fflush(nullptr);
    std::exit(status);
}
