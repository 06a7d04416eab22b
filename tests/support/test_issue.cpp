/*
 * Builds the test archive's entries in memory, pictures first and then article texts taken from
 * the viewer's contents table, and packs that one list into an archive on disk.
 */
#include "tests/support/test_issue.h"

#include "tests/support/jpeg_builder.h"
#include "tests/support/pcx_builder.h"
#include "tests/support/viewer_support.h"
#include "viewer/shell/issue_content.h"

namespace qrxtest {

namespace {

Bytes flat_pcx(int width, int height, uint8_t index) {
    return make_pcx(width, height, Bytes(static_cast<size_t>(width) * height, index), grey_palette());
}

// The casts keep only the low eight bits, so red and green repeat as ramps: x = 86 gives 258,
// stored as 2.
Rgb gradient(int x, int y) {
    return Rgb{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(200)};
}

}  // namespace

Entries test_issue_entries() {
    Entries e;
    e.emplace_back("font3.pcx", make_font_sheet());
    std::vector<uint8_t> intro(320 * 200);
    // 320 is not a multiple of 7, so the pixels of index 1 shift from row to row: row 0 has its
    // first at x = 0, row 1 at x = 2 (i = 322).
    for (size_t i = 0; i < intro.size(); ++i) intro[i] = static_cast<uint8_t>(i % 7 == 0 ? 1 : 0);
    e.emplace_back("knark.pcx", make_pcx(320, 200, intro, grey_palette()));
    e.emplace_back("bak5.jpg", make_jpeg(640, 350, gradient));
    e.emplace_back("sng1.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{255, 0, 0}; }));
    e.emplace_back("sng2.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{0, 255, 0}; }));
    e.emplace_back("sng3.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{0, 0, 255}; }));
    e.emplace_back("topa.jpg", make_jpeg(640, 100, [](int, int) { return Rgb{255, 255, 255}; }));
    e.emplace_back("bunn6.jpg", make_jpeg(640, 50, [](int, int) { return Rgb{0, 0, 0}; }));
    e.emplace_back("scroll.pcx", flat_pcx(80, 5, 1));
    e.emplace_back("dot.pcx", flat_pcx(4, 3, 1));
    e.emplace_back("music.jpg", make_jpeg(640, 50, gradient));
    e.emplace_back("quit.jpg", make_jpeg(280, 80, gradient));
    e.emplace_back("over.jpg", make_jpeg(640, 60, gradient));
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        // The search also covers articles added by earlier rows, so a file named by two rows is
        // stored once, with the first row's title.
        bool known = false;
        for (const auto& [name, data] : e) known = known || name == row.file;
        if (!known)
            e.emplace_back(row.file, bytes_of(std::string("<h1>") + row.title + "<br>A short test article.\r\n"));
    }
    return e;
}

void write_test_issue(const std::string& dir) {
    write_bytes(dir + "/quorlix6.qrx", make_archive(test_issue_entries()));
}

}  // namespace qrxtest
