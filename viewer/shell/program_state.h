// The viewer's program-wide flags: set at start-up or by one screen and read
// by the others.
#pragma once
#include <cstdint>
#include "platform/system.h"

// Non-zero ends the main loop (the quit quiz, the emergency keys).
extern int32_t quit_requested;
// 1 when the settings choose no sound: no sound-library call is made then.
extern uint8_t sound_off;
// The hidden main window the display and the sound are bound to.
extern WindowHandle main_window;

// Sets the three back to their start (tests).
void reset_program_state();
