// Reads all of issue six as it is built: every article row of the contents
// table chosen in the menu, paged to its end and left, with no fatal error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"

using namespace qrxtest;

namespace {

class WholeIssue : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        const std::string archive = std::string(QRX_ISSUE_DIR) + "/quorlix6.qrx";
        ASSERT_TRUE(std::filesystem::exists(archive)) << "issue six is not built: " << archive;
        std::filesystem::create_symlink(archive, "quorlix6.qrx");
    }
    void TearDown() override { reset_everything(); }

    ScratchFolder dir{Cwd::enter};
};

}  // namespace

TEST_F(WholeIssue, EveryArticleOpensFromTheMenuPagesToItsEndAndCloses) {
    for (const Settings& s : {Settings{3, 0, 0, 0}, Settings{3, 0, 1, 1}}) {
        reset_everything();
        open_screens(s, false);
        int articles = 0;
        for (int row = 0; row < CONTENTS_ROWS; ++row) {
            if (contents_table[row].kind != CONTENTS_ARTICLE) continue;
            ++articles;
            // Put the row under the reading line, let one pass draw, take it.
            scroll_position = static_cast<float>(60 * row);
            fake_hold({});
            fake_hold({});
            fake_hold({KEY_RETURN});
            ASSERT_EQ(run_contents_menu(), row);
            // Right until the last page (each held pass slides one page;
            // extra ones do nothing), then Escape and its release.
            fake_hold({}, 1);
            fake_hold({KEY_RIGHT}, 10);
            fake_hold({KEY_ESCAPE});
            fake_hold({});
            int presents = fake.presents;
            view_article(row);
            EXPECT_TRUE(fake.script.empty()) << contents_table[row].file << " left early";
            EXPECT_GT(fake.presents, presents + 10) << contents_table[row].file;
            EXPECT_TRUE(fake.messages.empty()) << contents_table[row].file << ": " << fake.messages.front().text;
        }
        EXPECT_EQ(articles, 18);
    }
}
