// Articles the viewer cannot lay out, opened as a reader would: the viewer
// starts on the test issue, Return opens the first article, and each of the
// layout's fatal conditions ends the run with its message and status 1,
// while the limit just short of it is shown. A greyscale picture is no such
// condition: the article shows it in grey.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

class BadArticle : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        entries = test_issue_entries();
        set_entry(entries, "small.jpg", make_jpeg(10, 10));
        set_entry(entries, "abcdefgh.jpg", make_jpeg(10, 10));
        set_entry(entries, "full.jpg", make_jpeg(300, 10));
        set_entry(entries, "wide.jpg", make_jpeg(301, 10));
        set_entry(entries, "grey.jpg", make_jpeg(20, 12, {}, true));
        write_settings(dir.path(), Settings{3, 0, 0, 0});
    }
    void TearDown() override { reset_everything(); }

    // The first article row (the one under the bar when the menu opens)
    // holds `text`; Return is held when the menu opens.
    void open_first_article(const std::string& text) {
        ASSERT_EQ(contents_table[1].kind, CONTENTS_ARTICLE);
        set_entry(entries, contents_table[1].file, bytes_of(text));
        write_bytes(dir.path() + "/quorlix6.qrx", make_archive(entries));
        fake_hold({KEY_RETURN});
    }

    // One frame of the article, Escape back to the menu, and quit there.
    static void read_and_quit() {
        fake_hold({});
        fake_hold({KEY_ESCAPE});
        fake_hold({});
        fake_hold({});
        fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    }

    ScratchFolder dir{Cwd::enter};
    Entries entries;
};

struct ArticleCase {
    const char* name;
    std::string article;
    const char* message;  // nullptr: the article is shown
    friend void PrintTo(const ArticleCase& c, std::ostream* os) { *os << c.name; }
};

class BadArticleCase : public BadArticle, public testing::WithParamInterface<ArticleCase> {};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each fatal condition next to the limit that is still accepted.
const ArticleCase article_cases[] = {
    {"name_of_12", "Text <i=abcdefgh.jpg> more", nullptr},
    {"name_of_13", "Text <i=abcdefgh.jpeg> more", "Error in image tag (filename to long?)\n"},
    {"picture_300_wide", "Text <i=full.jpg> more", nullptr},
    {"picture_301_wide", "Text <i=wide.jpg> more", "Image to wide\n"},
    {"picture_20", repeat("<i=small.jpg><br><br>", 20), nullptr},
    {"picture_21", repeat("<i=small.jpg><br><br>", 21), "To many images in article (max 20)\n"},
    {"picture_after_release", "<i=small.jpg>Text beside it<br><br><i=small.jpg> more", nullptr},
    {"picture_beside_picture", "<i=small.jpg>Text beside it <i=small.jpg> more", "Images to close (overwriting)\n"},
    {"page_10", repeat("Line<br>", 210), nullptr},
    {"page_11", repeat("Line<br>", 211), "To Many Pages\n"},
};

}  // namespace

TEST_P(BadArticleCase, EndsWithItsMessageOnceOpenedOrIsShown) {
    const ArticleCase& c = GetParam();
    open_first_article(c.article);
    if (c.message == nullptr) read_and_quit();
    EXPECT_EQ(run_viewer(), c.message ? 1 : 0);
    if (c.message == nullptr) {
        EXPECT_TRUE(fake.messages.empty());
        return;
    }
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, c.message);
    EXPECT_EQ(fake.messages[0].caption, "!Quorlix Issue Six!");
    // The menu was on the screen before: the article was opened from it.
    EXPECT_GT(fake.presents, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArticleCase, testing::ValuesIn(article_cases),
                         [](const testing::TestParamInfo<ArticleCase>& i) { return std::string(i.param.name); });

TEST_F(BadArticle, TheEndOfTheViewerFreesThePageStripOfTheArticleItStoppedIn) {
    open_first_article("Text <i=wide.jpg> more");
    EXPECT_EQ(run_viewer(), 1);
    EXPECT_EQ(page_strip, nullptr);
}

TEST_F(BadArticle, AGreyscalePictureIsShownInGrey) {
    open_first_article("<i=grey.jpg>Grey beside it");
    std::vector<uint16_t> shown;
    fake.on_present = [&] {
        if (article_image_count == 1 && shown.empty())
            shown.assign(article_images[0].pixels, article_images[0].pixels + 20 * 12);
    };
    read_and_quit();
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_TRUE(fake.messages.empty());
    ASSERT_EQ(shown.size(), 240u);
    // make_jpeg's default grey is 128: 5-6-5 with red, green and blue alike.
    for (uint16_t p : shown) EXPECT_EQ(p, pack_rgb565(128, 128, 128)) << std::hex << p;
}
