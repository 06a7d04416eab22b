// Damaged and hostile inputs that once took the viewer down or hung it, each
// kept as a small fixture: what the reader does with it now.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/settings.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/archive_builder.h"
#include "tests/support/expect_fatal.h"
#include "tests/support/scratch_folder.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"

using namespace qrxtest;

namespace {

std::string be16(int v) { return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)}; }

std::string segment(int marker, const std::string& payload) {
    return std::string{'\xFF', static_cast<char>(marker)} + be16(static_cast<int>(payload.size()) + 2) + payload;
}

// A progressive greyscale JPEG of the given frame size: a DC scan and then
// `scans` - 1 AC scans over the same coefficients, each with one byte of
// data. Every code table holds a single 1-bit code. With `frame` 0xC0 and
// one scan it is a baseline picture instead.
std::string progressive_grey(int width, int height, int scans, int frame = 0xC2) {
    const std::string single_code = std::string(1, '\x01') + std::string(15, '\0') + std::string(1, '\0');
    std::string out = "\xFF\xD8";
    out += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));
    out += segment(frame, std::string(1, '\x08') + be16(height) + be16(width) + std::string("\x01\x01\x11\x00", 4));
    out += segment(0xC4, std::string(1, '\x00') + single_code);
    out += segment(0xC4, std::string(1, '\x10') + single_code);
    const char* first_scan = frame == 0xC0 ? "\x01\x01\x00\x00\x3F\x00" : "\x01\x01\x00\x00\x00\x00";
    out += segment(0xDA, std::string(first_scan, 6)) + std::string(1, '\0');
    for (int i = 1; i < scans; ++i)
        out += segment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6)) + std::string(1, '\0');
    return out + "\xFF\xD9";
}

struct JpegCostCase {
    const char* name;
    int width, height, scans;
    bool read;                 // whether the size is read
    const char* refusal = "";  // else the reason given for it
    friend void PrintTo(const JpegCostCase& c, std::ostream* os) { *os << c.name; }
};

class CostlyJpeg : public testing::TestWithParam<JpegCostCase> {
protected:
    ScratchFolder dir{Cwd::enter};
};

// A frame header alone once made the library take 25 GB for a 600-byte
// picture, and 3,000 empty scans over a tall picture took minutes: a
// progressive picture may now have 64 MB of coefficients and 64 scans.
const JpegCostCase cost_cases[] = {
    {"coefficients_within_limit", 4000, 8000, 1, true},  // 61 MB
    {"coefficients_beyond_limit", 65000, 65000, 1, false, "JPEG picture needs more than 64 MB of memory"},
    {"scans_64", 300, 200, 64, true},
    {"scans_65", 300, 200, 65, false, "JPEG picture has more than 64 scans"},
};

}  // namespace

TEST_P(CostlyJpeg, IsReadOrRefused) {
    const JpegCostCase& c = GetParam();
    write_bytes("picture.jpg", bytes_of(progressive_grey(c.width, c.height, c.scans)));
    uint32_t width = 1, height = 1;
    read_jpeg_size("picture.jpg", 0, &width, &height);
    if (c.read) {
        EXPECT_EQ(width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(height, static_cast<uint32_t>(c.height));
    } else {
        EXPECT_EQ(width, 0u);
        EXPECT_EQ(height, 0u);
        uint8_t row[300 * 3];
        JpegDiagnostics diagnostics;
        jpeg_diagnostics = &diagnostics;
        EXPECT_FALSE(decode_jpeg_bgr("picture.jpg", 0, row, sizeof row));
        jpeg_diagnostics = nullptr;
        EXPECT_EQ(diagnostics.error, c.refusal);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CostlyJpeg, testing::ValuesIn(cost_cases),
                         [](const testing::TestParamInfo<JpegCostCase>& i) { return std::string(i.param.name); });

// A baseline header needs no whole-image buffer in the library, so its size
// reads whatever it claims; the picture loaders refuse sizes no issue has
// before they allocate (16 Mi pixels), leaving the Image empty.
TEST(DamagedJpeg, PictureLoadersRefuseSizesNoIssueHas) {
    ScratchFolder dir(Cwd::enter);
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{4096, 4096, true}, {4097, 4096, false}, {65000, 65000, false}};
    for (const auto& c : cases) {
        write_bytes("picture.jpg", bytes_of(progressive_grey(c.width, c.height, 1, 0xC0)));
        uint32_t width = 0, height = 0;
        read_jpeg_size("picture.jpg", 0, &width, &height);
        EXPECT_EQ(width, static_cast<uint32_t>(c.width));
        Image image;
        image.load_jpeg_565("picture.jpg", 0);
        EXPECT_EQ(!image.empty(), c.loads) << c.width << " x " << c.height;
        if (c.loads) {
            EXPECT_EQ(image.height(), c.height);
        }
    }
}

TEST(DamagedJpeg, TheScreensLoaderEndsNamingAPictureWithTooManyScans) {
    ScratchFolder dir(Cwd::enter);
    fake_reset();
    write_bytes("quorlix6.qrx", make_archive({{"bak5.jpg", bytes_of(progressive_grey(640, 350, 100))}}));
    load_archive_directory(archive_path);
    Image backdrop;
    expect_fatal([&] { load_jpeg_entry_checked(backdrop, "bak5.jpg", 640, 640, 330, 380); });
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Can't read picture bak5.jpg");
    fake_reset();
}

// Only a regular file is a settings file. A folder opens like a file on
// Linux and read as nothing: the viewer took one named qrx.cfg for an empty
// settings file and started with sound. A named pipe blocked the open for
// ever (the alarm ends the test program if it blocks again); a device reads
// whatever it gives. A link to a regular file is read through.
struct SettingsPathCase {
    const char* name;
    void (*make)();
    bool read;
    friend void PrintTo(const SettingsPathCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedSettings : public testing::TestWithParam<SettingsPathCase> {};

TEST_P(DamagedSettings, OnlyARegularFileIsRead) {
    ScratchFolder dir(Cwd::enter);
    const SettingsPathCase& c = GetParam();
    c.make();
    Settings record{3, 1, 0, 1};
    ::alarm(10);
    EXPECT_EQ(read_settings_file("qrx.cfg", record), c.read);
    ::alarm(0);
    // A refused file leaves the record as it was; the link's target holds
    // choice 1 with every option off.
    const Settings expected = c.read ? Settings{1, 0, 0, 0} : Settings{3, 1, 0, 1};
    EXPECT_EQ(record.sample_rate_choice, expected.sample_rate_choice);
    EXPECT_EQ(record.vsync, expected.vsync);
    EXPECT_EQ(record.mmx, expected.mmx);
    EXPECT_EQ(record.background, expected.background);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DamagedSettings,
    testing::Values(SettingsPathCase{"folder", [] { ASSERT_EQ(::mkdir("qrx.cfg", 0755), 0); }, false},
                    SettingsPathCase{"named_pipe", [] { ASSERT_EQ(::mkfifo("qrx.cfg", 0644), 0); }, false},
                    SettingsPathCase{"device", [] { ASSERT_EQ(::symlink("/dev/zero", "qrx.cfg"), 0); }, false},
                    SettingsPathCase{"link_to_a_file",
                                     [] {
                                         write_bytes("real.cfg", Bytes{1, 0, 0, 0, 0, 0, 0});
                                         ASSERT_EQ(::symlink("real.cfg", "qrx.cfg"), 0);
                                     },
                                     true}),
    [](const testing::TestParamInfo<SettingsPathCase>& i) { return std::string(i.param.name); });
