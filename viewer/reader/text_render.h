// Drawing laid-out lines glyph by glyph by their style bytes, and the
// article's pictures over the view.
#pragma once
#include <cstdint>
#include "viewer/reader/layout.h"

void draw_text_line(const ArticleLine& line, int32_t pitch, uint16_t* destination);
void draw_article_images(int32_t view_x, int32_t pitch, uint16_t* destination);
void draw_article_image(int32_t k, int32_t x, int32_t y, int32_t pitch, uint16_t* destination);
