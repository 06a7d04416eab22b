// The reading screen: two pages of the article at a time over the dimmed
// backdrop, sliding or jumping page by page.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t PAGE_STRIP_WIDTH = 9600;
constexpr int32_t PAGE_STRIP_ROWS = 350;
constexpr int32_t PAGE_STRIP_PITCH = 19200;
constexpr size_t PAGE_STRIP_BYTES = static_cast<size_t>(PAGE_STRIP_ROWS) * PAGE_STRIP_PITCH;

extern uint16_t* page_strip;

// Frees the page strip, if there is one.
void free_page_strip();

void view_article(int row);
// dot < 0 means no scroll bar.
void draw_article_frame(int32_t view_x, int32_t dot);

// The scroll-bar dot's column at rest on first_page, or -1 (no scroll bar)
// when the article fits the view.
int32_t resting_dot(int32_t first_page, int32_t last_page);
