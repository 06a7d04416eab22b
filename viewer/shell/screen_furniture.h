// The pictures several screens share, loaded once at start-up: the dimmed
// backdrop, the song titles, the top banner, the bottom strip and the scroll
// bar with its dot.
#pragma once
#include <cstdint>
#include "viewer/graphics/image.h"

extern uint16_t* backdrop_buffer;  // 640 x 480; rows 100 to 429 "bak5.jpg" halved
extern Image song_title_image[3];
extern Image top_banner;
extern Image bottom_strip;
extern Image scroll_bar_image;
extern Image scroll_dot_image;

// The scroll bar at (540, 415) and its dot at (dot, 416), both half keyed
// over the frame.
void draw_scroll_bar(int32_t dot);

// Fills backdrop_buffer and song_title_image.
void load_screen_furniture();

// Frees the backdrop and releases every picture above (tests).
void release_screen_furniture();
