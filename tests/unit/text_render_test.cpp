// Styled lines and pictures put into pixels: what each style bit draws, the
// order of the blits, the float pen of justified lines, and how pictures are
// clipped to the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/viewer_support.h"
#include "tests/unit/reader_support.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"

using namespace reader_test;

using namespace qrxtest;

namespace {

constexpr int32_t PITCH = 1280;  // a 640-pixel destination

class TextRender : public ::testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        pixel_format = PIXEL_FORMAT_565;
        page_.assign(640 * 64, 0);
    }
    void TearDown() override { release_article_images(); }

    // Draws the characters with their style bytes at (x, 10) of the page.
    void draw(const std::string& chars, const std::vector<uint8_t>& styles, int32_t x = 20, float spacing = 0.0f,
              int32_t font = 0) {
        line_ = std::make_unique<ArticleLine>();
        line_->x = x;
        line_->y = 10;
        line_->font = font;
        line_->spacing = spacing;
        line_->length = static_cast<int32_t>(chars.size());
        for (size_t i = 0; i < chars.size(); ++i) {
            line_->chars[i] = static_cast<uint8_t>(chars[i]);
            line_->styles[i] = styles[i];
        }
        draw_text_line(*line_, PITCH, page_.data());
    }
    uint16_t at(int x, int y) const { return page_[static_cast<size_t>(y) * 640 + x]; }

    std::vector<uint16_t> page_;
    std::unique_ptr<ArticleLine> line_;
};

struct StyleDrawCase {
    const char* name;
    int32_t format;
    char glyph;  // "a" is a solid block, " " is black
    uint8_t style;
    uint16_t background;
    uint16_t inside;  // the pixel 3 columns into the glyph
    uint16_t beyond;  // the pixel just right of the glyph's columns ("a" is 8 wide)
};

class StyleDraw : public TextRender, public ::testing::WithParamInterface<StyleDrawCase> {};

