// The reading screen on the fake platform: the scroll bar and its dot, the
// slides and jumps between pages, the three ways the window is put on
// screen, and leaving on the release of Escape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

int first_article_row() {
    for (int row = 0; row < CONTENTS_ROWS; ++row)
        if (contents_table[row].kind == CONTENTS_ARTICLE) return row;
    return -1;
}

uint16_t frame_at(int x, int y) { return frame_buffer[static_cast<size_t>(y) * 640 + x]; }

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Collapses runs of equal values, so that each position counts once however
// many frames rest on it.
std::vector<int> runs(const std::vector<int>& values) {
    std::vector<int> out;
    for (int v : values)
        if (out.empty() || out.back() != v) out.push_back(v);
    return out;
}

class ArticleViewer : public ::testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        row_ = first_article_row();
        ASSERT_GE(row_, 0);
    }
    void TearDown() override { reset_everything(); }

    // Opens the screens with the given settings and the article text in the
    // first article row's entry, with extra entries beside it.
    void open(const std::string& article, const Settings& s = Settings{3, 0, 0, 0}, const Entries& extra = {}) {
        open_screens(s);
        Entries entries = test_issue_entries();
        set_entry(entries, contents_table[row_].file, bytes_of(article));
        for (const auto& [name, data] : extra) set_entry(entries, name, data);
        write_bytes(archive_path, make_archive(entries));
        load_archive_directory(archive_path);
    }
    void script(const std::vector<std::vector<int>>& snapshots) {
        for (const auto& held : snapshots) {
            KeySnapshot s{};
            for (int k : held) s[static_cast<size_t>(k)] = 0x80;
            fake.script.push_back(s);
        }
    }

    // The column of the scroll dot on frame row 416, or -1 without one: the
    // test dot is white, half mixed over the half-mixed white bar on black.
    static int dot_column() {
        const uint16_t bar = (0xFFFF & 0xF7DE) >> 1;
        const uint16_t dot = static_cast<uint16_t>(bar + ((bar & 0xF7DE) >> 1));
        for (int x = 540; x < 620; ++x)
            if (frame_at(x, 416) == dot) return x;
        return -1;
    }

    ScratchFolder dir_{Cwd::enter};
    int row_ = -1;
};

TEST_F(ArticleViewer, OnePageArticleHasNoScrollBarAndTheArrowsDoNothing) {
    open("ab<br>cd");
    std::vector<uint16_t> bar_pixels;
    fake.on_present = [&] { bar_pixels.push_back(frame_at(541, 416)); };
    script({{}, {KEY_RIGHT}, {KEY_RIGHT, KEY_RSHIFT}, {}, {KEY_ESCAPE}, {}});
    view_article(row_);
    ASSERT_GE(bar_pixels.size(), 4u);
    for (uint16_t p : bar_pixels) EXPECT_EQ(p, 0);
    EXPECT_EQ(fake.script.size(), 0u);
}

TEST_F(ArticleViewer, WithLastPageTwoTheDotRestsAt542And614) {
    open("a<br><p>b<br><p>c");
    std::vector<int> dots;
    fake.on_present = [&] {
        if (int c = dot_column(); c >= 0) dots.push_back(c);
    };
    script(
        {{}, {KEY_RIGHT, KEY_RSHIFT}, {KEY_RIGHT, KEY_RSHIFT}, {}, {}, {KEY_RIGHT, KEY_RSHIFT}, {}, {KEY_ESCAPE}, {}});
    view_article(row_);
    EXPECT_EQ(runs(dots), (std::vector<int>{542, 614}));
}

TEST_F(ArticleViewer, LeftSlideFromPageThreeMovesEightColumnsAFrame) {
    // A gradient picture at column 970 (page 3) shows where the view stands:
    // it lands at frame column 970 - view_x on frame row 110.
    auto gradient = [](int x, int) { return Rgb{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(255 - x * 6), 0}; };
    open("a<br><p>b<br><p>c<br><p><i=grad.jpg>d<br><p>e", Settings{3, 0, 0, 0},
         {{"grad.jpg", make_jpeg(40, 20, gradient)}});
    std::vector<int> view_x;
    fake.on_present = [&] {
        if (article_image_count != 1) return;
        const ArticleImage& picture = article_images[0];
        for (int c = 0; c + picture.width <= 640; ++c)
            if (std::memcmp(frame_buffer + 110 * 640 + c, picture.pixels, picture.width * 2) == 0) {
                view_x.push_back(picture.x - c);
                return;
            }
    };
    script({{},
            {KEY_RIGHT, KEY_RSHIFT},
            {},
            {KEY_RIGHT, KEY_RSHIFT},
            {},
            {KEY_RIGHT, KEY_RSHIFT},
            {},
            {KEY_LEFT},
            {},
            {KEY_ESCAPE},
            {}});
    view_article(row_);
    std::vector<int> expected = {640};
    for (int x = 960; x >= 648; x -= 8) expected.push_back(x);
    expected.push_back(640);
    EXPECT_EQ(runs(view_x), expected);
}

