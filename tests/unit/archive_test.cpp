// The archive directory: record layout, lookup rules, and the archives the
// viewer refuses to run from.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/expect_fatal.h"
#include "tests/unit/graphics_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"

using namespace gfx_test;

namespace {

// Checks how archive directories are read, by writing small archives, some byte by byte and some
// damaged on purpose, and loading them. The viewer's loader works on one fixed path and fills a
// shared table, which the lookups then search; on a fault it ends the viewer with a message that
// the fake platform records. The plain reader fills a directory given by the caller and returns
// false with the error text instead. Tests that expect an ending count the recorded messages, so
// the record must be empty beforehand.
class Archive : public ScratchDir {
protected:
    // Runs the viewer's loader on `bytes` and returns the message it ended with.
    std::string load_expecting_exit(const Bytes& bytes) {
        write_bytes(archive_path, bytes);
        const FatalEnd end = expect_fatal([] { load_archive_directory(archive_path); });
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(fake.messages.size(), 1u);
        // Returning an empty text lets the caller's comparison fail as well, without reading the
        // details of an ending that showed no message.
        if (fake.messages.empty()) return "";
        EXPECT_EQ(end.caption, "!Quorlix Issue Six!");
        return end.message;
    }
};

// The count takes 4 bytes and each record 4 + 9 + 4 + 4 = 21, for length, name, offset and size,
// so 4 + 2 * 21 = 46.
TEST_F(Archive, TwoRecordsOfNineByteNamesMakeA46ByteDirectory) {
    Bytes file;
    put32(file, 2);
    put32(file, 9);
    for (char c : std::string("font3.pcx")) file.push_back(static_cast<uint8_t>(c));
    // Offsets count from the start of the file: the first entry's data follows the directory at
    // 46, and its 3 bytes put the second at 49.
    put32(file, 46);
    put32(file, 3);
    put32(file, 9);
    for (char c : std::string("knark.pcx")) file.push_back(static_cast<uint8_t>(c));
    put32(file, 49);
    put32(file, 2);
    ASSERT_EQ(file.size(), 46u);
    // 4 for the count, 4 for the name length and 9 for the name make 17; the low byte of the
    // offset comes first.
    ASSERT_EQ(file[17], 46);  // the first offset field sits at byte 17
    file.insert(file.end(), {1, 2, 3, 4, 5});
    write_bytes(archive_path, file);

    load_archive_directory(archive_path);
    ASSERT_EQ(archive_directory.count, 2);
    EXPECT_STREQ(archive_directory.entries[0].name, "font3.pcx");
    EXPECT_EQ(archive_directory.entries[0].offset, 46);
    EXPECT_EQ(archive_directory.entries[0].size, 3);
    EXPECT_STREQ(archive_directory.entries[1].name, "knark.pcx");
    EXPECT_EQ(archive_directory.entries[1].offset, 49);
    EXPECT_EQ(archive_directory.entries[1].size, 2);
    EXPECT_EQ(find_archive_entry("knark.pcx"), 1);
}

TEST_F(Archive, LookupIsExactFirstMatchAndCaseSensitive) {
    // The empty name is an ordinary entry here and can be looked up like the others.
    install_archive({{"font3.pcx", {1}}, {"", {2}}, {"topa.jpg", {3}}, {"font3.pcx", {4}}});
    struct Case {
        const char* name;
        int index;
    } cases[] = {
        {"font3.pcx", 0},  // the duplicate at 3 is never found
        {"topa.jpg", 2},    {"", 1},          {"FONT3.PCX", -1}, {"font3", -1},
        {"font3.pcx ", -1}, {"font3.pc", -1}, {"bak5.jpg", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(find_archive_entry(c.name), c.index) << '"' << c.name << '"';
    // Compares addresses: the result is the table's own entry, not a copy.
    EXPECT_EQ(&require_archive_entry("topa.jpg"), &archive_directory.entries[2]);
}

TEST_F(Archive, ZeroOrNegativeCountIsAnEmptyDirectory) {
    for (int32_t count : {0, -1, -100000}) {
        Bytes file;
        put32(file, static_cast<uint32_t>(count));
        // Filler that would make a negative name length if it were read as a record, so loading
        // succeeds because no record is read.
        file.insert(file.end(), 40, 0xAB);
        write_bytes(archive_path, file);
        load_archive_directory(archive_path);
        EXPECT_EQ(archive_directory.count, 0) << count;
        // An empty name must not match an unused slot of the table.
        EXPECT_EQ(find_archive_entry(""), -1);
    }
}

TEST_F(Archive, ThirtySixEntriesFillTheTableAndThirtySevenAreRefused) {
    std::vector<std::pair<std::string, Bytes>> entries;
    // Entry i holds i bytes, so the size of e35 shows that the last slot was filled from its own
    // record.
    for (int i = 0; i < 37; ++i) entries.push_back({"e" + std::to_string(i), Bytes(static_cast<size_t>(i), 7)});
    std::vector<std::pair<std::string, Bytes>> first36(entries.begin(), entries.begin() + 36);
    install_archive(first36);
    ASSERT_EQ(archive_directory.count, 36);
    EXPECT_EQ(find_archive_entry("e35"), 35);
    EXPECT_EQ(archive_directory.entries[35].size, 35);

    EXPECT_EQ(load_expecting_exit(make_archive(entries)), "Archive quorlix6.qrx has too many entries");
}

TEST_F(Archive, DamagedDirectoriesEndTheViewer) {
    // The directory is 4 + 20 + 19 = 43 bytes and the data 4 + 2, so the file is 49 bytes long.
    Bytes good = make_archive({{"topa.jpg", {1, 2, 3, 4}}, {"dot.pcx", {5, 6}}});
    // Returns a copy of the sound archive with one 32-bit field overwritten, low byte first, so
    // each such case has a single fault. With a count of 3, for example, the third record would
    // start in the data at 43, where the bytes 1, 2, 3, 4 make a name length far past the end.
    auto with32 = [&](size_t at, uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // Record 0: length at 4, name at 8, offset at 16, size at 20; record 1 at 24.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"shorter than the count", Bytes{2, 0}},
        {"empty file", Bytes{}},
        {"count larger than the records", with32(0, 3)},
        {"name length past the end", with32(4, 1000)},
        {"negative name length", with32(4, 0xFFFFFFFF)},
        {"offset past the end", with32(16, static_cast<uint32_t>(good.size()))},
        {"size past the end", with32(20, 1000)},
        {"negative offset", with32(16, 0xFFFFFFF0)},
        {"negative size", with32(20, 0xFFFFFFFF)},
        {"directory cut short", Bytes(good.begin(), good.begin() + 30)},
    };
    for (const Case& c : cases) {
        // Clears the message of the previous case, since load_expecting_exit expects exactly one.
        fake_reset();
        EXPECT_EQ(load_expecting_exit(c.bytes), "Archive quorlix6.qrx is damaged") << c.what;
    }
    // An entry that ends exactly at the end of the file is sound.
    write_bytes(archive_path, good);
    load_archive_directory(archive_path);
    // 47 + 2 = 49, so the bounds check must accept an end equal to the file size.
    EXPECT_EQ(archive_directory.entries[1].offset + archive_directory.entries[1].size,
              static_cast<int32_t>(good.size()));
}

TEST_F(Archive, MissingArchiveEndsTheViewerNamingIt) {
    // Relies on no archive having been written; a file that cannot be opened has a message of its
    // own, apart from the one for damage.
    const FatalEnd end = expect_fatal([] { load_archive_directory(archive_path); });
    EXPECT_EQ(end.status, 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Can't open archive quorlix6.qrx");
}

TEST_F(Archive, ReaderReportsWithoutEndingAndLeavesTheTableEmpty) {
    ArchiveDirectory directory;
    std::string error;
    write_bytes("a.qrx", make_archive({{"x", {1}}}));
    ASSERT_TRUE(read_archive_directory("a.qrx", directory, error));
    // Leaves one entry in `directory`, so the count of 0 after the failed read below shows that
    // old contents are cleared.
    EXPECT_EQ(directory.count, 1);

    Bytes damaged = make_archive({{"x", {1}}, {"y", {2}}});
    // Takes away the single data byte of "y". The record of "x" is still sound, yet the whole
    // directory is refused.
    damaged.resize(damaged.size() - 1);
    write_bytes("b.qrx", damaged);
    EXPECT_FALSE(read_archive_directory("b.qrx", directory, error));
    EXPECT_EQ(error, "Archive b.qrx is damaged");
    EXPECT_EQ(directory.count, 0);
    EXPECT_EQ(find_archive_entry(directory, "x"), -1);
    // The reader hands its error back and shows no message.
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(Archive, MissingEntryEndsTheViewerNamingTheEntry) {
    install_archive({{"topa.jpg", {1}}});
    // The archive itself loads; the ending comes from the lookup of a name it does not hold.
    const FatalEnd end = expect_fatal([] { require_archive_entry("bunn6.jpg"); });
    EXPECT_EQ(end.status, 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Missing in archive: bunn6.jpg");
}

TEST(ArchiveStrings, Equality) {
    EXPECT_EQ(strings_equal("", ""), 1);
    EXPECT_EQ(strings_equal("dot.pcx", "dot.pcx"), 1);
    EXPECT_EQ(strings_equal("dot.pcx", "Dot.pcx"), 0);
    EXPECT_EQ(strings_equal("dot", "dot.pcx"), 0);
    // The two bytes differ by 0x20, as the two cases of an ASCII letter do, and still count as
    // different.
    EXPECT_EQ(strings_equal("\xE6", "\xC6"), 0);
}

}  // namespace
