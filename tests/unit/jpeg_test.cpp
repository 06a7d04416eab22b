// JPEG pictures read out of the archive: byte order, sizes, and the ways a
// picture can fail to be read without taking the viewer down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/unit/graphics_support.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"

using namespace gfx_test;

namespace {

// Counts the entries in Linux's descriptor folder. The walk itself holds one descriptor open, but
// it does so in every call, so two results can still be compared for a leak.
size_t open_descriptors() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// Swaps each RGB triple to the blue, green, red order the decoder writes.
Bytes to_bgr(const Bytes& rgb) {
    Bytes out(rgb.size());
    // The bound i + 2 < size handles whole triples; one or two bytes left over at the end would
    // stay zero in the output.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        out[i] = rgb[i + 2];
        out[i + 1] = rgb[i + 1];
        out[i + 2] = rgb[i];
    }
    return out;
}

// Makes RGB rows with red rising from left to right and green from top to bottom. A width or
// height of 1 divides by 1 instead of 0. Blue wraps at 256: the last pixel of a 640 x 50 picture
// has (639 + 49) * 4 = 2752, stored as 192.
Bytes gradient(int w, int h) {
    Bytes rgb;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            rgb.push_back(static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1)));
            rgb.push_back(static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1)));
            rgb.push_back(static_cast<uint8_t>((x + y) * 4));
        }
    }
    return rgb;
}

class Jpeg : public ScratchDir {
protected:
    // Puts the pictures into the archive behind a leading entry, so that
    // every picture starts at a non-zero offset.
    void install(const std::vector<std::pair<std::string, Bytes>>& pictures) {
        std::vector<std::pair<std::string, Bytes>> entries = {{"lead", Bytes(37, 0xD8)}};
        entries.insert(entries.end(), pictures.begin(), pictures.end());
        install_archive(entries);
    }
    // Looks the name up in the loaded directory, so install has to run first.
    int32_t offset_of(const char* name) { return require_archive_entry(name).offset; }
};

TEST_F(Jpeg, TwoPixelsComeOutBlueGreenRed) {
    Bytes picture = encode_jpeg(2, 1, {255, 0, 0, 0, 0, 255}, 3, 100);
    install({{"two.jpg", picture}});
    // JPEG is lossy, so the decoder is compared with a reference decoding of the same bytes and
    // not with the samples that were encoded. The later checks on red and blue use wide limits for
    // the same reason.
    Bytes library = library_decode_rgb(picture);
    ASSERT_EQ(library.size(), 6u);
    // Eight guard bytes follow the six that the decoder is told it may use.
    Bytes out(6 + 8, 0xEE);
    EXPECT_TRUE(decode_jpeg_bgr(archive_path, offset_of("two.jpg"), out.data(), 6));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), to_bgr(library));
    EXPECT_GT(out[2], 200);  // the left pixel's red is its third byte
    EXPECT_LT(out[0], 80);
    EXPECT_GT(out[3], 200);  // the right pixel's blue is its first byte
    EXPECT_EQ(out[6], 0xEE);
}

