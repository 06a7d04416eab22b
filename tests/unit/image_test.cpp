// Image blocks, cutting from a sheet, and what each blitter writes.
#include <gtest/gtest.h>

#include <vector>

#include "viewer/graphics/image.h"
#include "viewer/graphics/pixels.h"

namespace {

using Blitter = void (Image::*)(int32_t, int32_t, int32_t, uint16_t*) const;

// One pixel through one blitter: s is the picture's pixel, d the destination before the call and
// want the destination after it. The name serves the failure message.
struct PixelCase {
    const char* name;
    Blitter blitter;
    uint16_t s, d, want;
};

TEST(Image, BlitterArithmetic) {
    // Half blending drops each channel's low bit before adding, so white over white in 565 is
    // 0x7BEF + 0x7BEF = 0xF7DE. Adding saturates per channel: 0x0410 twice makes green 64 and blue
    // 32, held at 63 and 31, which is 0x07FF. The 555 adders clear the top bit. The single-channel
    // blitters have no key, so a zero source clears that channel and keeps the other destination
    // bits, in 555 the top bit too.
    const PixelCase cases[] = {
        {"blit", &Image::blit, 0x0000, 0x1234, 0x0000},
        {"blit", &Image::blit, 0xABCD, 0x1234, 0xABCD},
        {"blit_keyed", &Image::blit_keyed, 0x0000, 0x1234, 0x1234},
        {"blit_keyed", &Image::blit_keyed, 0x0001, 0x1234, 0x0001},
        {"blit_half_keyed_565", &Image::blit_half_keyed_565, 0xFFFF, 0x0000, 0x7BEF},
        {"blit_half_keyed_565", &Image::blit_half_keyed_565, 0xFFFF, 0xFFFF, 0xF7DE},
        {"blit_half_keyed_565", &Image::blit_half_keyed_565, 0x0000, 0x1234, 0x1234},
        {"blit_half_keyed_555", &Image::blit_half_keyed_555, 0x7FFF, 0x0000, 0x3DEF},
        {"blit_half_keyed_555", &Image::blit_half_keyed_555, 0x7FFF, 0x7FFF, 0x7BDE},
        {"blit_half_keyed_555", &Image::blit_half_keyed_555, 0x0000, 0x1234, 0x1234},
        {"blit_add_565", &Image::blit_add_565, 0xF800, 0xF800, 0xF800},
        {"blit_add_565", &Image::blit_add_565, 0x0410, 0x0410, 0x07FF},
        {"blit_add_565", &Image::blit_add_565, 0x8410, 0x8410, 0xFFFF},
        {"blit_add_565", &Image::blit_add_565, 0x0000, 0x1234, 0x1234},
        {"blit_add_565", &Image::blit_add_565, 0x0821, 0x1042, 0x1863},
        {"blit_add_555", &Image::blit_add_555, 0xFFFF, 0x0000, 0x7FFF},
        {"blit_add_555", &Image::blit_add_555, 0x4210, 0x4210, 0x7FFF},
        {"blit_add_555", &Image::blit_add_555, 0x8421, 0x8421, 0x0842},
        {"blit_red_565", &Image::blit_red_565, 0xFFFF, 0x0000, 0xF800},
        {"blit_red_565", &Image::blit_red_565, 0x0000, 0xFFFF, 0x07FF},
        {"blit_green_565", &Image::blit_green_565, 0xFFFF, 0x0000, 0x07E0},
        {"blit_green_565", &Image::blit_green_565, 0x0000, 0xFFFF, 0xF81F},
        {"blit_blue_565", &Image::blit_blue_565, 0xFFFF, 0x0000, 0x001F},
        {"blit_blue_565", &Image::blit_blue_565, 0x0000, 0xFFFF, 0xFFE0},
        {"blit_red_555", &Image::blit_red_555, 0xFFFF, 0x0000, 0x7C00},
        {"blit_red_555", &Image::blit_red_555, 0x0000, 0xFFFF, 0x83FF},
        {"blit_green_555", &Image::blit_green_555, 0xFFFF, 0x0000, 0x03E0},
        {"blit_green_555", &Image::blit_green_555, 0x0000, 0xFFFF, 0xFC1F},
        {"blit_blue_555", &Image::blit_blue_555, 0xFFFF, 0x0000, 0x001F},
        {"blit_blue_555", &Image::blit_blue_555, 0x0000, 0xFFFF, 0xFFE0},
    };
    Image one;
    one.allocate(1, 1);
    for (const PixelCase& c : cases) {
        one.pixels()[0] = c.s;
        // The cases are const, so the blitter writes to a copy. The pitch of 2 bytes is one row of
        // one 16-bit pixel.
        uint16_t d = c.d;
        (one.*c.blitter)(0, 0, 2, &d);
        EXPECT_EQ(d, c.want) << std::hex << c.name << " of " << c.s << " over " << c.d;
    }
}

// The dispatchers look at the global pixel_format when they are called, so one picture serves both
// formats. 0x4210 added to itself is 16, 32 and a capped 31 in 565, giving 0x841F; in 555 all
// three channels hold 16 and cap at 31, giving 0x7FFF.
TEST(Image, DispatchersFollowThePixelFormat) {
    Image one;
    one.allocate(1, 1);
    one.pixels()[0] = 0x4210;
    struct Case {
        int32_t format;
        uint16_t add;
    } cases[] = {{PIXEL_FORMAT_565, 0x841F}, {PIXEL_FORMAT_555, 0x7FFF}};
    for (const Case& c : cases) {
        pixel_format = c.format;
        uint16_t d = 0x4210;
        one.blit_add(0, 0, 2, &d);
        EXPECT_EQ(d, c.add) << c.format;
    }
    one.pixels()[0] = 0xFFFF;
    uint16_t d565 = 0, d555 = 0;
    pixel_format = PIXEL_FORMAT_565;
    one.blit_half_keyed(0, 0, 2, &d565);
    pixel_format = PIXEL_FORMAT_555;
    one.blit_half_keyed(0, 0, 2, &d555);
    // pixel_format is global, so it is put back to 565 before the checks and does not leave this
    // test as 555.
    pixel_format = PIXEL_FORMAT_565;
    EXPECT_EQ(d565, 0x7BEF);
    EXPECT_EQ(d555, 0x3DEF);
}

// Every blitter draws exactly the picture's rectangle at (x, y), one
// destination row (pitch bytes) per picture row.
TEST(Image, BlittersDrawTheirRectangleOnly) {
    const Blitter all[] = {
        &Image::blit,          &Image::blit_keyed,   &Image::blit_half_keyed_565, &Image::blit_half_keyed_555,
        &Image::blit_add_565,  &Image::blit_add_555, &Image::blit_red_565,        &Image::blit_green_565,
        &Image::blit_blue_565, &Image::blit_red_555, &Image::blit_green_555,      &Image::blit_blue_555};
    Image picture;
    picture.allocate(3, 2);
    // Multiples of 0x0841 up to six keep red, green and blue non-zero in both layouts. Even a
    // one-channel or halving blitter therefore leaves a visible mark on the zeroed destination.
    for (int k = 0; k < 6; ++k) picture.pixels()[k] = static_cast<uint16_t>(0x0841 * (k + 1));
    for (Blitter b : all) {
        // A fresh zeroed buffer for each blitter, 10 pixels wide and 5 high; the pitch of 20 is in
        // bytes, so it is 10 pixels.
        std::vector<uint16_t> dest(10 * 5, 0);
        (picture.*b)(2, 1, 20, dest.data());
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                EXPECT_EQ(dest[y * 10 + x] != 0, inside) << x << "," << y;
            }
        }
    }
    std::vector<uint16_t> dest(10 * 5, 0);
    picture.blit(2, 1, 20, dest.data());
    // The loop above tells drawn from untouched but not which pixel went where. The first and last
    // picture pixels, at (2, 1) and (4, 2), settle the order.
    EXPECT_EQ(dest[1 * 10 + 2], 0x0841);
    EXPECT_EQ(dest[2 * 10 + 4], 0x0841 * 6);
}

