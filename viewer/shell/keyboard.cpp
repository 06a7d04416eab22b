#include "viewer/shell/keyboard.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/system.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/startup.h"

uint8_t key_down[256];

namespace {
bool input_created = false;
bool device_created = false;
}  // namespace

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
    if (sys_close_requested()) shutdown_and_exit(0);
    if (!device_created) return 0;
    uint8_t state[256];
    int32_t r;
    while ((r = keyboard_get_state(state)) == KEYBOARD_ERR_INPUT_LOST) {
        int32_t a = keyboard_acquire();
        if (a < 0) return a;  // keep the previous snapshot
    }
    if (r < 0) fatal_error("Error updating keyboard");
    for (int k = 0; k < 256; ++k) key_down[k] = (state[k] & 0x80) ? 1 : 0;
    return 0;
}

void wait_for_release(uint8_t key) {
    while (key_down[key]) read_keyboard();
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
    std::memset(key_down, 0, sizeof key_down);
}
