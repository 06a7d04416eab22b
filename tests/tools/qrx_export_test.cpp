// qrx export: JPEG and PCX entries through the viewer's own loaders, each
// channel widened back to 8 bits by bit replication; and qrx text, the
// articles' conversion to Latin-1 with CR LF.
#include <gtest/gtest.h>

#include "tests/tools/support/tool_support.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/issue_text.h"

using namespace qrxtest;

namespace {

// Exports pictures from a small archive to PNG and compares single pixels with values worked out
// by hand, then checks the conversion of article text. In the picture tests, pack writes the
// archive with make_archive, so they do not depend on the pack command, and the result is read
// back with read_png. The text tests mostly call article_to_latin1 directly with bytes in memory.
// The last one goes through the command, to see the file name and line in its message and that no
// output file stays after an error.
class QrxExport : public testing::Test {
protected:
    ScratchFolder folder;
    // Built from folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    std::string archive = folder / "issue.qrx";

    // Replaces the whole archive, so a test must pass all its entries in one call.
    void pack(const std::vector<std::pair<std::string, Bytes>>& entries) {
        write_bytes(archive, make_archive(entries));
    }
};

// A palette whose colours are exact in both layouts after widening, so the
// expected PNG values follow from the layouts alone.
Bytes test_palette() {
    Bytes palette(768, 0);
    const uint8_t colours[][3] = {{252, 0, 0}, {8, 100, 96}, {255, 255, 255}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = colours[i][c];
    // PCX marks a run by setting the top two bits of a byte, and 0xC5 has both set, so this index
    // cannot be stored as a plain byte. Its blue value is at 197 * 3 + 2 = 593.
    palette[0xC5 * 3 + 2] = 255;  // index 197, stored as a run of one: pure blue
    return palette;
}

TEST_F(QrxExport, PcxTakesItsSizeFromTheHeaderWindowInBothLayouts) {
    // Window 10..13 x 20..22: 4 x 3, rows of indices 0 1 2 3 / 197 ... / 0 ...
    Bytes indices = {0, 1, 2, 3, 0xC5, 0xC5, 0xC5, 0xC5, 0, 0, 0, 0};
    // The window starts at 10, 20, so taking the right and bottom edges for the size would give 13
    // x 22 and not 4 x 3. The text entry in front makes the picture start further on than the
    // first data byte.
    pack({{"readme.txt", bytes_of("text")}, {"dot.pcx", make_pcx(PcxWindow{10, 20, 13, 22}, indices, test_palette())}});

    struct Layout {
        const char* flag;
        // Green tells the layouts apart. With 6 bits 100 becomes 25, and 25 * 4 plus its top two
        // bits, 1, is 101. With 5 bits it becomes 12, and 12 * 8 plus its top three bits, 3, is
        // 99.
        uint8_t colour1[3];  // (8, 100, 96) after the layout's packing and widening
    };
    // 5-6-5: 1 -> 8, 25 -> 101, 12 -> 99; 5-5-5: 1 -> 8, 12 -> 99, 12 -> 99.
    const Layout layouts[] = {{"565", {8, 101, 99}}, {"555", {8, 99, 99}}};
    for (const Layout& layout : layouts) {
        std::string png_path = folder / (std::string("dot-") + layout.flag + ".png");
        CommandRun run = run_command(qrx_export, {archive, "dot.pcx", png_path, "--layout", layout.flag});
        ASSERT_EQ(run.status, 0) << run.err;
        Png png = read_png(png_path);
        ASSERT_EQ(png.width, 4);
        ASSERT_EQ(png.height, 3);
        const uint8_t expected[][3] = {
            {255, 0, 0}, {layout.colour1[0], layout.colour1[1], layout.colour1[2]}, {255, 255, 255}, {0, 0, 0}};
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(png.at(x, 0)[c], expected[x][c]) << layout.flag << " x " << x;
        // The second row is index 197 throughout. A decoder that took its byte for a run length
        // would show other colours here.
        EXPECT_EQ(png.at(2, 1)[0], 0);
        EXPECT_EQ(png.at(2, 1)[2], 255);
    }
}

TEST_F(QrxExport, JpegComesOutInTheViewersColours) {
    // Flat colours in the middle of their 5- and 6-bit steps survive the
    // JPEG round trip; left half (203, 102, 52), right half (36, 230, 140).
    Bytes jpeg = make_jpeg(
        24, 16,
        [](int x, int) {
            // The colour changes at x = 8, the edge of an 8-pixel JPEG block, so the left 8 of the
            // 24 columns have one colour and the other 16 the second. The pixels compared, x = 2
            // and x = 20, lie well away from the change.
            return x < 8 ? Rgb{203, 102, 52} : Rgb{36, 230, 140};
        },
        false, 100);
    pack({{"topa.jpg", jpeg}});
    // No --layout is given, and the result is held against the 5-6-5 values, which makes that the
    // default.
    ASSERT_EQ(run_command(qrx_export, {archive, "topa.jpg", folder / "565.png"}).status, 0);
    ASSERT_EQ(run_command(qrx_export, {archive, "topa.jpg", folder / "555.png", "--layout", "555"}).status, 0);
    Png p565 = read_png(folder / "565.png"), p555 = read_png(folder / "555.png");
    ASSERT_EQ(p565.width, 24);
    ASSERT_EQ(p565.height, 16);
    ASSERT_EQ(p555.width, 24);
    // 203 -> 25 -> 206; 102 -> 25 (6 bits) -> 101 or 12 (5 bits) -> 99;
    // 52 -> 6 -> 49; 36 -> 4 -> 33; 230 -> 57 -> 231 or 28 -> 231; 140 -> 17 -> 140.
    const uint8_t left565[3] = {206, 101, 49}, left555[3] = {206, 99, 49};
    // Both layouts give the same values on the right, because 230 widens to 231 from 6 bits and
    // from 5. Only green on the left, 101 against 99, shows which layout was used.
    const uint8_t right565[3] = {33, 231, 140}, right555[3] = {33, 231, 140};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(p565.at(2, 5)[c], left565[c]) << c;
        EXPECT_EQ(p555.at(2, 5)[c], left555[c]) << c;
        EXPECT_EQ(p565.at(20, 12)[c], right565[c]) << c;
        EXPECT_EQ(p555.at(20, 12)[c], right555[c]) << c;
    }
}

TEST_F(QrxExport, RefusesWhatIsNoPictureAndWritesNothing) {
    // Begins as a JPEG does, but its first segment declares 16 bytes and only 9 follow, counting
    // the two of the length itself.
    Bytes broken_jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 2};
    Bytes short_pcx = make_pcx(PcxWindow{0, 0, 3, 2}, Bytes(12, 1), {});
    // Leaves the 128-byte header and 100 bytes more, too few for a 768-byte palette at the end.
    short_pcx.resize(128 + 100);
    Bytes empty_window = make_pcx(PcxWindow{0, 0, 3, 2}, Bytes(12, 1), test_palette());
    // Bytes 8 and 9 hold Xmax, low byte first, and byte 4 the low byte of Xmin. The width would
    // come out as 0 - 5 + 1 = -4.
    empty_window[8] = 0;
    empty_window[9] = 0;
    empty_window[4] = 5;  // Xmin 5 > Xmax 0
    Bytes four_bit = make_pcx(PcxWindow{0, 0, 3, 2}, Bytes(12, 1), test_palette());
    // Byte 3 of the header is the number of bits per pixel in a plane.
    four_bit[3] = 4;
    pack({{"editor.txt", bytes_of("<h1>Hi")},
          {"bad.jpg", broken_jpeg},
          {"short.pcx", short_pcx},
          {"window.pcx", empty_window},
          {"planes.pcx", four_bit}});
    for (const char* name : {"editor.txt", "bad.jpg", "short.pcx", "window.pcx", "planes.pcx", "absent.jpg"}) {
        CommandRun run = run_command(qrx_export, {archive, name, folder / "out.png"});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
        EXPECT_FALSE(file_exists(folder / "out.png")) << name;
    }
    // bad.jpg is in the archive and would fail with 1, so status 2 shows that the arguments are
    // checked first. "565x" must not pass for "565".
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {archive, "bad.jpg"}, {archive, "a", "b.png", "--layout"}, {archive, "a", "b.png", "--layout", "565x"}})
        EXPECT_EQ(run_command(qrx_export, args).status, 2);
}

