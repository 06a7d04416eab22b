// The PCX encoder of the picture generator: header, run-length rows that
// never cross a row end, long runs split at 63, high indices always as runs,
// and output the viewer's decoder reads back exactly.
#include <gtest/gtest.h>

#include <vector>

#include "tools/artgen/artgen.h"
#include "tools/artgen/raster.h"
#include "viewer/graphics/pcx.h"

using artgen::IndexedPicture;

namespace {

IndexedPicture picture_of(int w, int h, const std::vector<uint8_t>& indices) {
    IndexedPicture p;
    p.width = w;
    p.height = h;
    p.indices = indices;
    for (int i = 0; i < 768; ++i) p.palette[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    return p;
}

int le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Walks the run-length data row by row the strict way: every row must end
// exactly at its width. Returns the codes of each row.
struct Code {
    int count;
    uint8_t value;
    bool run;
};
std::vector<std::vector<Code>> strict_rows(const std::vector<uint8_t>& file, int w, int h) {
    std::vector<std::vector<Code>> rows;
    size_t in = 128;
    for (int y = 0; y < h; ++y) {
        std::vector<Code> row;
        int filled = 0;
        while (filled < w) {
            EXPECT_LT(in, file.size() - 769) << "row " << y << " runs into the palette";
            if (in >= file.size() - 769) return rows;
            const uint8_t b = file[in++];
            if ((b & 0xC0) == 0xC0) {
                row.push_back({b & 0x3F, file[in++], true});
                filled += b & 0x3F;
            } else {
                row.push_back({1, b, false});
                filled += 1;
            }
        }
        EXPECT_EQ(filled, w) << "a run crosses the end of row " << y;
        rows.push_back(row);
    }
    EXPECT_EQ(in, file.size() - 769) << "data left over before the palette";
    return rows;
}

TEST(ArtgenPcx, HeaderDescribesAnEightBitOnePlanePicture) {
    const IndexedPicture p = picture_of(6, 3, std::vector<uint8_t>(18, 5));
    const std::vector<uint8_t> file = artgen::encode_pcx(p);
    ASSERT_GE(file.size(), 128u + 769u);
    EXPECT_EQ(file[0], 0x0A);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(le16(file, 4), 0);
    EXPECT_EQ(le16(file, 6), 0);
    EXPECT_EQ(le16(file, 8), 5);
    EXPECT_EQ(le16(file, 10), 2);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(le16(file, 66), 6);
    EXPECT_EQ(file[file.size() - 769], 0x0C);
    EXPECT_TRUE(std::equal(p.palette.begin(), p.palette.end(), file.end() - 768));
}

TEST(ArtgenPcx, RowsAreCodedWithinTheirWidth) {
    // Row 0: a run of 200 that must split 63 + 63 + 63 + 11, ending in the
    // value that starts row 1; row 1: single high indices and a low one;
    // row 2: a pair of low indices.
    const int w = 200;
    std::vector<uint8_t> indices(static_cast<size_t>(w) * 3, 9);
    for (int x = 0; x < w; ++x)
        indices[static_cast<size_t>(w + x)] = static_cast<uint8_t>(x % 2 ? 0xC0 + x % 64 : 0x07);
    indices[static_cast<size_t>(w)] = 9;  // continues row 0's run value
    const std::vector<uint8_t> file = artgen::encode_pcx(picture_of(w, 3, indices));
    const auto rows = strict_rows(file, w, 3);
    ASSERT_EQ(rows.size(), 3u);

    ASSERT_EQ(rows[0].size(), 4u);
    EXPECT_EQ(rows[0][0].count, 63);
    EXPECT_EQ(rows[0][1].count, 63);
    EXPECT_EQ(rows[0][2].count, 63);
    EXPECT_EQ(rows[0][3].count, 11);
    for (const auto& row : rows)
        for (const Code& c : row) {
            EXPECT_LE(c.count, 63);
            EXPECT_GE(c.count, 1);
            if (c.value >= 0xC0) {
                EXPECT_TRUE(c.run) << "index " << int(c.value) << " stored bare";
            }
        }
    // Row 1 begins with the lone 9 that equals row 0's last value: its own code.
    EXPECT_EQ(rows[1][0].value, 9);
    EXPECT_EQ(rows[1][0].count, 1);
    EXPECT_FALSE(rows[1][0].run);
}

TEST(ArtgenPcx, ViewerDecodesWhatWasEncoded) {
    struct Case {
        int w, h;
        uint64_t seed;
        int spread;  // how many distinct values: 256 any, 2 or 5 evenly spaced, 1 only 0xD0
    };
    const Case cases[] = {{2, 1, 1, 256}, {4, 3, 2, 2}, {80, 5, 3, 5}, {320, 240, 4, 256}, {130, 7, 5, 1}};
    for (const Case& c : cases) {
        artgen::Rng rng(c.seed);
        std::vector<uint8_t> indices(static_cast<size_t>(c.w) * c.h);
        uint8_t value = 0;
        for (uint8_t& v : indices) {
            if (rng.below(4) == 0) {
                value = c.spread == 1 ? 0xD0 : static_cast<uint8_t>(rng.below(c.spread) * (256 / c.spread));
            }
            v = value;
        }
        const std::vector<uint8_t> file = artgen::encode_pcx(picture_of(c.w, c.h, indices));
        std::vector<uint8_t> decoded(indices.size() + 4096, 0xEE);
        const size_t written = decode_pcx_bytes(file.data(), file.size(), c.w, c.h, decoded.data(), decoded.size());
        EXPECT_EQ(written, indices.size()) << c.w << " x " << c.h;
        EXPECT_TRUE(std::equal(indices.begin(), indices.end(), decoded.begin())) << c.w << " x " << c.h;
        strict_rows(file, c.w, c.h);
    }
}

TEST(ArtgenPcx, RefusesPicturesItCannotDescribe) {
    EXPECT_THROW(artgen::encode_pcx(picture_of(3, 2, std::vector<uint8_t>(6))), artgen::ArtError);  // odd width
    EXPECT_THROW(artgen::encode_pcx(picture_of(4, 2, std::vector<uint8_t>(7))), artgen::ArtError);  // pixel count
    EXPECT_THROW(artgen::encode_pcx(picture_of(0, 2, {})), artgen::ArtError);
}

}  // namespace
