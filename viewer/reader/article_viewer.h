// The reading screen: two pages of the article at a time over the dimmed
// backdrop, sliding or jumping page by page.
#pragma once
#include <cstdint>

constexpr int32_t PAGE_STRIP_WIDTH = 9600;
constexpr int32_t PAGE_STRIP_ROWS = 350;
constexpr int32_t PAGE_STRIP_PITCH = 19200;

extern uint16_t* page_strip;

void view_article(int row);
// dot < 0 means no scroll bar.
void draw_article_frame(int32_t view_x, int32_t dot);
