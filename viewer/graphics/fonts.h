// The three bitmap fonts, cut once from the sheet "font3.pcx" (320 x 240):
// 0 small, 1 medium, 2 large. A glyph is an Image drawn top-left at the pen.
#pragma once
#include <cstdint>
#include "viewer/graphics/image.h"

struct Font {
    Image glyphs[256];
};

extern Font small_font;
extern Font medium_font;
extern Font large_font;
// Filled by start-up right after cut_fonts: {small, medium, large}.
extern Font* font_table[3];

// One glyph's sheet rectangle, corners inclusive.
struct GlyphRect {
    uint8_t font;
    uint8_t code;
    int16_t x1, y1, x2, y2;
};
// Every glyph of the three fonts, one row each.
extern const GlyphRect glyph_rects[];
extern const int glyph_rect_count;

// Loads the sheet, gives every slot the 2 x 2 default glyph, cuts every glyph.
void cut_fonts();
// Cuts the fonts from a sheet already in memory (320 x 240, pitch 640).
void cut_fonts_from_sheet(const uint16_t* sheet);
// Points font_table at the three fonts.
void fill_font_table();

// Draws text additively; each glyph advances by its width + the font number.
void draw_text(int32_t x, int32_t y, int32_t font, const char* text, int32_t pitch, uint16_t* destination);