TEST_F(ArticleViewer, SlidingDotTruncatesTheUnroundedSumOfStepAndStart) {
    // Eight pages (last_page 7): from page 1 the dot rests at 542 + 12, and a
    // left slide moves it by the step s, rounded to float, -0.0375000015 a
    // column. Where d x s + 12 would be a whole number (d = 80, 160, 240)
    // the rounded step leaves it just below, one column further left.
    open(repeat("a<br><p>", 7) + "h");
    std::vector<int> dots;
    fake.on_present = [&] { dots.push_back(dot_column()); };
    script({{}, {KEY_RIGHT, KEY_RSHIFT}, {}, {KEY_LEFT}, {}, {KEY_ESCAPE}, {}});
    view_article(row_);
    // Presents: the song strip, the resting frames of pages 0 and 1, then
    // the 40 frames of the slide, d = 0, 8, ..., 312, and the rest at page 0.
    ASSERT_GE(dots.size(), 44u);
    EXPECT_EQ(dots[2], 554);
    EXPECT_EQ(dots[3 + 0], 554);
    EXPECT_EQ(dots[3 + 80 / 8], 550);
    EXPECT_EQ(dots[3 + 160 / 8], 547);
    EXPECT_EQ(dots[3 + 240 / 8], 544);
    EXPECT_EQ(dots[3 + 312 / 8], 542);
    EXPECT_EQ(dots[43], 542);
}

struct WindowCase {
    const char* name;
    uint8_t mmx;
    uint8_t background;
    bool with_backdrop;
};

class ArticleWindow : public ArticleViewer, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ArticleWindow, SettingsChooseTheSumWithTheBackdropOrTextOnBlack) {
    open("<red>ab<br><b>cd", Settings{3, 0, GetParam().mmx, GetParam().background});
    int frames = 0;
    long mismatches = 0;
    bool backdrop_shows = false;
    fake.on_present = [&] {
        // The first present once the strip exists is the song strip's.
        if (page_strip == nullptr || frames++ == 0) return;
        for (int r = 0; r < 330; ++r)
            for (int c = 0; c < 640; ++c) {
                const uint16_t text = page_strip[static_cast<size_t>(r) * 9600 + c];
                const uint16_t back = backdrop_buffer[static_cast<size_t>(100 + r) * 640 + c];
                const uint16_t expected = GetParam().with_backdrop ? static_cast<uint16_t>(text + back) : text;
                if (frame_at(c, 100 + r) != expected) ++mismatches;
                backdrop_shows = backdrop_shows || back != 0;
            }
    };
    script({{}, {}, {KEY_ESCAPE}, {}});
    view_article(row_);
    EXPECT_EQ(frames, 1 + 3);
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(backdrop_shows);
}

INSTANTIATE_TEST_SUITE_P(Settings, ArticleWindow,
                         ::testing::Values(WindowCase{"Mmx", 1, 0, true}, WindowCase{"Background", 0, 1, true},
                                           WindowCase{"Both", 1, 1, true}, WindowCase{"Neither", 0, 0, false}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(ArticleViewer, StripIsHalvedTextAndFreedOnReturn) {
    open("ab");
    uint16_t text_pixel = 0;
    fake.on_present = [&] {
        if (page_strip != nullptr) text_pixel = page_strip[12 * 9600 + 12];
    };
    script({{}, {KEY_ESCAPE}, {}});
    view_article(row_);
    EXPECT_EQ(text_pixel, 0x7BEF);  // the test sheet's white, halved
    EXPECT_EQ(page_strip, nullptr);
    EXPECT_EQ(article_images, nullptr);
}

TEST_F(ArticleViewer, SongKeyRedrawsTheBottomStripAndTheViewKeepsItsPage) {
    open("a<br><p>b<br><p>c");
    std::vector<int> dots;
    fake.on_present = [&] { dots.push_back(dot_column()); };
    script({{KEY_RIGHT, KEY_RSHIFT}, {}, {KEY_F2}, {}, {KEY_ESCAPE}, {}});
    view_article(row_);
    EXPECT_EQ(current_song, 1);
    const Image& title = song_title_image[1];  // drawn at (77, 430)
    EXPECT_EQ(frame_at(77 + 3, 430 + 3), title.pixels()[3 * title.width() + 3]);
    EXPECT_EQ(dots.back(), 614);
}

TEST_F(ArticleViewer, EscapeLeavesOnlyOnceReleased) {
    open("ab");
    int presents_after_open = 0;
    fake.on_present = [&] { ++presents_after_open; };
    script({{}, {KEY_ESCAPE}, {KEY_ESCAPE}, {KEY_ESCAPE}, {}, {KEY_DOWN}});
    view_article(row_);
    EXPECT_EQ(fake.script.size(), 1u);  // the snapshot after the release is left for the menu
    EXPECT_EQ(key_down[KEY_ESCAPE], 0);
    EXPECT_EQ(presents_after_open, 1 + 2);  // the song strip, then one frame per pass
}

// Right tapped again while a page slides (no snapshot is taken during the
// slide's 40 frames) is not taken for a second slide once it has ended;
// tapped between two passes of the resting page, it is.
TEST_F(ArticleViewer, ATapDuringASlideIsDroppedOneBetweenPassesSlides) {
    for (bool during_slide : {true, false}) {
        reset_everything();
        open("a<br><p>b<br><p>c<br><p>d");
        std::vector<int> dots;
        fake.on_present = [&] {
            if (int c = dot_column(); c >= 0) dots.push_back(c);
            if (during_slide && fake.presents == 20) fake_tap(KEY_RIGHT);
        };
        fake.on_read = [&](KeySnapshot&) {
            if (!during_slide && fake.keyboard_reads == 4) fake_tap(KEY_RIGHT);
        };
        script({{}, {KEY_RIGHT}, {}, {}, {}, {}, {KEY_ESCAPE}, {}});
        view_article(row_);
        ASSERT_FALSE(dots.empty());
        // Pages 0, 1 and 2 (the last the view can start at) rest at 542, 578
        // and 614.
        EXPECT_EQ(dots.back(), during_slide ? 578 : 614) << (during_slide ? "during the slide" : "between passes");
    }
}

}  // namespace
