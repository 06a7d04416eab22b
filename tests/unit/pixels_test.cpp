// Pixel packing and the region operations the screens run every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "viewer/graphics/pixels.h"

namespace {

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Different seeds
// keep two inputs of one test from being equal.
std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) b = static_cast<uint8_t>(rng());
    return out;
}

// Reads four bytes as a word in the machine's own order. memcpy makes any offset valid, but i + 4
// must not exceed the size.
uint32_t word_at(const std::vector<uint8_t>& b, size_t i) {
    uint32_t w;
    std::memcpy(&w, b.data() + i, 4);
    return w;
}

// Channels are cut down, not rounded: 7, 3, 7 packs to 0. 8, 4, 8 sets the lowest bit of each
// 5-6-5 channel (0x0800 + 0x0020 + 0x0001), while in 5-5-5 the green 4 is lost and 0x0401 remains.
TEST(Pixels, PackingTable) {
    struct Case {
        uint8_t r, g, b;
        uint16_t p565, p555;
    } cases[] = {
        {255, 255, 255, 0xFFFF, 0x7FFF}, {255, 0, 0, 0xF800, 0x7C00}, {0, 255, 0, 0x07E0, 0x03E0},
        {8, 4, 8, 0x0821, 0x0401},       {7, 3, 7, 0x0000, 0x0000},   {0, 0, 255, 0x001F, 0x001F},
    };
    for (const Case& c : cases) {
        // The casts to int make the message show numbers, as a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(pack_rgb565(c.r, c.g, c.b), c.p565) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(pack_rgb555(c.r, c.g, c.b), c.p555) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// The row converters give pack_rgb565 / pack_rgb555 of every pixel, in
// either byte order, for every length (vector bodies and their tails), and
// write nothing past the row.
TEST(Pixels, RowConversionsPackEveryPixel) {
    // 700 pixels of samples cover the longest row, 640.
    auto samples = random_bytes(3 * 700, 8);
    for (size_t count :
         {size_t{0}, size_t{1}, size_t{7}, size_t{31}, size_t{33}, size_t{64}, size_t{95}, size_t{640}}) {
        // Four extra pixels after each row hold 0xEEEE. With a count of 0 they are all there is to
        // check.
        std::vector<uint16_t> rgb565(count + 4, 0xEEEE), rgb555(count + 4, 0xEEEE), bgr565(count + 4, 0xEEEE),
            bgr555(count + 4, 0xEEEE);
        pack_rgb_row_565(samples.data(), rgb565.data(), count);
        pack_rgb_row_555(samples.data(), rgb555.data(), count);
        pack_bgr_row_565(samples.data(), bgr565.data(), count);
        pack_bgr_row_555(samples.data(), bgr555.data(), count);
        for (size_t x = 0; x < count; ++x) {
            const uint8_t* p = samples.data() + 3 * x;
            ASSERT_EQ(rgb565[x], pack_rgb565(p[0], p[1], p[2])) << count << " at " << x;
            ASSERT_EQ(rgb555[x], pack_rgb555(p[0], p[1], p[2])) << count << " at " << x;
            // The same samples serve both byte orders: for the bgr rows the first byte is blue, so
            // the reference call swaps p[0] and p[2].
            ASSERT_EQ(bgr565[x], pack_rgb565(p[2], p[1], p[0])) << count << " at " << x;
            ASSERT_EQ(bgr555[x], pack_rgb555(p[2], p[1], p[0])) << count << " at " << x;
        }
        for (size_t x = count; x < count + 4; ++x) ASSERT_EQ(rgb565[x] & bgr555[x], 0xEEEE) << count;
    }
}

TEST(Pixels, HalvingWhite) {
    uint16_t px[2] = {0xFFFF, 0xFFFF};
    // One row of 4 bytes is two pixels. White's channels 31, 63, 31 become 15, 31, 15, which is
    // 0x7BEF, and a second pass gives 7, 15, 7, or 0x39E7.
    halve_buffer_565(1, 4, px);
    EXPECT_EQ(px[0], 0x7BEF);
    EXPECT_EQ(px[1], 0x7BEF);
    halve_buffer_565(1, 4, px);
    EXPECT_EQ(px[0], 0x39E7);
    uint16_t q[2] = {0x7FFF, 0xFFFF};
    halve_buffer_555(1, 4, q);
    EXPECT_EQ(q[0], 0x3DEF);
    EXPECT_EQ(q[1], 0x3DEF);  // bit 15 never survives
}

// Every channel of every pixel value goes to floor(c / 2), whatever its
// neighbour in the same word holds, in both layouts.
TEST(Pixels, HalvingKeepsChannelsAndPixelsApart) {
    std::mt19937 rng(7);
    // Two pixels for each of the 65536 values take 262144 bytes, which is the 256 rows of 1024
    // bytes passed below. `a` has the tested value first in each pair and `b` has it second, so a
    // bit shifted across the middle of a word shows in one of them.
    std::vector<uint16_t> a(65536 * 2), b(65536 * 2);
    for (uint32_t p = 0; p < 65536; ++p) {
        uint16_t other = static_cast<uint16_t>(rng());
        a[2 * p] = static_cast<uint16_t>(p);  // low half of a word
        a[2 * p + 1] = other;
        b[2 * p] = other;
        b[2 * p + 1] = static_cast<uint16_t>(p);  // high half of a word
    }
    std::vector<uint16_t> a555 = a, b555 = b;
    halve_buffer_565(256, 1024, a.data());
    halve_buffer_565(256, 1024, b.data());
    halve_buffer_555(256, 1024, a555.data());
    halve_buffer_555(256, 1024, b555.data());
    // The reference splits the channels and divides each by itself. Red needs no mask in 5-6-5, as
    // p has only five bits above bit 10; in 5-5-5 the mask drops bit 15.
    auto half565 = [](uint32_t p) { return ((p >> 11) / 2) << 11 | (((p >> 5) & 63) / 2) << 5 | (p & 31) / 2; };
    auto half555 = [](uint32_t p) { return (((p >> 10) & 31) / 2) << 10 | (((p >> 5) & 31) / 2) << 5 | (p & 31) / 2; };
    for (uint32_t p = 0; p < 65536; ++p) {
        ASSERT_EQ(a[2 * p], half565(p)) << p;
        ASSERT_EQ(b[2 * p + 1], half565(p)) << p;
        ASSERT_EQ(a555[2 * p], half555(p)) << p;
        ASSERT_EQ(b555[2 * p + 1], half555(p)) << p;
    }
}

TEST(Pixels, HalvingOfTwoPixelsSumsWithoutCarries) {
    uint16_t white[2] = {0xFFFF, 0xFFFF}, also[2] = {0xFFFF, 0xFFFF}, sum[2];
    halve_buffer_565(1, 4, white);
    halve_buffer_565(1, 4, also);
    // Halved white has channels 15, 31, 15, and doubling them gives 30, 62, 30. Each still fits
    // its field, so a plain addition of whole words gives 0xF7DE in both pixels.
    add_buffers(1, 4, white, also, sum);
    EXPECT_EQ(sum[0], 0xF7DE);
    EXPECT_EQ(sum[1], 0xF7DE);
}

// The 4-byte and 8-byte sums agree with 32-bit word additions on random
// data, cover exactly the region and leave the bytes after it alone.
TEST(Pixels, SumsOfFourAndEightBytesAgree) {
    struct Shape {
        // Each row length is a multiple of 8, so the 8-byte version has no remainder to handle.
        uint32_t rows, row_bytes;
    } shapes[] = {{1, 8}, {3, 40}, {330, 1280}, {7, 1288}, {2, 24}};
    for (const Shape& s : shapes) {
        size_t n = static_cast<size_t>(s.rows) * s.row_bytes;
        auto a = random_bytes(n, 1), b = random_bytes(n, 2);
        std::vector<uint8_t> four(n + 64, 0xEE), eight(n + 64, 0xEE);
        add_buffers(s.rows, s.row_bytes, a.data(), b.data(), four.data());
        add_buffers_mmx(s.rows, s.row_bytes, a.data(), b.data(), eight.data());
        for (size_t i = 0; i < n; i += 4) {
            // The inputs are not halved, so channels overflow here. The reference is the wrapping
            // 32-bit sum, in which a carry out of the lower pixel goes into its neighbour.
            ASSERT_EQ(word_at(four, i), word_at(a, i) + word_at(b, i)) << s.rows << "x" << s.row_bytes << " at " << i;
        }
        // This comparison includes the 64 bytes after the region, so checking them in `four` below
        // covers both buffers.
        EXPECT_EQ(four, eight) << s.rows << "x" << s.row_bytes;
        for (size_t i = n; i < n + 64; ++i) ASSERT_EQ(four[i], 0xEE);
    }
}

TEST(Pixels, ClearAndCopyCoverExactlyTheRegion) {
    auto src = random_bytes(1300 * 3 + 16, 3);
    std::vector<uint8_t> dst(src.size(), 0x55);
    copy_buffer(3, 1300, src.data(), dst.data());
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + 3900, dst.begin()));
    EXPECT_EQ(dst[3900], 0x55);
    // Clearing two of the three copied rows must leave the third: byte 2600 is its first and still
    // holds the copy.
    clear_buffer(2, 1300, dst.data());
    for (size_t i = 0; i < 2600; ++i) ASSERT_EQ(dst[i], 0);
    EXPECT_EQ(dst[2600], src[2600]);
}

