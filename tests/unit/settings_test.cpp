// The 7-byte settings file: layout, short and long files, and the writer that
// never leaves a half-written file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/settings.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

using namespace qrxtest;

namespace {

// Returns the raw bytes of the written file as a string, so a test can compare the whole layout at
// once, zero bytes and length included.
std::string file_of(const Settings& s) {
    ScratchFolder dir(Cwd::enter);
    EXPECT_TRUE(write_settings_file("qrx.cfg", s));
    return text_of(read_bytes("qrx.cfg"));
}

// The record comes in by value and the reader overlays the file's bytes on it, so the result shows
// both what was read and what was left alone.
Settings read_from(const std::string& b, Settings start = {}) {
    ScratchFolder dir(Cwd::enter);
    write_bytes("qrx.cfg", bytes_of(b));
    EXPECT_TRUE(read_settings_file("qrx.cfg", start));
    return start;
}

}  // namespace

TEST(SettingsFile, WritesTheSevenByteLayout) {
    // The length 7 is passed because the literal holds zero bytes, which would otherwise end the
    // string early. The choice 3 takes four bytes, lowest first, and each flag takes one.
    EXPECT_EQ(file_of(Settings{3, 1, 0, 1}), std::string("\x03\x00\x00\x00\x01\x00\x01", 7));
    EXPECT_EQ(file_of(Settings{}), std::string(7, '\0'));
    EXPECT_EQ(file_of(Settings{-1, 0, 1, 1}), std::string("\xFF\xFF\xFF\xFF\x00\x01\x01", 7));
}

struct ReadCase {
    const char* name;
    std::string file;
    Settings expected;
};

class SettingsRead : public testing::TestWithParam<ReadCase> {};

// Reading starts from a default record, so fields that a short file does not reach must still
// equal the defaults.
TEST_P(SettingsRead, OverlaysWhatTheFileHolds) {
    const ReadCase& c = GetParam();
    Settings s = read_from(c.file);
    EXPECT_EQ(s.sample_rate_choice, c.expected.sample_rate_choice);
    EXPECT_EQ(s.vsync, c.expected.vsync);
    EXPECT_EQ(s.mmx, c.expected.mmx);
    EXPECT_EQ(s.background, c.expected.background);
}

// An empty file still counts as read, a flag byte of 2 comes back as 2 rather than 1, and bytes
// after the seventh are ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    testing::Values(ReadCase{"empty", "", Settings{}},
                    ReadCase{"two_bytes", std::string("\x01\x00", 2), Settings{1, 0, 0, 0}},
                    ReadCase{"five_bytes", std::string("\x02\x00\x00\x00\x01", 5), Settings{2, 1, 0, 0}},
                    ReadCase{"full", std::string("\x03\x00\x00\x00\x01\x00\x01", 7), Settings{3, 1, 0, 1}},
                    ReadCase{"minus_one", std::string("\xFF\xFF\xFF\xFF\x00\x00\x00", 7), Settings{-1, 0, 0, 0}},
                    ReadCase{"option_two", std::string("\x00\x00\x00\x00\x02\x02\x02", 7), Settings{0, 2, 2, 2}},
                    ReadCase{"long_file", std::string("\x01\x00\x00\x00\x01\x01\x01\x09\x09\x09", 10),
                             Settings{1, 1, 1, 1}}),
    [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

TEST(SettingsFile, ShortFileKeepsTheBytesItDoesNotReach) {
    // A 2-byte file replaces only the low two bytes of the choice.
    Settings s = read_from(std::string("\x01\x00", 2), Settings{0x7F000000, 1, 1, 1});
    // The high byte 0x7F shows that bytes two and three of the choice are not cleared: 00 00 00 7F
    // becomes 01 00 00 7F.
    EXPECT_EQ(s.sample_rate_choice, 0x7F000001);
    EXPECT_EQ(s.vsync, 1);
}

TEST(SettingsFile, MissingFileLeavesTheRecord) {
    ScratchFolder dir(Cwd::enter);
    Settings s{2, 1, 1, 1};
    // A missing file returns false, unlike an empty one, which returns true.
    EXPECT_FALSE(read_settings_file("qrx.cfg", s));
    EXPECT_EQ(s.sample_rate_choice, 2);
    EXPECT_EQ(s.background, 1);
}

TEST(SettingsFile, RewritingALongFileLeavesExactlySevenBytes) {
    ScratchFolder dir(Cwd::enter);
    // Overwriting in place without truncating would leave 13 of these 20 bytes behind.
    write_bytes("qrx.cfg", Bytes(20, 0x01));
    Settings s;
    ASSERT_TRUE(read_settings_file("qrx.cfg", s));
    ASSERT_TRUE(write_settings_file("qrx.cfg", s));
    EXPECT_EQ(read_bytes("qrx.cfg"), Bytes(7, 0x01));
}

TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
    ScratchFolder dir(Cwd::enter);
    write_bytes("qrx.cfg", Bytes{3, 0, 0, 0, 1, 0, 1});
    // A folder in the way of the temporary file makes the write fail.
    ASSERT_EQ(mkdir("qrx.cfg.tmp", 0755), 0);
    EXPECT_FALSE(write_settings_file("qrx.cfg", Settings{0, 0, 0, 0}));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(read_bytes("qrx.cfg"), (Bytes{3, 0, 0, 0, 1, 0, 1}));
}
