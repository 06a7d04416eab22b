// The built issue six (build/quorlix6): every entry the viewer looks up is in
// the archive, decodes, and has the size its screen needs; every article of
// the contents table is there, in the archive's text form, and its inline
// pictures are JPEGs the layout accepts; the songs are beside it; and
// generating the issue again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/tools/support/tool_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pcx.h"
#include "viewer/shell/issue_content.h"

using namespace qrxtest;

namespace {

// Names go in and verdicts come out: a case looks a name up in the archive directory, gets an
// entry back, and either slices its raw bytes or decodes it with the viewer's own JPEG and PCX
// code. The directory is read once per suite into static members that the cases share, and SetUp
// stops a case when that read failed. The expected names come from the two local tables of needs
// and from the viewer's contents_table and song_table. The last case runs the generator script
// twice in scratch folders and compares the results with each other and with the built files.
const std::string issue_dir = QRX_ISSUE_DIR;
// Built from issue_dir, so it has to stay below it: constants of one source file are initialised
// from top to bottom.
const std::string archive = issue_dir + "/quorlix6.qrx";

class BuiltIssue : public testing::Test {
protected:
    // Runs once, before the first case. A failed read is kept in loaded and load_error instead of
    // being asserted here, so that SetUp can report the reason in each case.
    static void SetUpTestSuite() {
        std::string error;
        loaded = read_archive_directory(archive.c_str(), directory, error);
        load_error = error;
    }
    static void TearDownTestSuite() { directory.clear(); }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the cases may use
        // directory without testing loaded again.
        ASSERT_TRUE(loaded) << "the built issue is missing or damaged: " << load_error;
        // The JPEG case hands archive_path to load_jpeg_555, so it must name this archive before a
        // test body starts.
        archive_path = archive.c_str();
    }

    // The result points into the shared directory, so it is good until TearDownTestSuite clears
    // it. An unknown name gives nullptr, which callers must test before they dereference it.
    static const ArchiveEntry* entry(const std::string& name) {
        int index = find_archive_entry(directory, name.c_str());
        return index < 0 ? nullptr : &directory.entries[index];
    }
    // Reads the whole archive on each call and cuts the entry out of it. The entry's offset plus
    // size must lie within the file, because the slice is taken with plain iterator arithmetic.
    static Bytes bytes_of_entry(const ArchiveEntry& e) {
        Bytes all = read_bytes(archive);
        return Bytes(all.begin() + e.offset, all.begin() + e.offset + e.size);
    }

    static inline ArchiveDirectory directory;
    static inline bool loaded = false;
    static inline std::string load_error;
};

// Both ends of each range are allowed, so an equal minimum and maximum demand one exact size:
// quit.jpg has to be 280 by 280 at most and at least in width, and 80 in height.
struct JpegNeed {
    const char* name;
    int min_width, max_width, min_height, max_height;
};

// The screens' rectangles: the banner above row 100, the strip's 50 rows, the
// song titles inside the strip from x 22, 77 and 131, the backdrop from row
// 100, the selector panel, the quiz panel and the contents banner.
const JpegNeed jpeg_needs[] = {
    {"topa.jpg", 1, 640, 1, 100},     {"bunn6.jpg", 1, 640, 1, 50},     {"bak5.jpg", 640, 640, 330, 380},
    {"sng1.jpg", 1, 640 - 22, 1, 50}, {"sng2.jpg", 1, 640 - 77, 1, 50}, {"sng3.jpg", 1, 640 - 131, 1, 50},
    {"music.jpg", 640, 640, 50, 50},  {"quit.jpg", 280, 280, 80, 80},   {"over.jpg", 640, 640, 60, 480},
};

// Decodes the whole JPEG entry; width 0 when it cannot.
void decode_whole(const ArchiveEntry& e, uint32_t& width, uint32_t& height) {
    // Zeroed first, so that a header that cannot be read leaves the failure value in place.
    width = height = 0;
    read_jpeg_size(archive.c_str(), e.offset, &width, &height);
    if (width == 0 || height == 0) return;
    // Three bytes a pixel: a 640 by 100 banner needs 192000 bytes.
    Bytes pixels(static_cast<size_t>(width) * height * 3);
    // A readable header with undecodable data ends as width 0 too, so callers have one value to
    // test for both failures.
    if (!decode_jpeg_bgr(archive.c_str(), e.offset, pixels.data(), pixels.size())) width = height = 0;
}

