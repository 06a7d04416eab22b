// The contents menu on the fake platform: inertia, stops, the selection bar
// and the rows it returns, the scroll dot, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/test_issue.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

namespace {

class ContentsMenu : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        open_screens();
        // Record the speed after every pass (each pass presents once).
        fake.on_present = [this] {
            speeds.push_back(scroll_speed);
            positions.push_back(scroll_position);
        };
    }
    void TearDown() override { reset_everything(); }

    TempDir dir;  // open_screens writes the test issue into the working folder

    // Runs one visit: the opening snapshot, then `passes`, then Return.
    int visit(const std::vector<KeySnapshot>& passes) {
        fake.script.push_back(keys({}));
        for (const KeySnapshot& s : passes) fake.script.push_back(s);
        fake.script.push_back(keys({KEY_RETURN}));
        speeds.clear();
        positions.clear();
        int row = run_contents_menu();
        // Drop the opening strip's present; the rest are the passes.
        speeds.erase(speeds.begin());
        positions.erase(positions.begin());
        return row;
    }

    static std::vector<KeySnapshot> held(std::initializer_list<int> k, int n) {
        return std::vector<KeySnapshot>(static_cast<size_t>(n), keys(k));
    }
    static std::vector<KeySnapshot> then(std::vector<KeySnapshot> a, const std::vector<KeySnapshot>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // The first frame row whose column 3 holds the bar's grey over black:
    // with the text-only setting nothing else is drawn in that column there.
    int bar_top() const {
        const uint16_t grey = static_cast<uint16_t>((pack_rgb565(195, 192, 194) & 0xF7DE) >> 1);
        for (int y = 100; y < 480; ++y)
            if (fake.last_frame[static_cast<size_t>(y) * 640 + 3] == grey) return y;
        return -1;
    }

    std::vector<float> speeds, positions;
};

}  // namespace

TEST_F(ContentsMenu, HoldingDownReachesFiveOnTheNinthFrameAndCoastsToRest) {
    visit(then(held({KEY_DOWN}, 9), held({}, 26)));
    for (int i = 0; i < 8; ++i) EXPECT_LT(speeds[static_cast<size_t>(i)], 5.0f) << i;
    EXPECT_EQ(speeds[8], 5.0f);
    EXPECT_GT(speeds[8 + 24], 0.0f);
    EXPECT_EQ(speeds[8 + 25], 0.0f);
}

TEST_F(ContentsMenu, PageDownSettlesAtNineteenPointEightAndClampsWhenReleased) {
    visit(then(held({KEY_NEXT}, 20), held({}, 1)));
    EXPECT_NEAR(speeds[1], 2.6f, 1e-5);  // 1.5 - 0.2 + 1.5 - 0.2
    EXPECT_NEAR(speeds[19], 19.8f, 1e-4);
    EXPECT_NEAR(speeds[20], 4.8f, 1e-5);
}

TEST_F(ContentsMenu, UpAndDownTogetherKeepTheSpeed) {
    visit(then(held({KEY_DOWN}, 5), held({KEY_UP, KEY_DOWN}, 10)));
    EXPECT_NEAR(speeds[4], 3.0f, 1e-5);
    for (size_t i = 5; i < 15; ++i) EXPECT_EQ(speeds[i], speeds[4]) << i;
}

TEST_F(ContentsMenu, StopsAtBothEnds) {
    visit(held({KEY_UP}, 3));
    EXPECT_EQ(positions.back(), 0.0f);
    EXPECT_EQ(speeds.back(), 0.0f);

    scroll_position = 1500.0f;
    visit(held({KEY_NEXT}, 8));
    EXPECT_EQ(positions.back(), 1520.0f);
    EXPECT_EQ(speeds.back(), 0.0f);
}

struct BarCase {
    float position;
    int bar_top_row;  // frame row
    int row;
};

TEST_F(ContentsMenu, BarAndReturnedRowFollowTheReadingLine) {
    // Row 0 is the picture row and rows 4, 10, 13, 19, 23 are headers: over
    // those the bar and the choice drop to the next row.
    const BarCase cases[] = {{0, 320, 1}, {59, 261, 1}, {60, 260, 1}, {240, 320, 5}, {1520, 240, 25}};
    ASSERT_EQ(contents_table[4].kind, CONTENTS_HEADER);
    for (const BarCase& c : cases) {
        scroll_position = c.position;
        EXPECT_EQ(visit(held({}, 1)), c.row) << c.position;
        EXPECT_EQ(positions.back(), c.position);
        EXPECT_EQ(bar_top(), c.bar_top_row) << c.position;
    }
}

TEST_F(ContentsMenu, DotStandsAt617AtTheEnd) {
    scroll_position = 1520.0f;
    visit(held({}, 1));
    // Both pictures are white in the test issue and drawn half-transparent:
    // the track (540 to 619) over black gives 0x7BEF, the dot over the track
    // 0xB5D6; the dot's last column stands beyond the track's end.
    const uint16_t* row = &fake.last_frame[416 * 640];
    EXPECT_EQ(row[616], 0x7BEF);
    for (int x = 617; x <= 619; ++x) EXPECT_EQ(row[x], 0xB5D6) << x;
    EXPECT_EQ(row[620], 0x7BEF);
    EXPECT_EQ(row[621], 0);
}

TEST_F(ContentsMenu, ReturnHeldAtOpeningGivesThePreviousRowAgain) {
    fake.script.push_back(keys({KEY_RETURN}));
    EXPECT_EQ(run_contents_menu(), 1);
    scroll_position = 300.0f;  // row 5
    EXPECT_EQ(visit(held({}, 1)), 5);
    fake.script.push_back(keys({KEY_RETURN}));
    EXPECT_EQ(run_contents_menu(), 5);
}

TEST_F(ContentsMenu, RightHandKeysQuitAtOnceLeftHandKeysDoNot) {
    fake.script.push_back(keys({}));
    fake.script.push_back(keys({0x1D, 0x38, KEY_X}));  // left Ctrl and Alt
    fake.script.push_back(keys({KEY_RCONTROL, KEY_RMENU, KEY_X}));
    run_contents_menu();
    EXPECT_EQ(quit_requested, 1);
    EXPECT_TRUE(fake.script.empty());
    EXPECT_TRUE(fake.messages.empty());
}

TEST_F(ContentsMenu, KeepsItsPositionBetweenVisits) {
    visit(held({KEY_DOWN}, 10));
    float left_at = positions.back();
    ASSERT_GT(left_at, 0.0f);
    visit(held({}, 1));
    EXPECT_EQ(positions.front(), left_at);
    EXPECT_EQ(speeds.front(), 0.0f);
}
