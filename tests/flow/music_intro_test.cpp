// The intro on the fake platform: 157 frames, the fade levels frame by frame,
// the doubled picture with its halved fourth pixel, and the black bands.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/intro.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

using Frame = std::vector<uint16_t>;

// Source pixel (x, y) has index (x + 2y) % 4; the palette's entries are used
// as stored, 8 bits each.
const uint8_t palette_rgb[4][3] = {{0, 0, 0}, {255, 255, 255}, {200, 100, 50}, {8, 252, 4}};

// Row 0 runs through indices 0, 1, 2, 3 and row 1 through 2, 3, 0, 1, so horizontal and vertical
// neighbours always differ and a shifted or swapped pixel shows up. Palette entries from 4 on stay
// black and are not used.
Bytes four_colour_picture() {
    std::vector<uint8_t> indices(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) indices[static_cast<size_t>(y) * 320 + x] = static_cast<uint8_t>((x + 2 * y) % 4);
    std::vector<uint8_t> palette(768, 0);
    std::memcpy(palette.data(), palette_rgb, sizeof palette_rgb);
    return make_pcx(320, 200, indices, palette);
}

// One pixel format to run the tests in: the channel masks the fake display reports, the viewer's
// own pack and fade table functions for it, and the values expected from them.
struct Layout {
    const char* name;
    DisplayModeMasks mode;
    uint16_t (*pack)(uint8_t, uint8_t, uint8_t);
    void (*build)(uint16_t*);
    // Clears the bits that a shift right by one pushes into the neighbouring channel. White in
    // 565: 0xFFFF >> 1 is 0x7FFF, and with 0x7BEF it becomes 0x7BEF.
    uint16_t mask;
    uint16_t white_block[4];
};

// GoogleTest finds this by its name and prints the case's name instead of its raw bytes.
void PrintTo(const Layout& c, std::ostream* os) { *os << c.name; }

const Layout layouts[] = {
    {"565", {0xF800, 0x07E0, 0x001F}, pack_rgb565, build_fade_table_565, 0x7BEF, {0xFFFF, 0xFFFF, 0xFFFF, 0x7BEF}},
    {"555", {0x7C00, 0x03E0, 0x001F}, pack_rgb555, build_fade_table_555, 0x3DEF, {0x7FFF, 0x7FFF, 0x7FFF, 0x3DEF}},
};

class Intro : public testing::TestWithParam<Layout> {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }

    // The screens up in the layout, with `picture` as the intro's entry.
    void open(const Bytes& picture) {
        fake.mode = GetParam().mode;
        open_screens();
        Entries e = test_issue_entries();
        set_entry(e, "knark.pcx", picture);
        write_bytes("quorlix6.qrx", make_archive(e));
        // The archive was just rewritten with another picture, so its directory is loaded again
        // before the intro looks up the entry. Capturing starts last, which makes frame 0 the
        // first one presented after the setup.
        load_archive_directory(archive_path);
        fake.capture_frames = true;
    }

    static uint16_t at(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * 640 + x]; }

    ScratchFolder dir{Cwd::enter};
};

}  // namespace

TEST_P(Intro, DoublesThePictureWithTheFourthPixelHalved) {
    const Layout& l = GetParam();
    open(four_colour_picture());
    run_intro("knark.pcx");
    ASSERT_EQ(fake.frames.size(), 157u);
    // The first held frame: the 61 frames of the fade-in are 0 to 60.
    const Frame& held = fake.frames[61];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const uint8_t* rgb = palette_rgb[(x + 2 * y) % 4];
            uint16_t c = l.pack(rgb[0], rgb[1], rgb[2]);
            ASSERT_EQ(at(held, 2 * x, 40 + 2 * y), c) << x << "," << y;
            ASSERT_EQ(at(held, 2 * x + 1, 40 + 2 * y), c) << x << "," << y;
            ASSERT_EQ(at(held, 2 * x, 41 + 2 * y), c) << x << "," << y;
            ASSERT_EQ(at(held, 2 * x + 1, 41 + 2 * y), static_cast<uint16_t>((c >> 1) & l.mask)) << x << "," << y;
        }
    // Source pixel (1, 0) is white.
    const uint16_t block[4] = {at(held, 2, 40), at(held, 3, 40), at(held, 2, 41), at(held, 3, 41)};
    // Literal values, so a mistake in the pack function, which the loop above relies on, can't
    // hide here.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], l.white_block[i]) << i;
}

