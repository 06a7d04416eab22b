// The spine of the viewer: program entry, start-up order, main loop, shutdown
// order, and the screen furniture several screens share.
#pragma once
#include <cstdint>
#include "platform/system.h"
#include "viewer/graphics/image.h"

extern int32_t quit_requested;
extern uint8_t sound_off;
extern WindowHandle main_window;

extern uint16_t* backdrop_buffer;  // 640 x 480; rows 100 to 429 "bak5.jpg" halved
extern Image song_title_image[3];
extern Image top_banner;
extern Image bottom_strip;
extern Image scroll_bar_image;
extern Image scroll_dot_image;

// The program entry; returns 0 on every path that returns.
int viewer_main();

bool create_main_window();
void load_screen_furniture();

// The shutdown order (display, cursor, keyboard, sound) and exit with
// `status`: a close request from the window manager ends the viewer here.
[[noreturn]] void shutdown_and_exit(int status);

// Resets every program-wide value of the viewer to its start (tests).
void reset_viewer_state();
