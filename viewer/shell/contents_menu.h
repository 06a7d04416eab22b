// The home screen: the contents list scrolled with inertia under a fixed
// reading line, with the selection bar, scroll bar, quiz, selector and quit.
#pragma once
#include <cstdint>

extern float scroll_position;  // 0 to 1520, kept between visits
extern float scroll_speed;     // pixels per frame, 0 at every visit's start

// Returns the chosen row, 0 to 25.
int run_contents_menu();
void draw_contents_list(int32_t pitch, uint16_t* origin);
// One frame of the list window from the halved list buffer at scroll row p:
// the window (summed with the backdrop or copied, by the settings), the
// scroll bar and dot, the selection bar. Returns the row it selects.
int draw_contents_frame(const uint8_t* list, int32_t p);
void draw_selection_bar_565(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination);
void draw_selection_bar_555(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination);
// draw_selection_bar_565 or _555 for the layout in force.
void draw_selection_bar(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination);
// Back to the first visit's state (tests).
void reset_contents_menu();