TEST(Image, CutFromSheetAndRelease) {
    std::vector<uint16_t> sheet(8 * 6);
    // Each sheet pixel holds its own index, so with 8 pixels to a row the value at (x, y) is y * 8
    // + x.
    for (int i = 0; i < 48; ++i) sheet[i] = static_cast<uint16_t>(i);
    Image glyph;
    EXPECT_TRUE(glyph.empty());
    EXPECT_EQ(glyph.width(), 0);
    // The corners are inclusive: equal corners cut one pixel, here 3 * 8 + 5 = 29.
    glyph.cut_from_sheet(5, 3, 5, 3, 16, sheet.data());
    ASSERT_EQ(glyph.width(), 1);
    ASSERT_EQ(glyph.height(), 1);
    EXPECT_EQ(glyph.pixels()[0], 3 * 8 + 5);

    glyph.cut_from_sheet(1, 2, 3, 4, 16, sheet.data());  // replaces the 1 x 1 block
    ASSERT_EQ(glyph.width(), 3);
    ASSERT_EQ(glyph.height(), 3);
    const std::vector<uint16_t> want = {17, 18, 19, 25, 26, 27, 33, 34, 35};
    EXPECT_EQ(std::vector<uint16_t>(glyph.pixels(), glyph.pixels() + 9), want);

    glyph.release();
    EXPECT_TRUE(glyph.empty());
    uint16_t untouched = 0x1234;
    // Drawing a released image has to be a harmless no-op, so the destination keeps its value.
    glyph.blit(0, 0, 2, &untouched);
    EXPECT_EQ(untouched, 0x1234);
}

}  // namespace
