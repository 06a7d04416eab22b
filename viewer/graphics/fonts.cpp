/*
 * Cuts the glyphs of three fonts out of one picture sheet and draws text with them. cut_fonts
 * checks and decodes the sheet, then cut_fonts_from_sheet copies each rectangle into its glyph's
 * own Image, so the sheet can be dropped afterwards. draw_text needs the fonts cut beforehand.
 */
#include "viewer/graphics/fonts.h"

#include <vector>

#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/screen_pictures.h"

Font small_font;
Font medium_font;
Font large_font;
Font* font_table[3] = {&small_font, &medium_font, &large_font};

namespace {

constexpr int32_t SHEET_WIDTH = font_sheet_picture.max_width;
constexpr int32_t SHEET_HEIGHT = font_sheet_picture.max_height;
// In bytes, at two bytes per pixel.
constexpr int32_t SHEET_PITCH = SHEET_WIDTH * 2;
constexpr size_t SHEET_BUFFER_BYTES = 614400;

}  // namespace

void cut_fonts_from_sheet(const uint16_t* sheet) {
    // Every slot first gets the sheet's top-left 2 x 2 patch, so a code
    // without a glyph of its own still draws and advances.
    for (int code = 0; code < 256; ++code) {
        for (Font* font : font_table) font->glyphs[code].cut_from_sheet(0, 0, 1, 1, SHEET_PITCH, sheet);
    }
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& r = glyph_rects[i];
        // Replaces the default patch, so this loop must come second.
        font_table[r.font]->glyphs[r.code].cut_from_sheet(r.x1, r.y1, r.x2, r.y2, SHEET_PITCH, sheet);
    }
}

void cut_fonts() {
    const ArchiveEntry& entry = require_pcx_entry(font_sheet_picture.name, SHEET_WIDTH, SHEET_HEIGHT);
    std::vector<uint16_t> sheet(SHEET_BUFFER_BYTES / 2);
    load_pcx_pixels(archive_path, SHEET_WIDTH, SHEET_HEIGHT, entry.offset, entry.size, sheet.data());
    cut_fonts_from_sheet(sheet.data());
}

void fill_font_table() {
    font_table[0] = &small_font;
    font_table[1] = &medium_font;
    font_table[2] = &large_font;
}

void draw_text(int32_t x, int32_t y, int32_t font, const char* text, int32_t pitch, uint16_t* destination) {
    // `font` is not range-checked and must be 0, 1 or 2.
    const Font& glyphs = *font_table[font];
    for (const char* c = text; *c != '\0'; ++c) {
        // Without the cast, a signed char above 127 would become a negative index.
        const Image& glyph = glyphs.glyphs[static_cast<uint8_t>(*c)];
        glyph.blit_add(x, y, pitch, destination);
        // In font 2, a glyph 10 pixels wide moves the pen 12.
        x += glyph.width() + font;
    }
}
