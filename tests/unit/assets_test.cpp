// The checked loaders: pictures the screens draw without clipping must be
// there, readable and of the size their screen relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/expect_fatal.h"
#include "tests/unit/graphics_support.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"

using namespace gfx_test;

namespace {

// Fills an archive in SetUp with good pictures and misfitting ones, then runs the checked loaders
// on it. A picture that loads is judged by the size of its Image and by sample pixels. A refused
// one goes through expect_end, which compares the exit status, the message and the caption of the
// box. The tests share image_ from one load to the next, and the global pixel_format, which has to
// be set before a load because the pixels are packed by it.
class Assets : public ScratchDir {
protected:
    void SetUp() override {
        // The override hides the base SetUp, so it has to be called by hand, and it comes before
        // the archive is installed.
        ScratchDir::SetUp();
        // 0xC0 | 12 is a PCX run of 12 pixels, here of palette index 1, which is white: a whole 4
        // x 3 picture in two bytes of data.
        const Bytes dot = with_pcx_header(make_pcx_raw({0xC0 | 12, 1}, {0, 0, 0, 255, 255, 255}), 4, 3);
        Bytes no_marker = dot;
        // A PCX palette takes 768 bytes with one marker byte in front of it, so the marker is
        // found 769 bytes from the end.
        no_marker[no_marker.size() - 769] = 0;
        Bytes not_pcx = dot;
        // A PCX file begins with 0x0A, so changing that one byte is enough to spoil the header.
        not_pcx[0] = 0x0B;
        pixel_format = PIXEL_FORMAT_565;
        // topa.jpg and wide.jpg lie on either side of the 640-pixel width limit. short.pcx has 895
        // bytes, one less than a 128-byte PCX header and a 768-byte palette together.
        install_archive({
            {"topa.jpg", encode_jpeg(640, 100, solid_rgb(640, 100, 255, 255, 255))},
            {"wide.jpg", encode_jpeg(641, 20, solid_rgb(641, 20, 0, 0, 0))},
            {"music.jpg", encode_jpeg(640, 50, solid_rgb(640, 50, 255, 0, 0))},
            {"article.txt", Bytes(1000, 'a')},
            {"dot.pcx", dot},
            {"short.pcx", Bytes(895, 0)},
            // What a screen's PCX slot refuses, checked before any decoding:
            {"rgb.pcx", with_pcx_header(dot, 4, 3, 8, 3)},     // 24 bits
            {"planes.pcx", with_pcx_header(dot, 4, 3, 1, 4)},  // 16 colours in four 1-bit planes
            {"big.pcx", with_pcx_header(dot, 64, 64)},         // 8 bits, another size
            {"narrow.pcx", with_pcx_header(dot, 3, 3)},        // one column short
            {"nomarker.pcx", no_marker},                       // no 256-colour palette at the end
            {"notpcx.pcx", not_pcx},                           // not a PCX header at all
        });
    }
    // Runs `load`, which must end the viewer with status 1 and `message`.
    void expect_end(const std::function<void()>& load, const std::string& message) {
        // Drops the messages of earlier cases, so the single message counted below belongs to this
        // load.
        fake_reset();
        testing::internal::CaptureStderr();
        const FatalEnd end = expect_fatal(load);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(end.status, 1) << message;
        // A failed ASSERT returns from this helper alone; a caller's loop still goes on to its
        // next case.
        ASSERT_EQ(fake.messages.size(), 1u) << message;
        EXPECT_EQ(end.message, message);
        EXPECT_EQ(end.caption, "!Quorlix Issue Six!");
    }
    Image image_;
};

TEST_F(Assets, PicturesOfTheRightSizeLoad) {
    // The arguments are the least and greatest width, then the least and greatest height, bounds
    // included: 640 x 100 meets both upper limits.
    load_jpeg_entry_checked(image_, "topa.jpg", 1, 640, 1, 100);
    EXPECT_EQ(image_.width(), 640);
    EXPECT_EQ(image_.height(), 100);
    EXPECT_EQ(image_.pixels()[0], 0xFFFF);

    // White is 0xFFFF in the 565 layout but 0x7FFF in 555, so the PCX pixel below shows that the
    // loader follows the change.
    pixel_format = PIXEL_FORMAT_555;
    load_jpeg_entry_checked(image_, "wide.jpg", 1, 641, 1, 100);
    EXPECT_EQ(image_.width(), 641);
    load_pcx_entry(image_, "dot.pcx", 4, 3);
    ASSERT_EQ(image_.width(), 4);
    EXPECT_EQ(image_.pixels()[11], 0x7FFF);

    // 640 x 50 pixels of three bytes make 96000. The filler 0xEE is 238, which fails both limits
    // below, so a byte left unwritten can't pass for blue or red.
    std::vector<uint8_t> bgr(96000, 0xEE);
    decode_jpeg_entry_bgr("music.jpg", 640, 50, 50, bgr.data(), bgr.size());
    EXPECT_LT(bgr[0], 8);    // blue
    EXPECT_GT(bgr[2], 247);  // red
    // The blue byte of the last pixel, which shows that decoding reached the end of the buffer.
    EXPECT_LT(bgr[96000 - 3], 8);
}

TEST_F(Assets, MissingUnreadableOrMisfittingPicturesEndTheViewer) {
    // The size cases break one bound at a time: topa.jpg is 100 high where 50 is the most,
    // wide.jpg is 641 wide where 640 is the most, and topa.jpg is again too low for a range of 330
    // to 380.
    struct Case {
        std::function<void()> load;
        const char* message;
    } cases[] = {
        {[&] { load_jpeg_entry_checked(image_, "bunn6.jpg", 1, 640, 1, 50); }, "Missing in archive: bunn6.jpg"},
        {[&] { load_jpeg_entry_checked(image_, "topa.jpg", 1, 640, 1, 50); }, "Picture topa.jpg has the wrong size"},
        {[&] { load_jpeg_entry_checked(image_, "wide.jpg", 1, 640, 1, 100); }, "Picture wide.jpg has the wrong size"},
        {[&] { load_jpeg_entry_checked(image_, "topa.jpg", 640, 640, 330, 380); },
         "Picture topa.jpg has the wrong size"},
        {[&] { load_jpeg_entry_checked(image_, "article.txt", 1, 640, 1, 100); }, "Can't read picture article.txt"},
        {[&] { load_pcx_entry(image_, "short.pcx", 4, 3); }, "Can't read picture short.pcx"},
        {[&] { load_pcx_entry(image_, "scroll.pcx", 80, 5); }, "Missing in archive: scroll.pcx"},
        {[&] { load_pcx_entry(image_, "rgb.pcx", 4, 3); }, "Picture rgb.pcx is not a 256-colour PCX"},
        {[&] { load_pcx_entry(image_, "planes.pcx", 4, 3); }, "Picture planes.pcx is not a 256-colour PCX"},
        {[&] { load_pcx_entry(image_, "nomarker.pcx", 4, 3); }, "Picture nomarker.pcx is not a 256-colour PCX"},
        {[&] { load_pcx_entry(image_, "notpcx.pcx", 4, 3); }, "Picture notpcx.pcx is not a 256-colour PCX"},
        {[&] { load_pcx_entry(image_, "big.pcx", 4, 3); }, "Picture big.pcx has the wrong size"},
        {[&] { load_pcx_entry(image_, "narrow.pcx", 4, 3); }, "Picture narrow.pcx has the wrong size"},
        {[&] { load_pcx_entry(image_, "dot.pcx", 80, 5); }, "Picture dot.pcx has the wrong size"},
        // The format is checked before the size.
        {[&] { load_pcx_entry(image_, "planes.pcx", 80, 5); }, "Picture planes.pcx is not a 256-colour PCX"},
        // The intro's and the font sheet's loaders go through the same check.
        {[&] { require_pcx_entry("big.pcx", 320, 200); }, "Picture big.pcx has the wrong size"},
    };
    for (const Case& c : cases) expect_end(c.load, c.message);
}

TEST_F(Assets, DecodedPicturesMustFitTheirBuffer) {
    // The 16 bytes beyond the stated capacity stay in the final comparison, so a write past the
    // end would show as well.
    std::vector<uint8_t> bgr(96000 + 16, 0xEE);
    // The first case offers one byte less than the 96000 needed. The second has room enough, but
    // 640 is not the 280 asked for; in the third, a height of 50 is below the minimum of 60.
    struct Case {
        const char* name;
        int32_t width, min_h, max_h;
        size_t capacity;
        const char* message;
    } cases[] = {
        {"music.jpg", 640, 50, 50, 95999, "Picture music.jpg has the wrong size"},
        {"music.jpg", 280, 80, 80, 96000, "Picture music.jpg has the wrong size"},
        {"music.jpg", 640, 60, 480, 96000, "Picture music.jpg has the wrong size"},
        {"article.txt", 640, 50, 50, 96000, "Can't read picture article.txt"},
        {"quit.jpg", 280, 80, 80, 67200, "Missing in archive: quit.jpg"},
    };
    for (const Case& c : cases) {
        expect_end([&] { decode_jpeg_entry_bgr(c.name, c.width, c.min_h, c.max_h, bgr.data(), c.capacity); },
                   c.message);
    }
    EXPECT_EQ(bgr, std::vector<uint8_t>(96000 + 16, 0xEE));  // nothing was written for a refused picture
}

}  // namespace
