// The display device: 640 x 480 x 16 full screen, the pixel layout, the
// frame buffer and the two ways of presenting it. Every present waits for
// its slot of the 60 Hz frame clock first, then (with VSync) for the
// display's vertical blank.
#pragma once
#include "platform/system.h"

bool set_display_mode(int width, int height, int bits);
bool create_primary_surface();
bool begin_frame();
bool present_frame();
bool present_frame_restoring();
bool shutdown_display();
// Forgets the display objects and frees the frame buffer (tests).
void reset_display();
