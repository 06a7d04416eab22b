// The opening picture: doubled to 640 x 400, faded in, held, faded out.
#pragma once
#include <cstdint>

void run_intro(const char* name);

// The steps of the intro, for the benchmarks. The picture is 640 x 480 on
// black; the 320 x 200 source indices are doubled into rows 40 to 439, the
// fourth pixel of every 2 x 2 block at half brightness.
void double_intro_picture_565(const uint8_t* indices, const uint8_t* palette, uint16_t* picture);
void double_intro_picture_555(const uint8_t* indices, const uint8_t* palette, uint16_t* picture);
// One frame of a fade: every pixel through the table's level.
void fade_intro_frame(const uint16_t* table, int32_t level, const uint16_t* picture, uint16_t* frame);