TEST_F(BuiltIssue, EveryJpegTheScreensLoadDecodesAtTheSizeItsScreenNeeds) {
    for (const JpegNeed& need : jpeg_needs) {
        const ArchiveEntry* e = entry(need.name);
        ASSERT_NE(e, nullptr) << need.name << " is not in the archive";
        uint32_t width = 0, height = 0;
        decode_whole(*e, width, height);
        ASSERT_GT(width, 0u) << need.name << " does not decode";
        EXPECT_GE(static_cast<int>(width), need.min_width) << need.name;
        EXPECT_LE(static_cast<int>(width), need.max_width) << need.name;
        EXPECT_GE(static_cast<int>(height), need.min_height) << need.name;
        EXPECT_LE(static_cast<int>(height), need.max_height) << need.name;
        // And through the Image loaders the start-up uses.
        Image image;
        image.load_jpeg_555(archive_path, e->offset);
        EXPECT_EQ(image.width(), static_cast<int32_t>(width)) << need.name;
    }
}

TEST_F(BuiltIssue, EveryPcxIsA256ColourPictureOfTheSizeItsCallerDeclares) {
    struct PcxNeed {
        const char* name;
        int width, height;
    };
    const PcxNeed needs[] = {
        {"knark.pcx", 320, 200}, {"scroll.pcx", 80, 5}, {"dot.pcx", 4, 3}, {"font3.pcx", 320, 240}};
    for (const PcxNeed& need : needs) {
        const ArchiveEntry* e = entry(need.name);
        ASSERT_NE(e, nullptr) << need.name << " is not in the archive";
        Bytes bytes = bytes_of_entry(*e);
        // 128 bytes of header and 768 of palette (256 colours of three bytes) are the least such a
        // file can hold. Stopping here also keeps the fixed header offsets below in range.
        ASSERT_GE(bytes.size(), 128u + 768u) << need.name;
        // Low byte first; the shift binds tighter than the or, so the bytes 0x40 0x01 give 320.
        auto u16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
        EXPECT_EQ(bytes[0], 0x0A) << need.name;
        EXPECT_EQ(bytes[3], 8) << need.name << ": bits per pixel";
        EXPECT_EQ(bytes[65], 1) << need.name << ": planes";
        // The window's corners are both inside the picture, hence the + 1: columns 0 to 319 are
        // 320 pixels.
        EXPECT_EQ(u16(8) - u16(4) + 1, need.width) << need.name << ": header window";
        EXPECT_EQ(u16(10) - u16(6) + 1, need.height) << need.name << ": header window";
        EXPECT_EQ(u16(66), need.width) << need.name << ": bytes per row";
        // The viewer's decoder, told the size, finds exactly that many pixels:
        // no run crosses a row end and the data does not end early.
        Bytes indices(static_cast<size_t>(need.width) * need.height + 4096);
        EXPECT_EQ(decode_pcx_bytes(bytes.data(), bytes.size(), need.width, need.height, indices.data(), indices.size()),
                  static_cast<size_t>(need.width) * need.height)
            << need.name;
    }
}