TEST_F(Jpeg, SizeIsReadAndNothingStaysOpen) {
    install({{"music.jpg", encode_jpeg(640, 50, gradient(640, 50))}});
    // Counted before the first read and compared after each call, so the size reader and the
    // decoder each have to close the archive themselves.
    size_t before = open_descriptors();
    uint32_t w = 1, h = 1;
    read_jpeg_size(archive_path, offset_of("music.jpg"), &w, &h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 50u);
    EXPECT_EQ(open_descriptors(), before);

    // 640 * 50 * 3 bytes is the exact size of the picture, and that much capacity is enough for
    // success.
    std::vector<uint8_t> out(640 * 50 * 3);
    EXPECT_TRUE(decode_jpeg_bgr(archive_path, offset_of("music.jpg"), out.data(), out.size()));
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(Jpeg, MissingFilePrintsOneLineAndLeavesZeroSize) {
    // The sizes start non-zero to show that a failed read sets them to 0 and does not leave them
    // alone.
    uint32_t w = 7, h = 7;
    testing::internal::CaptureStderr();
    read_jpeg_size("missing.qrx", 0, &w, &h);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open missing.qrx\n");
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);

    Bytes out(12, 0xEE);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(decode_jpeg_bgr("missing.qrx", 0, out.data(), out.size()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open missing.qrx\n");
    // A file that can't be opened must leave the caller's buffer as it was.
    EXPECT_EQ(out, Bytes(12, 0xEE));
}

TEST_F(Jpeg, EntryThatIsNotAPictureReturnsAndTheNextCallWorks) {
    Bytes text(200, 'x');
    install({{"article.txt", text}, {"ok.jpg", encode_jpeg(8, 4, gradient(8, 4))}});
    size_t before = open_descriptors();
    uint32_t w = 5, h = 5;
    testing::internal::CaptureStderr();
    read_jpeg_size(archive_path, offset_of("article.txt"), &w, &h);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    // The message has to mention JPEG and be a single line; its exact wording is left open.
    EXPECT_NE(said.find("JPEG"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    Bytes out(96, 0xEE);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(decode_jpeg_bgr(archive_path, offset_of("article.txt"), out.data(), out.size()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, Bytes(96, 0xEE));
    EXPECT_EQ(open_descriptors(), before);

    // The same process reads a good picture straight after two failures, so a failed call may not
    // leave anything behind that spoils the next one.
    read_jpeg_size(archive_path, offset_of("ok.jpg"), &w, &h);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 4u);
    EXPECT_TRUE(decode_jpeg_bgr(archive_path, offset_of("ok.jpg"), out.data(), out.size()));
}

TEST_F(Jpeg, GreyscaleGivesThreeEqualSamples) {
    Bytes grey;
    // 128 samples in steps of 2 run from 0 to 254 without wrapping.
    for (int i = 0; i < 16 * 8; ++i) grey.push_back(static_cast<uint8_t>(i * 2));
    Bytes picture = encode_jpeg(16, 8, grey, 1);
    install({{"grey.jpg", picture}});
    Bytes out(16 * 8 * 3);
    ASSERT_TRUE(decode_jpeg_bgr(archive_path, offset_of("grey.jpg"), out.data(), out.size()));
    EXPECT_EQ(out, to_bgr(library_decode_rgb(picture)));
    for (size_t i = 0; i < out.size(); i += 3) {
        ASSERT_EQ(out[i], out[i + 1]) << i;
        ASSERT_EQ(out[i], out[i + 2]) << i;
    }
    EXPECT_GT(out[3 * 127], 200);  // the last pixel is light grey, not left black
}

TEST_F(Jpeg, SmallBufferIsNotOverrun) {
    Bytes picture = encode_jpeg(16, 16, gradient(16, 16));
    install({{"big.jpg", picture}});
    Bytes library = to_bgr(library_decode_rgb(picture));
    // A row is 16 * 3 = 48 bytes, so the capacity is 240 + 20 = 260.
    const size_t capacity = 16 * 3 * 5 + 20;  // five whole rows and part of a sixth
    Bytes out(capacity + 64, 0xEE);
    // The result is false because the picture is cut short, yet the rows that fit are delivered.
    EXPECT_FALSE(decode_jpeg_bgr(archive_path, offset_of("big.jpg"), out.data(), capacity));
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16 * 3 * 5), Bytes(library.begin(), library.begin() + 16 * 3 * 5));
    // The check starts at byte 240, inside the stated capacity: a row that doesn't fit whole is
    // not written in part, and the 64 guard bytes stay untouched too.
    for (size_t i = 16 * 3 * 5; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
}

TEST_F(Jpeg, ImageLoadersPackTheDecodedBytes) {
    Bytes picture = encode_jpeg(8, 4, gradient(8, 4));
    install({{"p.jpg", picture}, {"bad.jpg", Bytes(64, 0)}});
    Bytes rgb = library_decode_rgb(picture);
    Image image;
    image.load_jpeg_565(archive_path, offset_of("p.jpg"));
    ASSERT_EQ(image.width(), 8);
    ASSERT_EQ(image.height(), 4);
    // The expected pixels are packed from red, green, blue triples, while decode_jpeg_bgr delivers
    // blue first. A loader that mixed up the two orders would swap red and blue here.
    for (int k = 0; k < 32; ++k) {
        ASSERT_EQ(image.pixels()[k], pack_rgb565(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2])) << k;
    }
    image.load_jpeg_555(archive_path, offset_of("p.jpg"));
    for (int k = 0; k < 32; ++k) {
        ASSERT_EQ(image.pixels()[k], pack_rgb555(rgb[3 * k], rgb[3 * k + 1], rgb[3 * k + 2])) << k;
    }
    testing::internal::CaptureStderr();
    // The image still holds the 8 x 4 picture at this point, so the check for empty shows that a
    // failed load drops it.
    image.load_jpeg_565(archive_path, offset_of("bad.jpg"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(image.empty());  // the old block is gone too
}

}  // namespace
