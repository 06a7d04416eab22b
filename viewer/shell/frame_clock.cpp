#include "viewer/shell/frame_clock.h"

#include "platform/system.h"

namespace {

bool started = false;
uint64_t start_us = 0;  // the slot the schedule counts from
uint64_t slots = 0;     // slots since start_us
uint64_t taken = 0;

uint64_t slot_time(uint64_t n) { return start_us + n * 1000000u / FRAMES_PER_SECOND; }

}  // namespace

void wait_for_frame_slot() {
    ++taken;
    const uint64_t now = sys_clock_us();
    if (!started) {
        started = true;
        start_us = now;
        slots = 0;
        return;
    }
    const uint64_t due = slot_time(slots + 1);
    if (now < due) {
        sys_sleep_until_us(due);
        ++slots;
        // Whole seconds are folded into the starting point, so the count
        // stays small however long the magazine runs.
        if (slots == FRAMES_PER_SECOND) {
            start_us = slot_time(slots);
            slots = 0;
        }
    } else {
        start_us = now;
        slots = 0;
    }
}

uint64_t frame_slots_taken() { return taken; }

void reset_frame_clock() {
    started = false;
    start_us = 0;
    slots = 0;
    taken = 0;
}