TEST_P(StyleDraw, EachBitDrawsItsBlit) {
    const StyleDrawCase& c = GetParam();
    pixel_format = c.format;
    install_block_fonts(c.format == PIXEL_FORMAT_565 ? 0xFFFF : 0x7FFF);
    std::fill(page_.begin(), page_.end(), c.background);
    draw(std::string(1, c.glyph), {c.style});
    EXPECT_EQ(at(20 + 3, 12), c.inside);
    EXPECT_EQ(at(20 + 8, 12), c.beyond);
    EXPECT_EQ(at(20 + 3, 9), c.background);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, StyleDraw,
    ::testing::Values(StyleDrawCase{"White", 1, 'a', 16, 0x1234, 0xFFFF, 0x1234},
                      StyleDrawCase{"RedKeepsTheOtherChannels", 1, 'a', 2, 0x1234, 0xFA34, 0x1234},
                      StyleDrawCase{"BlackRedClearsRed", 1, ' ', 2, 0xFFFF, 0x07FF, 0xFFFF},
                      StyleDrawCase{"BlackGreenClearsGreen", 1, ' ', 4, 0xFFFF, 0xF81F, 0xFFFF},
                      StyleDrawCase{"BlackBlueClearsBlue", 1, ' ', 8, 0xFFFF, 0xFFE0, 0xFFFF},
                      StyleDrawCase{"AllThreeChannelsAreWhiteOnBlack", 1, 'a', 14, 0x0000, 0xFFFF, 0x0000},
                      StyleDrawCase{"BoldAloneIsTheAddedCopy", 1, 'a', 1, 0x0000, 0xFFFF, 0xFFFF},
                      StyleDrawCase{"NoBitDrawsNothing", 1, 'a', 0, 0x1234, 0x1234, 0x1234},
                      StyleDrawCase{"Red555", 2, 'a', 2, 0x1234, 0x7C00 | (0x1234 & 0x83FF), 0x1234},
                      StyleDrawCase{"BlackGreen555ClearsGreen", 2, ' ', 4, 0x7FFF, 0x7C1F, 0x7FFF},
                      StyleDrawCase{"Bold555Saturates", 2, 'a', 17, 0x0000, 0x7FFF, 0x7FFF}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(TextRender, BoldAtTheLeftEdgeLeavesItsFirstColumn) {
    install_block_fonts(0xFFFF);
    draw("a", {STYLE_BOLD});
    EXPECT_EQ(at(20, 12), 0);
    EXPECT_EQ(at(21, 12), 0xFFFF);
}

TEST_F(TextRender, NextGlyphOverwritesTheBoldCopysLastColumn) {
    // Glyphs of 0x0821 (one step in each channel): where the bold copy lands
    // on a plain copy the channels add up to 0x1042.
    install_block_fonts(0x0821);
    draw("ab", {STYLE_WHITE | STYLE_BOLD, STYLE_WHITE | STYLE_BOLD});
    EXPECT_EQ(at(20, 12), 0x0821);
    EXPECT_EQ(at(27, 12), 0x1042);
    EXPECT_EQ(at(28, 12), 0x0821);  // b's plain copy over a's bold column
    EXPECT_EQ(at(29, 12), 0x1042);
    EXPECT_EQ(at(35, 12), 0x0821);  // b's bold copy past its own right edge
}

TEST_F(TextRender, HalfPixelSpacingGainsAPixelEverySecondCharacter) {
    install_block_fonts(0xFFFF);
    draw("iiii", {16, 16, 16, 16}, 20, 0.5f);  // "i" is 2 wide: pens 0, 2.5, 5, 7.5
    std::string lit;
    for (int x = 20; x < 30; ++x) lit += at(x, 12) ? '#' : '.';
    EXPECT_EQ(lit, "####.####.");
}

TEST_F(TextRender, FontNumberIsLetterSpacing) {
    install_block_fonts(0xFFFF);
    draw("aa", {16, 16}, 20, 0.0f, 1);  // medium "a" is 8 wide, then 1 pixel
    EXPECT_EQ(at(27, 12), 0xFFFF);
    EXPECT_EQ(at(28, 12), 0);
    EXPECT_EQ(at(29, 12), 0xFFFF);
}

TEST_F(TextRender, EmptyLineDrawsNothing) {
    install_block_fonts(0xFFFF);
    draw("", {});
    EXPECT_EQ(std::count(page_.begin(), page_.end(), 0), static_cast<long>(page_.size()));
}

class PictureClip : public TextRender {
protected:
    // One 100 x 20 picture whose pixel (c, r) is c + 1000 r + 1.
    void SetUp() override {
        TextRender::SetUp();
        start_article_images();
        auto* pixels = static_cast<uint16_t*>(std::malloc(100 * 20 * 2));
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 100; ++c) pixels[r * 100 + c] = static_cast<uint16_t>(c + 1000 * r + 1);
        article_images[0] = ArticleImage{pixels, 100, 20, 700, 315};
        article_image_count = 1;
        view_.assign(static_cast<size_t>(VIEW_WIDTH + 64) * 360, 0);  // room beyond the view on every side
    }
    uint16_t view_at(int x, int y) const { return view_[static_cast<size_t>(y) * (VIEW_WIDTH + 64) + x]; }
    void draw_at(int x, int y) { draw_article_image(0, x, y, (VIEW_WIDTH + 64) * 2, view_.data()); }
    std::vector<uint16_t> view_;
};

TEST_F(PictureClip, LeftEdgeOutsideTheViewShowsFromItsTwentyFirstColumn) {
    draw_at(-20, 5);
    EXPECT_EQ(view_at(0, 5), 21);
    EXPECT_EQ(view_at(79, 5), 100);
    EXPECT_EQ(view_at(80, 5), 0);
}

TEST_F(PictureClip, RightEdgeIsCutAfterColumn639) {
    draw_at(600, 5);
    EXPECT_EQ(view_at(639, 5), 40);
    EXPECT_EQ(view_at(640, 5), 0);
}

TEST_F(PictureClip, RowsFrom330OnAreNotDrawn) {
    draw_at(10, 320);
    EXPECT_EQ(view_at(10, 329), 1 + 9000);
    EXPECT_EQ(view_at(10, 330), 0);
}

TEST_F(PictureClip, PicturesMoveWithTheView) {
    draw_article_images(640, (VIEW_WIDTH + 64) * 2, view_.data());  // record at 700, 315
    EXPECT_EQ(view_at(60, 315), 1);
    EXPECT_EQ(view_at(59, 315), 0);
    EXPECT_EQ(view_at(60, 329), 1 + 14000);
    EXPECT_EQ(view_at(60, 330), 0);
}

}  // namespace
