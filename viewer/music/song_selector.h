// The bottom strip (rows 430 to 479) and the song selector panel that slides
// up over it.
#pragma once
#include <cstdint>

void run_song_selector();
void draw_song_strip();
// The song keys, then the strip redrawn when they changed the song.
void handle_song_keys_and_strip();
void shade_box_565(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                   uint16_t* buffer);
void shade_box_555(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                   uint16_t* buffer);
// shade_box_565 or _555 for the layout in force.
void shade_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
               uint16_t* buffer);
