#include "viewer/shell/keyboard.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/system.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/frame_clock.h"

uint8_t key_down[256];

namespace {
bool input_created = false;
bool device_created = false;
void (*close_handler)() = nullptr;

// When the last snapshot was taken, to tell a running screen's consecutive
// snapshots from a pause in reading.
bool snapshot_taken = false;
uint64_t snapshot_slot = 0;
uint64_t snapshot_us = 0;

// A press the state missed (down and up again since the last snapshot)
// counts only between two consecutive snapshots of a running screen: at
// most two frames apart (a pass that also redraws the song strip presents
// twice), and no longer apart than a slow frame could make them. A press
// during the intro, a slide, the selector's rising or sinking, a message
// box or start-up belongs to no screen and is dropped.
constexpr uint64_t CONSECUTIVE_SLOTS = 2;
constexpr uint64_t CONSECUTIVE_US = 100000;

bool snapshots_consecutive(uint64_t slot, uint64_t now) {
    return snapshot_taken && slot - snapshot_slot <= CONSECUTIVE_SLOTS && now - snapshot_us <= CONSECUTIVE_US;
}

}  // namespace

void set_close_handler(void (*handler)()) { close_handler = handler; }

int32_t init_keyboard() {
    int32_t r = keyboard_create();
    if (r < 0) return r;
    input_created = true;
    r = keyboard_create_device();
    if (r < 0) return r;
    device_created = true;
    r = keyboard_set_format();
    if (r < 0) return r;
    r = keyboard_acquire();
    if (r < 0) return r;
    return 0;
}

int32_t read_keyboard() {
    if (sys_close_requested()) {
        if (close_handler) close_handler();
        sys_exit(0);
    }
    if (!device_created) return 0;
    uint8_t state[256];
    int32_t r;
    while ((r = keyboard_get_state(state)) == KEYBOARD_ERR_INPUT_LOST) {
        int32_t a = keyboard_acquire();
        if (a < 0) return a;  // keep the previous snapshot
    }
    if (r < 0) fatal_error("Error updating keyboard");
    uint8_t pressed[256];
    keyboard_get_presses(pressed);
    const uint64_t slot = frame_slots_taken(), now = sys_clock_us();
    const bool keep_presses = snapshots_consecutive(slot, now);
    snapshot_taken = true;
    snapshot_slot = slot;
    snapshot_us = now;
    for (int k = 0; k < 256; ++k) key_down[k] = ((state[k] & 0x80) || (keep_presses && pressed[k])) ? 1 : 0;
    return 0;
}

void wait_for_release(uint8_t key) {
    while (key_down[key]) {
        wait_for_frame_slot();
        read_keyboard();
    }
}

int32_t shutdown_keyboard() {
    if (device_created) {
        keyboard_unacquire();
        keyboard_release_device();
        device_created = false;
    }
    if (input_created) {
        keyboard_release();
        input_created = false;
    }
    return 0;
}

void reset_keyboard() {
    input_created = false;
    device_created = false;
    snapshot_taken = false;
    snapshot_slot = 0;
    snapshot_us = 0;
    close_handler = nullptr;
    std::memset(key_down, 0, sizeof key_down);
}