TEST_F(BuiltIssue, FillsTheArchiveWithTheContentsTablesArticlesAndTheirPictures) {
    // The archive must be exactly full; one entry fewer fails here.
    EXPECT_EQ(directory.count, ARCHIVE_CAPACITY);
    int articles = 0;
    for (const ContentsRow& row : contents_table) {
        if (row.kind == CONTENTS_PICTURE) {
            const ArchiveEntry* e = entry(row.file);
            ASSERT_NE(e, nullptr) << row.file;
            uint32_t width = 0, height = 0;
            decode_whole(*e, width, height);
            EXPECT_EQ(width, 640u) << row.file;
            EXPECT_GE(height, 60u) << row.file;
            EXPECT_LE(height, 480u) << row.file;
        }
        // Picture rows leave the loop body here as well, after their own checks above, so the
        // counter sees articles alone.
        if (row.kind != CONTENTS_ARTICLE) continue;
        ++articles;
        const ArchiveEntry* e = entry(row.file);
        ASSERT_NE(e, nullptr) << "article " << row.file << " is not in the archive";
        Bytes text = bytes_of_entry(*e);
        // The archive's text form: every line feed ends a CR LF pair (a bare
        // LF is the <right> code to the article reader).
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\n') continue;
            // The test of i comes first, so a line feed as the very first byte fails without
            // reading before the start of the text.
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << row.file << " byte " << i;
        }

        const std::string source(text.begin(), text.end());
        int pictures = 0;
        // Each find starts behind the previous tag's opening, so the scan moves forward and ends
        // at npos. With "<i=a.jpg>" at byte 10, at becomes 13, close is 18 and the name is the
        // five characters between them.
        for (size_t at = 0; (at = source.find("<i=", at)) != std::string::npos;) {
            at += 3;
            size_t close = source.find('>', at);
            ASSERT_NE(close, std::string::npos) << row.file;
            std::string name = source.substr(at, close - at);
            EXPECT_LE(name.size(), 12u) << row.file << ": picture name " << name;
            const ArchiveEntry* picture = entry(name);
            ASSERT_NE(picture, nullptr) << row.file << " shows " << name << ", which is not in the archive";
            Bytes head = bytes_of_entry(*picture);
            // 0xFF 0xD8 is the marker a JPEG stream begins with. The size is tested first so that
            // both bytes exist.
            EXPECT_TRUE(head.size() > 2 && head[0] == 0xFF && head[1] == 0xD8) << name << " is not a JPEG";
            uint32_t width = 0, height = 0;
            decode_whole(*picture, width, height);
            // A picture that does not decode has width 0, which the upper limit below would
            // accept, so both checks are needed.
            EXPECT_GT(width, 0u) << name << " does not decode";
            EXPECT_LE(width, 300u) << name << " is too wide for a page";
            ++pictures;
        }
        // Counts tags and not distinct names: a picture shown twice in an article counts twice.
        EXPECT_LE(pictures, 20) << row.file;
    }
    // Tied to the contents table: adding or removing an article row means changing this number.
    EXPECT_EQ(articles, 18);
}

TEST_F(BuiltIssue, TheSongsLieBesideTheArchive) {
    for (const SongEntry& song : song_table) {
        Bytes module = read_bytes(issue_dir + "/" + song.module_file);
        // Fatal, because the comparison below slices the first 17 bytes and needs them to be
        // there.
        ASSERT_GT(module.size(), 60u) << song.module_file << " is missing";
        EXPECT_EQ(std::string(module.begin(), module.begin() + 17), "Extended Module: ") << song.module_file;
    }
}

TEST_F(BuiltIssue, GeneratingTheIssueAgainGivesTheSameBytes) {
    const std::string script = std::string(QRX_BINARY_DIR) + "/issue/regenerate.sh";
    ASSERT_TRUE(file_exists(script));
    ScratchFolder first, second;
    for (const ScratchFolder* folder : {&first, &second}) {
        // The quotes keep a path with spaces in one piece. Standard error follows standard output
        // into a log inside the same folder, which becomes the failure message if the script ends
        // with an error.
        std::string command = "sh '" + script + "' '" + folder->path() + "' > '" + folder->path() + "/log' 2>&1";
        int status = std::system(command.c_str());
        Bytes log = read_bytes(folder->path() + "/log");
        ASSERT_EQ(status, 0) << std::string(log.begin(), log.end());
    }
    std::vector<std::string> products = {"quorlix6.qrx"};
    for (const SongEntry& song : song_table) products.push_back(song.module_file);
    for (const std::string& name : products) {
        Bytes once = read_bytes(first / name), again = read_bytes(second / name);
        // Two empty reads would compare equal, so emptiness has to be ruled out before the
        // comparison means anything.
        ASSERT_FALSE(once.empty()) << name;
        EXPECT_TRUE(once == again) << name << " differs between two generations";
        // Two runs can agree with each other and still differ from what the build made, so the
        // built file is a third party to the comparison.
        EXPECT_TRUE(once == read_bytes(issue_dir + "/" + name)) << name << " differs from the build's";
    }
}

}  // namespace