// A lone line feed gains a carriage return, an existing pair stays one pair, and a missing last
// line end is not added. Two UTF-8 bytes become one: C3 A9 is 3 * 64 + 41 = 233, which is E9.
TEST(QrxText, ArticlesBecomeLatin1WithCrLf) {
    struct Case {
        std::string utf8;
        std::string latin1;
    };
    const Case cases[] = {
        {"", ""},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"no end", "no end"},
        {"kept\r\nas one", "kept\r\nas one"},
        {"caf\xC3\xA9 \xC3\xBF \xC2\xA0|", "caf\xE9 \xFF \xA0|"},
        {"<c><h1>\xC3\x86gir</c><br>\n\n", "<c><h1>\xC6gir</c><br>\r\n\r\n"},
    };
    for (const Case& c : cases) {
        Bytes out;
        int line = 0;
        std::string error;
        ASSERT_TRUE(article_to_latin1(bytes_of(c.utf8), out, line, error)) << c.utf8 << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.latin1);
    }
}

// Lines count from 1. Bytes that are not well-formed UTF-8 are reported as such, while a character
// that decodes but cannot be shown is named by its code: E2 80 99 gives 2019. Fitting into one
// byte is not enough, as U+0085 shows.
TEST(QrxText, RefusesWhatTheViewerCannotShowNamingTheLine) {
    struct Case {
        std::string utf8;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"ok\nit\xE2\x80\x99s\n", 2, "U+2019"},  // a typographic apostrophe
        {"\xE2\x82\xAC", 1, "U+20AC"},           // the euro sign
        {"a\n\nb\xC3", 3, "UTF-8"},              // cut short
        {"\xC0\xAF", 1, "UTF-8"},                // an overlong "/"
        {"\xED\xA0\x80", 1, "UTF-8"},            // a surrogate
        {"\xF0\x9F\x98\x80", 1, "U+1F600"},
        {"x\n\tindent", 2, "<tab>"},  // a tab byte is the <left> code
        {"lone\rcr", 1, "carriage return"},
        {"\x01", 1, "U+0001"},
        {"\xC2\x85", 1, "U+0085"},          // a C1 control
        {"\xEF\xBB\xBFtext", 1, "U+FEFF"},  // a byte-order mark
    };
    for (const Case& c : cases) {
        Bytes out;
        // Starts at 0, which no case expects, so a refusal that leaves the line unset fails the
        // check below.
        int line = 0;
        std::string error;
        EXPECT_FALSE(article_to_latin1(bytes_of(c.utf8), out, line, error)) << c.utf8;
        EXPECT_EQ(line, c.line) << c.utf8;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.utf8 << ": " << error;
    }
}

TEST(QrxText, TheCommandNamesFileAndLineAndWritesNothingOnError) {
    ScratchFolder folder;
    write_bytes(folder / "good.txt", bytes_of("a\nb\n"));
    write_bytes(folder / "bad.txt", bytes_of("a\nb\nthe \xE2\x80\x9Cquotes\xE2\x80\x9D\n"));
    CommandRun good = run_command(qrx_text, {folder / "good.txt", folder / "good.out"});
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(read_bytes(folder / "good.out"), bytes_of("a\r\nb\r\n"));
    CommandRun bad = run_command(qrx_text, {folder / "bad.txt", folder / "bad.out"});
    EXPECT_EQ(bad.status, 1);
    // The folder's operator only joins text here: it gives the path of bad.txt followed by ":3:",
    // the way the message must begin its place.
    EXPECT_NE(bad.err.find(folder / "bad.txt:3:"), std::string::npos) << bad.err;
    EXPECT_FALSE(file_exists(folder / "bad.out"));
    EXPECT_EQ(run_command(qrx_text, {folder / "good.txt"}).status, 2);
}

}  // namespace
