// qrx lint and qrx render: the viewer's own layout run over an archive's
// articles, every condition that would end the viewer named with its
// article, and the laid-out pages written as a picture for proofreading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_issue.h"
#include "tests/support/viewer_support.h"
#include "tests/tools/support/tool_support.h"
#include "tools/musicgen/xm_writer.h"
#include "tools/qrx/commands.h"
#include "viewer/shell/issue_content.h"

using namespace qrxtest;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A solid JPEG at quality 100 with full chroma.
Bytes solid_jpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    return encode_jpeg(width, height, solid_rgb(width, height, r, g, b), 3, 100);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The smallest module that loads: one empty row of one channel.
void write_module(const std::string& path) {
    musicgen::XmModule module;
    module.channels = 1;
    module.orders = {0};
    module.patterns = {musicgen::XmPattern(1, 1)};
    write_bytes(path, musicgen::write_xm(module));
}

class QrxArticles : public ::testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void pack(const Entries& entries) { write_bytes(archive, make_archive(entries)); }
    void add_modules() {
        for (const SongEntry& song : song_table) write_module(folder / song.module_file);
    }

    ScratchFolder folder;
    std::string archive = folder / "issue.qrx";
};

TEST_F(QrxArticles, LintLaysOutEveryArticleOfTheContents) {
    pack(test_issue_entries());
    add_modules();
    CommandRun run = run_command(qrx_lint, {archive});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    int articles = 0;
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        ++articles;
        // The test issue's articles are a heading and one short line each.
        EXPECT_NE(run.out.find(std::string(row.file) + ": 1 page\n"), std::string::npos) << row.file;
    }
    EXPECT_GT(articles, 0);
    EXPECT_EQ(static_cast<int>(lines_of(run.out).size()), articles);
}

TEST_F(QrxArticles, LintNamesEachArticleTheViewerWouldStopOnAndChecksThemAll) {
    Entries entries = {{"font3.pcx", make_font_sheet()},
                       {"good.txt", bytes_of("a<p>b")},
                       {"wide.txt", bytes_of("<i=w301.jpg>")},
                       {"pages.txt", bytes_of(repeat("a<br>", 211))},
                       {"close.txt", bytes_of("<i=p.jpg>a<br><i=p.jpg>b")},
                       {"many.txt", bytes_of(repeat("<i=s.jpg>", 21))},
                       {"name.txt", bytes_of("<i=abcdefghi.jpg>")},
                       {"nopic.txt", bytes_of("<i=none.jpg>")},
                       {"badpic.txt", bytes_of("<i=bad.jpg>")},
                       {"w301.jpg", solid_jpeg(301, 4, 0, 0, 0)},
                       {"p.jpg", solid_jpeg(100, 40, 0, 0, 0)},
                       {"s.jpg", solid_jpeg(2, 2, 0, 0, 0)},
                       {"bad.jpg", bytes_of("not a picture")}};
    pack(entries);
    CommandRun run = run_command(qrx_lint, {archive, "wide.txt", "good.txt", "pages.txt", "close.txt", "many.txt",
                                            "name.txt", "nopic.txt", "badpic.txt", "gone.txt"});
    EXPECT_EQ(run.status, 1);
    // libjpeg's own complaint about bad.jpg stands on a line of its own.
    // Every line names the archive and the article, and the picture when the
    // viewer's message does not; the library's reason is on the same line.
    const std::string in = "qrx: " + archive + ": ";
    EXPECT_EQ(lines_of(run.err), (std::vector<std::string>{
                                     in + "wide.txt: Image to wide (picture w301.jpg)",
                                     in + "pages.txt: To Many Pages",
                                     in + "close.txt: Images to close (overwriting) (picture p.jpg)",
                                     in + "many.txt: To many images in article (max 20) (picture s.jpg)",
                                     in + "name.txt: Error in image tag (filename to long?) (picture abcdefghi.jp)",
                                     in + "nopic.txt: Missing in archive: none.jpg",
                                     in + "badpic.txt: Can't read picture bad.jpg: Not a JPEG file: starts with "
                                          "0x6e 0x6f",
                                     in + "gone.txt: Missing in archive: gone.txt",
                                 }));
    EXPECT_EQ(run.out, "good.txt: 2 pages\n");
}

TEST_F(QrxArticles, LintWithoutTheFontSheetFails) {
    pack({{"a.txt", bytes_of("text")}});
    CommandRun run = run_command(qrx_lint, {archive, "a.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Missing in archive: font3.pcx"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(QrxArticles, LintWithoutAnArchiveIsAUsageError) {
    EXPECT_EQ(run_command(qrx_lint, {}).status, 2);
    CommandRun run = run_command(qrx_lint, {folder / "none.qrx"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("none.qrx"), std::string::npos) << run.err;
}

// Three pages: red "a" on page 0, white "b" on page 1, and on page 2 a
// picture at (650, 10), beyond the view's width from column 0, with "c"
// beside it.
class QrxRender : public QrxArticles {
protected:
    void SetUp() override {
        QrxArticles::SetUp();
        pack({{"font3.pcx", make_font_sheet()},
              {"art.txt", bytes_of("<red>a<br><p><white>b<br><p><i=pic.jpg>c")},
              {"pic.jpg", solid_jpeg(20, 10, 0, 102, 0)},
              {"bad.txt", bytes_of("<i=wide.jpg>")},
              {"wide.jpg", solid_jpeg(301, 2, 0, 0, 0)}});
    }
    Png render(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments = {archive, "art.txt", out};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        CommandRun run = run_command(qrx_render, arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return read_png(out);
    }
    std::string out = folder / "art.png";
};

TEST_F(QrxRender, PagesAtFullBrightnessWithThePicturesInPlace) {
    Png png = render();
    ASSERT_EQ(png.width, 960);
    ASSERT_EQ(png.height, 330);
    auto rgb = [&](int x, int y) {
        const uint8_t* p = png.at(x, y);
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The test sheet's glyphs are solid white blocks.
    EXPECT_EQ(rgb(12, 12), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(320 + 12, 12), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgb(655, 15), (std::vector<int>{0, 101, 0}));  // the picture, 5-6-5 widened
    EXPECT_EQ(rgb(650 + 20 + 5 + 2, 12), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(rgb(2, 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(12, 329), (std::vector<int>{0, 0, 0}));
}

TEST_F(QrxRender, LayoutOptionChoosesThePixelLayout) {
    Png png = render({"--layout", "555"});
    ASSERT_EQ(png.width, 960);
    const uint8_t* p = png.at(655, 15);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{0, 99, 0}));
    EXPECT_EQ(run_command(qrx_render, {archive, "art.txt", out, "--layout", "444"}).status, 2);
}

TEST_F(QrxRender, ArticleTheViewerWouldStopOnIsNamedAndNothingIsWritten) {
    std::string bad_out = folder / "bad.png";
    CommandRun run = run_command(qrx_render, {archive, "bad.txt", bad_out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qrx: " + archive + ": bad.txt: Image to wide (picture wide.jpg)\n");
    EXPECT_FALSE(file_exists(bad_out));
}

}  // namespace