// The article strip: 330 rows of 9600 pixels, a 640-pixel window of it.
TEST(Pixels, PageWindowsShowTheSameColumns) {
    const uint32_t rows = 330, pitch = 19200, row_bytes = 1280;
    auto page = random_bytes(static_cast<size_t>(rows) * pitch, 4);
    auto backdrop = random_bytes(static_cast<size_t>(rows) * row_bytes, 5);
    std::vector<uint8_t> zero(backdrop.size(), 0);
    // x counts pixels, two bytes each. 1 starts the window off a 4-byte boundary, and 8960 is the
    // last position that fits, since 8960 + 640 = 9600.
    for (int32_t x : {320, 1, 8960}) {
        std::vector<uint8_t> copied(backdrop.size()), summed(backdrop.size()), summed8(backdrop.size()),
            plain(backdrop.size());
        copy_page_window(rows, x, row_bytes, pitch, page.data(), copied.data());
        add_page_window(rows, x, row_bytes, pitch, page.data(), backdrop.data(), summed.data());
        add_page_window_mmx(rows, x, row_bytes, pitch, page.data(), backdrop.data(), summed8.data());
        // Adding the page to a backdrop of zeros must give the plain copy, which ties the adding
        // and copying versions together.
        add_page_window(rows, x, row_bytes, pitch, page.data(), zero.data(), plain.data());
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* from = page.data() + static_cast<size_t>(r) * pitch + 2 * x;
            ASSERT_EQ(std::memcmp(copied.data() + r * row_bytes, from, row_bytes), 0) << "x " << x << " row " << r;
        }
        for (size_t i = 0; i < backdrop.size(); i += 4) {
            ASSERT_EQ(word_at(summed, i), word_at(copied, i) + word_at(backdrop, i)) << "x " << x << " at " << i;
        }
        EXPECT_EQ(summed, summed8) << "x " << x;
        EXPECT_EQ(plain, copied) << "x " << x;
    }
}