TEST_P(Intro, FadesInHoldsAndFadesOutThroughTheTable) {
    const Layout& l = GetParam();
    open(four_colour_picture());
    run_intro("knark.pcx");
    ASSERT_EQ(fake.frames.size(), 157u);
    EXPECT_EQ(fake.presents, 157);

    std::vector<uint16_t> table(FADE_LEVELS * FADE_ENTRIES);
    l.build(table.data());
    const Frame& picture = fake.frames[61];
    // The pixel value itself is the column in the table, one row of FADE_ENTRIES per level. The
    // input is the held frame, whose own content the doubling test checks.
    auto faded = [&](int level) {
        Frame f(picture.size());
        for (size_t i = 0; i < f.size(); ++i) f[i] = table[static_cast<size_t>(level) * FADE_ENTRIES + picture[i]];
        return f;
    };
    std::vector<int> levels;
    // Two frames a level, 31, 31, 30, 30 and so on, except that level 1 gets only one (n = 3) and
    // level 0 none. That is 61 frames; with 32 held and 64 fading out the sum is 157.
    for (int n = 63; n >= 3; --n) levels.push_back(n >> 1);
    levels.insert(levels.end(), 32, -1);  // held: the picture itself
    for (int n = 0; n <= 63; ++n) levels.push_back(n >> 1);
    ASSERT_EQ(levels.size(), 157u);
    EXPECT_EQ(levels.front(), 31);
    EXPECT_EQ(levels[60], 1);

    for (size_t k = 0; k < levels.size(); ++k) {
        const Frame& f = fake.frames[k];
        if (levels[k] < 0)
            EXPECT_EQ(f, picture) << "frame " << k;
        else
            EXPECT_EQ(f, faded(levels[k])) << "frame " << k << " level " << levels[k];
        // The picture fills rows 40 to 439, so 39 and 440 are the band rows that touch it.
        for (int y : {0, 39, 440, 479})
            for (int x = 0; x < 640; ++x) ASSERT_EQ(at(f, x, y), 0) << "frame " << k << " row " << y;
    }
    // Level 31 is black: the intro begins and ends on a black screen.
    for (uint16_t p : fake.frames.front()) ASSERT_EQ(p, 0);
    for (uint16_t p : fake.frames.back()) ASSERT_EQ(p, 0);
    // The frame buffer must stay black after the last present too, not just the captured copy.
    EXPECT_EQ(std::memcmp(frame_buffer, fake.frames.back().data(), FRAME_BYTES), 0);
}

TEST_P(Intro, ABlackPictureGivesBlackFramesOnly) {
    // Palette entry 0 black, everything else a grey that is never used.
    Bytes entry = make_pcx(320, 200, std::vector<uint8_t>(320 * 200, 0), [] {
        // A pixel decoded to a wrong index would come out grey in the held frames.
        std::vector<uint8_t> p(768, 0x40);
        p[0] = p[1] = p[2] = 0;
        return p;
    }());
    open(entry);
    run_intro("knark.pcx");
    ASSERT_EQ(fake.frames.size(), 157u);
    for (const Frame& f : fake.frames)
        for (uint16_t p : f) ASSERT_EQ(p, 0);
}

TEST_P(Intro, ATruncatedEntryEndsTheViewerWithItsName) {
    const Bytes picture = four_colour_picture();
    // A PCX header takes 128 bytes, so it survives whole while most of the pixel data and the
    // palette at the end are lost.
    open(Bytes(picture.begin(), picture.begin() + 300));
    const FatalEnd end = expect_fatal([] { run_intro("knark.pcx"); });
    if (!end.ended) return;
    EXPECT_EQ(end.status, 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].text.find("knark.pcx"), std::string::npos);
    // The entry has to be decoded before the first present, so a broken one shows nothing.
    EXPECT_TRUE(fake.frames.empty());
}

// The layout's name becomes the test's suffix, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, Intro, testing::ValuesIn(layouts),
                         [](const testing::TestParamInfo<Layout>& i) { return std::string(i.param.name); });
