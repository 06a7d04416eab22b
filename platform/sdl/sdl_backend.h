// What the SDL backend's files share: the one window and the state the event
// pump notes for the display and the system services.
#pragma once
#include <SDL.h>

#include "platform/display.h"

namespace sdl_backend {

// How the frame is to be shown, as display_set_options gave it.
extern DisplayOptions options;
// The program's one window; null until sys_create_window succeeded.
extern SDL_Window* window;
// Set when SDL reported a quit or a close request for the window.
extern bool close_requested;
// Set when the renderer lost its textures; the next lock reports a lost surface.
extern bool surface_lost;
// The sound library's output device, 0 while none is open; set when SDL
// reported that very device removed.
extern SDL_AudioDeviceID audio_output;
extern bool audio_output_removed;
// Keys pressed since the last keyboard_get_presses.
extern bool key_tapped[SDL_NUM_SCANCODES];

// Drains SDL's event queue, noting quit, close, device-reset and audio
// device removal events and key presses, and acting on the platform's own
// keys: F11 toggles full screen, F12 saves a screenshot. Key states are kept
// by SDL itself.
void pump_events();

// The window's size when it is not full screen.
extern int windowed_width, windowed_height;
// Full screen on the desktop's resolution, or the window.
void set_full_screen(bool full);
void toggle_full_screen();
// The frame the display shows (640 x 480, 640 pixels a row) and its layout.
const uint16_t* shown_frame(bool* layout_565);
// Saves the frame shown as a PNG and names it on standard error.
void save_screenshot();
// Gives the window the magazine's icon (the one the desktop entry names).
void set_window_icon();

}  // namespace sdl_backend