// A source whose rows lie back to back (the present: pitch = row bytes).
TEST(Pixels, PageWindowOfBackToBackRows) {
    // Starting 3 pixels in, each row's window runs 6 bytes into the next row, and the last one 6
    // bytes past the 480 rows. The extra 64 bytes keep that read inside the source. The output is
    // therefore one unbroken slice from byte 6.
    auto source = random_bytes(480 * 1280 + 64, 6);
    std::vector<uint8_t> out(480 * 1280 + 16, 0xEE);
    copy_page_window(480, 3, 1280, 1280, source.data(), out.data());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 480 * 1280, source.begin() + 6));
    EXPECT_EQ(out[480 * 1280], 0xEE);
}

TEST(Pixels, LinesWriteExactlyTheirPixels) {
    // 16 x 8 pixels make a pitch of 32 bytes. Both ends of a line are drawn, so 5 to 5 is a single
    // pixel.
    std::vector<uint16_t> buf(16 * 8, 0x1234);
    fill_hline(2, 5, 5, 255, 255, 255, 32, buf.data());
    fill_vline(3, 1, 4, 0x1FF, 0, 0x100, 32, buf.data());  // only the low 8 bits count: red 255
    fill_hline(7, 0, 15, 0, 255, 0, 32, buf.data());
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The three lines share no pixel, so the order of these tests does not matter. Every
            // other pixel must keep the 0x1234 it began with.
            uint16_t want = 0x1234;
            if (y == 2 && x == 5) want = 0xFFFF;
            if (x == 3 && y >= 1 && y <= 4) want = 0xF800;
            if (y == 7) want = 0x07E0;  // packed as 5-6-5 whatever the layout
            ASSERT_EQ(buf[y * 16 + x], want) << x << "," << y;
        }
    }
}

TEST(Pixels, FadeTables) {
    // The 0xABCD filling tells entries the builders wrote from those they left alone.
    std::vector<uint16_t> t565(FADE_LEVELS * FADE_ENTRIES, 0xABCD), t555(FADE_LEVELS * FADE_ENTRIES, 0xABCD);
    build_fade_table_565(t565.data());
    build_fade_table_555(t555.data());
    // Each level is a block of FADE_ENTRIES entries, indexed by the packed pixel.
    auto at = [](const std::vector<uint16_t>& t, size_t level, size_t pixel) {
        return t[level * FADE_ENTRIES + pixel];
    };
    struct Case {
        size_t level;
        uint16_t white565, white555;
    } cases[] = {{0, 0xF7DE, 0x7BFE}, {1, 0xEF9D, 0x77DD}, {16, 0x73CE, 0x39EE}, {30, 0x0040, 0x0020}, {31, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(at(t565, c.level, 0xFFFF), c.white565) << "level " << c.level;
        EXPECT_EQ(at(t555, c.level, 0x7FFF), c.white555) << "level " << c.level;
    }
    // A channel of 1 already falls to 0 at level 0, so this pixel with 1 in each channel turns
    // black.
    EXPECT_EQ(at(t565, 0, 0x0821), 0);
    EXPECT_EQ(at(t565, 0, 0xF800), 30 << 11);
    for (size_t p = 0; p < FADE_ENTRIES; ++p) {
        ASSERT_EQ(at(t565, 31, p), 0) << p;
        // Only the lower half is checked for 5-5-5, because entries from 0x8000 up still hold the
        // filling.
        if (p < 0x8000) {
            ASSERT_EQ(at(t555, 31, p), 0) << p;
        }
    }
    // 5-5-5 green keeps the second write, from the odd six-bit value: g 1 is
    // s(3) >> 1 at level 0, which is 2 >> 1.
    EXPECT_EQ(at(t555, 0, 1 << 5), 1 << 5);
    EXPECT_EQ(at(t555, 0, 0x8000), 0xABCD);  // pixels with bit 15 set are not part of the table
}

}  // namespace
