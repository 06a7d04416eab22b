// Drawing laid-out lines glyph by glyph by their style bytes, and the
// article's pictures over the view.
#pragma once
#include <cstdint>
#include "viewer/reader/layout.h"

// The view the pictures are clipped to: 640 x 330 pixels.
constexpr int32_t VIEW_WIDTH = 640;
constexpr int32_t VIEW_ROWS = 330;

void draw_text_line(const ArticleLine& line, int32_t pitch, uint16_t* destination);
void draw_article_images(int32_t view_x, int32_t pitch, uint16_t* destination);
void draw_article_image(int32_t k, int32_t x, int32_t y, int32_t pitch, uint16_t* destination);
// The same, clipped to columns 0 to columns - 1 and rows 0 to rows - 1.
void draw_article_image_clipped(int32_t k, int32_t x, int32_t y, int32_t pitch, uint16_t* destination, int32_t columns,
                                int32_t rows);
