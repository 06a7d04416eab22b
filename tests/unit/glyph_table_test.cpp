// The sheet rectangles shared by the font cutter and the font-sheet generator.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "viewer/graphics/fonts.h"

namespace {

// Scans the table from the front and returns a pointer to the first row that matches both values,
// so the result borrows the table's own entry. A glyph the font lacks gives nullptr, which the
// last checks of SpotValues rely on.
const GlyphRect* find_rect(int font, int code) {
    for (int i = 0; i < glyph_rect_count; ++i) {
        if (glyph_rects[i].font == font && glyph_rects[i].code == code) return &glyph_rects[i];
    }
    return nullptr;
}

// Both corners belong to the glyph, hence the + 1: x1 = 1 and x2 = 10 give a width of 10.
int rect_width(const GlyphRect& r) { return r.x2 - r.x1 + 1; }
int rect_height(const GlyphRect& r) { return r.y2 - r.y1 + 1; }

TEST(GlyphTable, EachFontHasItsGlyphCount) {
    int per_font[3] = {0, 0, 0};
    for (int i = 0; i < glyph_rect_count; ++i) {
        // A failure has to stop the test here, because the font number indexes the three counters
        // in the next step.
        ASSERT_LT(glyph_rects[i].font, 3) << "row " << i;
        ++per_font[glyph_rects[i].font];
    }
    EXPECT_EQ(per_font[0], 83);
    EXPECT_EQ(per_font[1], 75);
    EXPECT_EQ(per_font[2], 74);
    EXPECT_EQ(glyph_rect_count, 232);
}

TEST(GlyphTable, RectanglesLieInsideTheSheetAndNoSlotRepeats) {
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& r = glyph_rects[i];
        EXPECT_GE(r.x1, 0) << "row " << i;
        EXPECT_GE(r.y1, 0) << "row " << i;
        EXPECT_LE(r.x1, r.x2) << "row " << i;
        EXPECT_LE(r.y1, r.y2) << "row " << i;
        // The sheet is 320 x 240 and x2 and y2 are inclusive, so 319 and 239 are the largest
        // values. The space of font 0 reaches that edge: 314 + 6 - 1 = 319.
        EXPECT_LT(r.x2, 320) << "row " << i;
        EXPECT_LT(r.y2, 240) << "row " << i;
        // insert reports false for a pair already in the set. A second row for the same glyph
        // would stay hidden from find_rect behind the first.
        EXPECT_TRUE(seen.insert({r.font, r.code}).second) << "font " << int(r.font) << " code " << int(r.code);
    }
}

struct Spot {
    int font, code, x1, y1, width, height;
};

TEST(GlyphTable, SpotValues) {
    const Spot spots[] = {
        {0, 'A', 1, 15, 10, 12},   {1, 'A', 1, 48, 12, 14},    {2, 'A', 137, 111, 20, 22}, {0, ' ', 314, 0, 6, 13},
        {1, ' ', 272, 29, 9, 17},  {2, ' ', 307, 170, 13, 30}, {0, 230, 168, 199, 12, 13}, {0, 'g', 44, 0, 6, 14},
        {1, 'Q', 192, 48, 13, 15}, {2, 'Q', 143, 147, 20, 23}, {1, '*', 0, 220, 20, 20},   {0, '/', 253, 0, 9, 13},
    };
    for (const Spot& s : spots) {
        const GlyphRect* r = find_rect(s.font, s.code);
        ASSERT_NE(r, nullptr) << "font " << s.font << " code " << s.code;
        EXPECT_EQ(r->x1, s.x1) << "font " << s.font << " code " << s.code;
        EXPECT_EQ(r->y1, s.y1) << "font " << s.font << " code " << s.code;
        EXPECT_EQ(rect_width(*r), s.width) << "font " << s.font << " code " << s.code;
        EXPECT_EQ(rect_height(*r), s.height) << "font " << s.font << " code " << s.code;
    }
    // Glyphs only some fonts have.
    EXPECT_EQ(find_rect(1, 230), nullptr);
    EXPECT_EQ(find_rect(0, '*'), nullptr);
    EXPECT_EQ(find_rect(2, '/'), nullptr);
}

}  // namespace
