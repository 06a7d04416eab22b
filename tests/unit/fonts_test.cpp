// The three fonts cut from the sheet, their widths, and the pen advance of
// draw_text.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/expect_fatal.h"
#include "tests/unit/graphics_support.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"

using namespace gfx_test;

namespace {

// Cuts the fonts from a sheet and checks the glyph sizes, the pen positions and the pixels that
// draw_text puts down. The Fonts tests use a sheet held in memory whose pixels carry their own
// position, and compare a drawn area with the sheet rectangle it should come from. Text is added
// to the destination, so that comparison holds only over zeroes and the buffer is cleared between
// draws. The FontSheet tests take the longer way, from an archive entry through the PCX decoder,
// and check how a bad sheet ends the viewer.
constexpr int SHEET_W = 320, SHEET_H = 240;

// Every sheet pixel differs from its neighbours, so a drawn glyph shows
// which sheet columns it came from.
std::vector<uint16_t> numbered_sheet() {
    std::vector<uint16_t> sheet(SHEET_W * SHEET_H);
    for (int y = 0; y < SHEET_H; ++y) {
        // Counting starts at 1 so that the top left pixel is not 0, the value of an empty
        // destination. The last pixels go beyond 65535 and wrap, but neighbours still differ.
        for (int x = 0; x < SHEET_W; ++x) sheet[y * SHEET_W + x] = static_cast<uint16_t>(y * SHEET_W + x + 1);
    }
    return sheet;
}

class Fonts : public ::testing::Test {
protected:
    // The pitch is in bytes, two for a 16-bit pixel, while dest_ is indexed in pixels by W.
    static constexpr int W = 400, H = 40, PITCH = W * 2;
    void SetUp() override {
        pixel_format = PIXEL_FORMAT_565;
        cut_fonts_from_sheet(sheet_.data());
        fill_font_table();
    }
    // True when the destination holds the sheet rectangle at (x, y).
    ::testing::AssertionResult shows(int x, int y, int sx1, int sy1, int w, int h) {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                // The destination has W pixels to a row and the sheet SHEET_W, so the two offsets
                // are worked out separately.
                uint16_t got = dest_[(y + j) * W + x + i], want = sheet_[(sy1 + j) * SHEET_W + sx1 + i];
                if (got != want) {
                    return ::testing::AssertionFailure()
                           << "pixel " << x + i << "," << y + j << " is " << got << ", sheet has " << want;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    bool column_blank(int x) {
        for (int y = 0; y < H; ++y) {
            if (dest_[y * W + x] != 0) return false;
        }
        return true;
    }
    std::vector<uint16_t> sheet_ = numbered_sheet();
    std::vector<uint16_t> dest_ = std::vector<uint16_t>(W * H, 0);
};

TEST_F(Fonts, TableAndWidths) {
    // Emptied first, so the pointers checked below can only come from this call of
    // fill_font_table.
    for (Font*& f : font_table) f = nullptr;
    fill_font_table();
    EXPECT_EQ(font_table[0], &small_font);
    EXPECT_EQ(font_table[1], &medium_font);
    EXPECT_EQ(font_table[2], &large_font);
    // A size of 2 x 2 marks a code without a glyph of its own, which gets the default patch. The
    // asterisk has a glyph in the medium font but not in the small one.
    struct Case {
        int font, code, width, height;
    } cases[] = {
        {0, ' ', 6, 13},  {1, ' ', 9, 17}, {2, ' ', 13, 30}, {0, 'A', 10, 12}, {1, 'A', 12, 14},
        {0, 230, 12, 13}, {0, 200, 2, 2},  {0, 9, 2, 2},     {1, '*', 20, 20}, {0, '*', 2, 2},
        {2, 229, 2, 2},   {0, 0, 2, 2},    {2, 'Q', 20, 23},
    };
    for (const Case& c : cases) {
        const Image& g = font_table[c.font]->glyphs[c.code];
        EXPECT_EQ(g.width(), c.width) << "font " << c.font << " code " << c.code;
        EXPECT_EQ(g.height(), c.height) << "font " << c.font << " code " << c.code;
    }
}

TEST_F(Fonts, AdvanceIsWidthPlusFontNumber) {
    // The small A is 10 wide and font number 0 adds nothing, so B starts at 110. In the medium
    // font it is 12 + 1, which puts B at 113.
    draw_text(100, 2, 0, "AB", PITCH, dest_.data());
    EXPECT_TRUE(shows(100, 2, 1, 15, 10, 12));  // A of the small font
    EXPECT_TRUE(shows(110, 2, 11, 15, 8, 12));  // B right after it

    std::fill(dest_.begin(), dest_.end(), 0);
    draw_text(100, 2, 1, "AB", PITCH, dest_.data());
    EXPECT_TRUE(shows(100, 2, 1, 48, 12, 14));   // A of the medium font, 12 wide
    EXPECT_TRUE(column_blank(112));              // one pixel of spacing
    EXPECT_TRUE(shows(113, 2, 15, 48, 10, 14));  // B
}

TEST_F(Fonts, CodesWithoutGlyphsAndLatinLetters) {
    // An octal escape ends after three digits, so \310 is code 200 and the A stands alone. The
    // patch is 2 wide and moves the pen to 12, A moves it to 22 and the tab's patch to 24.
    draw_text(10, 0, 0, "\310A\tB", PITCH, dest_.data());
    EXPECT_TRUE(shows(10, 0, 0, 0, 2, 2));  // code 200: the default patch
    EXPECT_TRUE(shows(12, 0, 1, 15, 10, 12));
    EXPECT_TRUE(shows(22, 0, 0, 0, 2, 2));  // tab
    EXPECT_TRUE(shows(24, 0, 11, 15, 8, 12));

    std::fill(dest_.begin(), dest_.end(), 0);
    // Where char is signed, \346 reads as -26, so the glyph has to be looked up by the unsigned
    // value 230.
    draw_text(50, 0, 0, "\346A", PITCH, dest_.data());
    EXPECT_TRUE(shows(50, 0, 168, 199, 12, 13));  // code 230 is the small font's æ
    EXPECT_TRUE(shows(62, 0, 1, 15, 10, 12));

    std::fill(dest_.begin(), dest_.end(), 0);
    draw_text(50, 0, 2, "   A", PITCH, dest_.data());
    EXPECT_TRUE(shows(50 + 3 * (13 + 2), 0, 137, 111, 20, 22));  // three large spaces, then A
}

TEST_F(Fonts, TextAddsToWhatIsUnderIt) {
    // Full red in the 565 layout. Empty text must leave it as it is, and a glyph must keep the red
    // while adding its own colours.
    std::fill(dest_.begin(), dest_.end(), 0xF800);
    draw_text(0, 0, 0, "", PITCH, dest_.data());
    EXPECT_EQ(dest_, std::vector<uint16_t>(W * H, 0xF800));
    draw_text(0, 0, 0, "\x01", PITCH, dest_.data());  // the default patch, sheet pixels 1, 2, 321, 322
    EXPECT_EQ(dest_[0], 0xF801);
    EXPECT_EQ(dest_[W + 1], 0xF942);  // 0xF800 + 0x0142: green and blue added, red already full
    EXPECT_EQ(dest_[2], 0xF800);
}

// Adds nothing to the scratch folder: these tests set the layout and cut the fonts themselves.
class FontSheet : public ScratchDir {};

// The whole path from the archive: the sheet decoded as 320 x 240 in the
// current layout and cut.
TEST_F(FontSheet, CutFromTheArchiveInBothLayouts) {
    Bytes data, palette;
    // Indexes stay below 192, which is 0xC0, where PCX run bytes begin. The data can therefore
    // hold one plain byte per pixel.
    auto index = [](int x, int y) { return (x / 3 + y) % 192; };
    for (int y = 0; y < SHEET_H; ++y) {
        for (int x = 0; x < SHEET_W; ++x) data.push_back(static_cast<uint8_t>(index(x, y)));
    }
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    install_archive({{"font3.pcx", with_pcx_header(make_pcx_raw(data, palette), SHEET_W, SHEET_H)}});
    for (int32_t format : {PIXEL_FORMAT_565, PIXEL_FORMAT_555}) {
        pixel_format = format;
        // The sheet is decoded again in the new layout, and the glyphs of the previous pass are
        // replaced.
        cut_fonts();
        const Image& a = small_font.glyphs['A'];
        ASSERT_EQ(a.width(), 10);
        for (int j = 0; j < 12; ++j) {
            for (int i = 0; i < 10; ++i) {
                // The small A is cut from (1, 15). Its first pixel has index 1 / 3 + 15 = 15, so
                // its colour is 15, 240, 105 at palette byte 45.
                const uint8_t* c = palette.data() + 3 * index(1 + i, 15 + j);
                uint16_t want =
                    format == PIXEL_FORMAT_565 ? pack_rgb565(c[0], c[1], c[2]) : pack_rgb555(c[0], c[1], c[2]);
                ASSERT_EQ(a.pixels()[j * 10 + i], want) << format << " " << i << "," << j;
            }
        }
    }
    // The layout is global and would otherwise stay at 555 for later tests.
    pixel_format = PIXEL_FORMAT_565;
}

TEST_F(FontSheet, MissingOrShortSheetEndsTheViewer) {
    // The first archive holds a sheet under another name, which must not be taken instead; the
    // second has the right name but too few bytes.
    struct Case {
        std::vector<std::pair<std::string, Bytes>> entries;
        const char* message;
    } cases[] = {
        {{{"font2.pcx", Bytes(2000, 0)}}, "Missing in archive: font3.pcx"},
        {{{"font3.pcx", Bytes(895, 0)}}, "Can't read picture font3.pcx"},
    };
    for (const Case& c : cases) {
        fake_reset();
        install_archive(c.entries);
        expect_fatal([] { cut_fonts(); });
        ASSERT_EQ(fake.messages.size(), 1u);
        EXPECT_EQ(fake.messages[0].text, c.message);
    }
}

}  // namespace
