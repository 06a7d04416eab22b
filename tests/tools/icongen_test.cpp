// The desktop icons: each drawn at its own size, the masthead's "Q" whole
// inside the square with a margin, and the large one no enlargement of a
// smaller one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/artgen/artgen.h"

namespace {

// Chrome highlights: every channel bright. The icon's sky has none.
bool is_chrome(const artgen::RgbPicture& p, int x, int y) {
    const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
    return c[0] > 150 && c[1] > 150 && c[2] > 150;
}

TEST(Icons, EachSizeHoldsTheWholeLetterWithAMargin) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const artgen::RgbPicture icon = artgen::make_icon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.rgb.size(), static_cast<size_t>(size) * size * 3);
        const int margin = size / 32 + 1;
        int inside = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool border = x < margin || y < margin || x >= size - margin || y >= size - margin;
                if (!is_chrome(icon, x, y)) continue;
                if (border) ADD_FAILURE() << "letter touches the edge at " << x << ", " << y;
                ++inside;
            }
        EXPECT_GT(inside, size * size / 40) << "too little of the letter";
    }
}

TEST(Icons, TheLargeIconIsDrawnNotEnlarged) {
    const artgen::RgbPicture large = artgen::make_icon(256), half = artgen::make_icon(128);
    long difference = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                difference += std::abs(large.rgb[(static_cast<size_t>(y) * 256 + x) * 3 + c] -
                                       half.rgb[(static_cast<size_t>(y / 2) * 128 + x / 2) * 3 + c]);
    // Drawn at 256, the letter's edges and brush strokes fall between the
    // pixels of the 128 icon: far more than rounding apart.
    EXPECT_GT(difference / (256 * 256 * 3), 3);
}

}  // namespace
