/*
 * Draws wrapped article lines and pictures into a 16-bit buffer. Text advances a fractional pen
 * glyph by glyph; pictures are shifted by the view's left column, then copied row by row after
 * clipping. The pitch is in bytes in every call.
 */
#include "viewer/reader/text_render.h"

#include <algorithm>
#include <cstddef>

#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"

void draw_text_line(const ArticleLine& line, int32_t pitch, uint16_t* destination) {
    const int32_t length = std::min(line.length, LINE_CAPACITY);
    if (length <= 0) return;
    const Font& font = *font_table[line.font];
    const int32_t y = line.y;
    // The pen stays fractional so that justified spacing accumulates, and only the drawing column
    // is truncated. From 10 with width 7, font 1 and spacing 0.5, glyphs land at columns 10, 18
    // and 27.
    float pen = static_cast<float>(line.x);
    for (int32_t i = 0; i < length; ++i) {
        const Image& glyph = font.glyphs[line.chars[i]];
        const uint8_t style = line.styles[i];
        const int32_t x = static_cast<int32_t>(pen);
        // The style bits are independent passes over one glyph; a character with none draws
        // nothing but still advances the pen.
        if (style & STYLE_RED) glyph.blit_red(x, y, pitch, destination);
        if (style & STYLE_GREEN) glyph.blit_green(x, y, pitch, destination);
        if (style & STYLE_BLUE) glyph.blit_blue(x, y, pitch, destination);
        if (style & STYLE_WHITE) glyph.blit(x, y, pitch, destination);
        if (style & STYLE_BOLD) glyph.blit_add(x + 1, y, pitch, destination);
        // Both sums in double, rounded once to float.
        pen = static_cast<float>(static_cast<double>(glyph.width() + line.font) +
                                 (static_cast<double>(line.spacing) + static_cast<double>(pen)));
    }
}

void draw_article_images(int32_t view_x, int32_t pitch, uint16_t* destination) {
    for (int32_t k = 0; k < article_image_count; ++k)
        draw_article_image(k, article_images[k].x - view_x, article_images[k].y, pitch, destination);
}

void draw_article_image(int32_t k, int32_t x, int32_t y, int32_t pitch, uint16_t* destination) {
    draw_article_image_clipped(k, x, y, pitch, destination, VIEW_WIDTH, VIEW_ROWS);
}

void draw_article_image_clipped(int32_t k, int32_t x, int32_t y, int32_t pitch, uint16_t* destination, int32_t columns,
                                int32_t rows) {
    const ArticleImage& picture = article_images[k];
    // The picture's columns c whose destination column x + c lies inside.
    const int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(x));
    // With x = -20, width 100 and 640 columns, first is 20 and end 100; with x = 600 they are 0
    // and 40.
    const int64_t end = std::min<int64_t>(picture.width, static_cast<int64_t>(columns) - x);
    if (first >= end) return;
    // The destination counts 16-bit pixels, so the byte pitch is halved.
    const ptrdiff_t stride = pitch / 2;
    for (int32_t r = 0; r < picture.height; ++r) {
        const int64_t dy = static_cast<int64_t>(y) + r;
        if (dy < 0 || dy >= rows) continue;
        const uint16_t* source = picture.pixels + static_cast<size_t>(r) * picture.width;
        std::copy(source + first, source + end, destination + (dy * stride + x + first));
    }
}
