/*
 * Zero means keep running, sound allowed and no window yet.
 */
#include "viewer/shell/program_state.h"

int32_t quit_requested = 0;
uint8_t sound_off = 0;
WindowHandle main_window = 0;

void reset_program_state() {
    quit_requested = 0;
    sound_off = 0;
    main_window = 0;
}
