// Leaving the magazine: a random joke question over a translucent panel.
#pragma once
#include <cstdint>

// 1 when the upper answer (quit) was chosen, 0 for the lower one (stay).
int run_quit_quiz();
void draw_answer_bar_565(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination);
void draw_answer_bar_555(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination);
// draw_answer_bar_565 or _555 for the layout in force.
void draw_answer_bar(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                     uint16_t* destination);
