// PCX run-length decoding, palettes and the bounds of what the decoder
// reads and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/unit/graphics_support.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/pcx.h"

using namespace gfx_test;

namespace {

// Runs decode_pcx_bytes on a whole entry in memory, offering it `capacity` bytes of a buffer that
// is 16 bytes longer. All of it starts as 0xEE, so the tail shows a write past the end and an
// unwritten byte in front differs from a zeroed one. The tail is cut off before returning.
// `returned` receives the decoder's own count and may be left null.
Bytes decode(const Bytes& entry, int w, int h, size_t capacity, size_t* returned = nullptr) {
    Bytes out(capacity + 16, 0xEE);
    size_t n = decode_pcx_bytes(entry.data(), entry.size(), w, h, out.data(), capacity);
    if (returned) *returned = n;
    for (size_t i = capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "written past the buffer at " << i;
    out.resize(capacity);
    return out;
}

TEST(Pcx, RunLengthCases) {
    // `want` may be longer than w x h, because a run that crosses a row's end is written whole and
    // not charged to the next row. In the 4 x 2 case the first row becomes 1 and five 9s, six
    // pixels, and the second still takes four of its own, ten in all.
    struct Case {
        const char* what;
        Bytes data;
        int w, h;
        Bytes want;
    } cases[] = {
        {"single bytes and a run", {0x05, 0xC3, 0x07}, 4, 1, {5, 7, 7, 7}},
        {"a run of one holds an index above 191", {0xC1, 0xC5}, 1, 1, {0xC5}},
        {"a run of zero writes nothing", {0xC0, 0x44, 0x03}, 1, 1, {3}},
        {"a run of five across a row of four", {0x01, 0xC5, 0x09}, 4, 1, {1, 9, 9, 9, 9, 9}},
        {"the next row starts after the run", {0x01, 0xC5, 0x09, 2, 3, 4, 5}, 4, 2, {1, 9, 9, 9, 9, 9, 2, 3, 4, 5}},
        {"bytes after the last row are not decoded", {1, 2, 3, 4, 5}, 2, 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        // Eight spare bytes let an overlong run be written in full, so `n` shows where decoding
        // stopped and not where the buffer ended.
        Bytes got = decode(make_pcx_raw(c.data, {}), c.w, c.h, c.want.size() + 8, &n);
        EXPECT_EQ(n, c.want.size()) << c.what;
        got.resize(c.want.size());
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(Pcx, HeaderIsIgnored) {
    Bytes data = {0x05, 0xC3, 0x07, 0xC2, 0xFE, 0x00};
    // Both pictures carry the same data, so any difference would come from the third argument. The
    // first row takes 5 and three 7s, the run of two 0xFE fills the six bytes, and the last 0x00
    // finds no room.
    EXPECT_EQ(decode(make_pcx_raw(data, {}, 0x00), 3, 2, 6), decode(make_pcx_raw(data, {}, 0xFF), 3, 2, 6));
}

// Puts 128 bytes of filler before the data and nothing after it, so the entry ends exactly where
// the pixel data does.
Bytes header_and(const Bytes& data) {
    Bytes out(128 + data.size(), 0x0A);
    std::copy(data.begin(), data.end(), out.begin() + 128);
    return out;
}

TEST(Pcx, DataThatEndsEarlyLeavesTheRestAtZero) {
    struct Case {
        const char* what;
        Bytes entry;
        size_t decoded;
    } cases[] = {
        {"three of eight pixels", header_and({1, 2, 3}), 3},
        {"run byte without its value", header_and({1, 2, 3, 0xC4}), 3},
        {"header only", header_and({}), 0},
        {"shorter than the header", Bytes(50, 0x0A), 0},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        Bytes got = decode(c.entry, 4, 2, 8, &n);
        EXPECT_EQ(n, c.decoded) << c.what;
        // The data counts up from 1, so decoded pixel k holds k + 1. The others must have been set
        // to zero by the decoder, since decode() filled the buffer with 0xEE.
        for (size_t k = 0; k < 8; ++k) EXPECT_EQ(got[k], k < c.decoded ? k + 1 : 0) << c.what << " at " << k;
    }
}

TEST(Pcx, NeverWritesPastTheCapacity) {
    // The last run crosses the picture's end: with a buffer of exactly
    // width x height bytes (the intro's) it is cut at the end.
    size_t n = 0;
    Bytes got = decode(make_pcx_raw({0x01, 0xC5, 0x09}, {}), 4, 1, 4, &n);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(got, (Bytes{1, 9, 9, 9}));

    Bytes data;
    // Five runs of 63 (0xFF) and one of 5 (0xC5) make 320 pixels, so 200 rows fill the 64000 bytes
    // exactly and the last pixel comes from a 0x66 run.
    for (int row = 0; row < 200; ++row)
        data.insert(data.end(),
                    {0xFF, 0x11, 0xFF, 0x22, 0xFF, 0x33, 0xFF, 0x44, 0xFF, 0x55, 0xC5, 0x66});  // 320 pixels + 5
    Bytes intro = decode(make_pcx_raw(data, {}), 320, 200, 64000, &n);
    EXPECT_EQ(n, 64000u);
    EXPECT_EQ(intro[63999], 0x66);
}

class PcxEntry : public ScratchDir {};

TEST_F(PcxEntry, ReadsOnlyTheEntrysBytes) {
    // The entry's data stops after two pixels; the next entry's bytes would
    // decode as pixels if the decoder read on.
    Bytes cut(128, 0);
    cut.insert(cut.end(), {4, 5});
    install_archive({{"cut.pcx", cut}, {"next", Bytes(40, 0x07)}});
    const ArchiveEntry& e = require_archive_entry("cut.pcx");
    Bytes out(16, 0xEE);
    // The buffer has 16 bytes but the call is told 8: those after the two pixels become zero, and
    // the second half keeps its 0xEE.
    EXPECT_EQ(decode_pcx_entry(archive_path, 4, 2, e.offset, e.size, out.data(), 8), 2u);
    EXPECT_EQ(out, (Bytes{4, 5, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    Bytes missing(8, 0xEE);
    // An archive that cannot be opened gives a count of 0, and the output is still cleared.
    EXPECT_EQ(decode_pcx_entry("nowhere.qrx", 4, 2, 0, 1000, missing.data(), 8), 0u);
    EXPECT_EQ(missing, Bytes(8, 0));
}

TEST_F(PcxEntry, PaletteInBothLayoutsDirectAndReduced) {
    // The pixels are the indices 0 to 3 in order, so the decoded picture is this palette itself:
    // red, green, blue and white. 252 has its top six bits set, enough for a full channel in both
    // layouts, and both 252 and 255 reduce to 63.
    Bytes palette = {252, 0, 0, 0, 252, 0, 0, 0, 252, 255, 255, 255};
    install_archive({{"p.pcx", make_pcx_raw({0x00, 0x01, 0x02, 0x03}, palette)}});
    const ArchiveEntry& e = require_archive_entry("p.pcx");

    uint8_t read[768];
    ASSERT_TRUE(read_pcx_palette(archive_path, e.offset, e.size, read));
    EXPECT_EQ(Bytes(read, read + 12), palette);
    reduce_palette(read);
    EXPECT_EQ(Bytes(read, read + 12), (Bytes{63, 0, 0, 0, 63, 0, 0, 0, 63, 63, 63, 63}));

    const std::vector<uint16_t> want565 = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    const std::vector<uint16_t> want555 = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    std::vector<uint16_t> px(4);
    load_pcx_pixels_565(archive_path, 4, 1, e.offset, e.size, px.data());
    EXPECT_EQ(px, want565);
    load_pcx_pixels_555(archive_path, 4, 1, e.offset, e.size, px.data());
    EXPECT_EQ(px, want555);

    Image image;
    // The same four bytes read as 2 x 2 give the same pixels in row order, so the expected lists
    // serve again. The sizes are asserted first because the comparison reads four pixels through
    // the pointer.
    image.load_pcx_565(archive_path, e.offset, e.size, 2, 2);
    ASSERT_EQ(image.width(), 2);
    ASSERT_EQ(image.height(), 2);
    EXPECT_EQ(std::vector<uint16_t>(image.pixels(), image.pixels() + 4), want565);
    image.load_pcx_555(archive_path, e.offset, e.size, 2, 2);
    EXPECT_EQ(std::vector<uint16_t>(image.pixels(), image.pixels() + 4), want555);
}

TEST_F(PcxEntry, ShortEntryHasNoPalette) {
    // 700 bytes cannot hold a palette of 768. The call must return false and also clear the array,
    // which is why it is filled with 0x5A beforehand.
    install_archive({{"tiny.pcx", Bytes(700, 0x0A)}});
    const ArchiveEntry& e = require_archive_entry("tiny.pcx");
    uint8_t palette[768];
    std::fill(palette, palette + 768, 0x5A);
    EXPECT_FALSE(read_pcx_palette(archive_path, e.offset, e.size, palette));
    EXPECT_EQ(Bytes(palette, palette + 768), Bytes(768, 0));
    Image image;
    image.load_pcx_565(archive_path, e.offset, e.size, 2, 2);
    EXPECT_TRUE(image.empty());
}

}  // namespace
