// The quit quiz: which answers quit, the Esc and Return that are waited out,
// and the question the generator picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/graphics/pixels.h"

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/test_issue.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/quit_quiz.h"
#include "viewer/shell/random.h"
#include "viewer/shell/startup.h"

namespace {

class QuitQuiz : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        open_screens();
        read_keyboard();  // the snapshot in which the menu saw Esc
    }
    void TearDown() override { reset_everything(); }

    TempDir dir;  // open_screens writes the test issue into the working folder

    int quiz(const std::vector<std::vector<int>>& snapshots) {
        for (const auto& s : snapshots) {
            KeySnapshot k{};
            for (int key : s) k[static_cast<size_t>(key)] = 0x80;
            fake.script.push_back(k);
        }
        return run_quit_quiz();
    }
};

struct QuizCase {
    const char* name;
    std::vector<std::vector<int>> snapshots;
    int result;
};

}  // namespace

TEST_F(QuitQuiz, AnswersDecideWhetherToQuit) {
    const QuizCase cases[] = {
        {"return_at_once_stays", {{KEY_RETURN}, {}}, 0},
        {"up_return_quits", {{KEY_UP}, {KEY_RETURN}, {}}, 1},
        {"up_down_return_stays", {{KEY_UP}, {KEY_DOWN}, {KEY_RETURN}, {}}, 0},
        {"long_up_stays_on_a", {{KEY_UP}, {KEY_UP}, {KEY_UP}, {KEY_UP, KEY_RETURN}, {}}, 1},
        {"return_held_is_waited_out", {{KEY_UP, KEY_RETURN}, {KEY_RETURN}, {KEY_RETURN}, {}}, 1},
    };
    for (const QuizCase& c : cases) {
        fake.script.clear();
        EXPECT_EQ(quiz(c.snapshots), c.result) << c.name;
        EXPECT_TRUE(fake.script.empty()) << c.name << ": returned before Return was released";
        EXPECT_EQ(key_down[KEY_RETURN], 0) << c.name;
    }
}

TEST_F(QuitQuiz, TheOpeningEscNeverReachesTheLoop) {
    fake_hold({KEY_ESCAPE});
    read_keyboard();
    int presents = fake.presents;
    // Esc is held for two more snapshots with Up: the Up is not seen.
    EXPECT_EQ(quiz({{KEY_ESCAPE, KEY_UP}, {KEY_ESCAPE, KEY_UP}, {}, {KEY_RETURN}, {}}), 0);
    EXPECT_EQ(fake.presents - presents, 1);
}

TEST_F(QuitQuiz, TheSeedPicksAReproducibleQuestion) {
    // The question line of the panel (rows 162 to 174) after a quiz run with
    // the generator seeded by `seed`.
    // The quiz mixes its panel with the frame under it: start each run from
    // the same frame.
    const std::vector<uint16_t> menu_frame(frame_buffer, frame_buffer + 640 * 480);
    auto question_line = [&](uint32_t seed) {
        std::copy(menu_frame.begin(), menu_frame.end(), frame_buffer);
        seed_random(seed);
        quiz({{KEY_RETURN}, {}});
        EXPECT_EQ(random_state, seed * 214013u + 2531011u);  // one draw
        return std::vector<uint16_t>(fake.last_frame.begin() + 162 * 640, fake.last_frame.begin() + 175 * 640);
    };
    auto row_of = [](uint32_t seed) { return static_cast<int32_t>(((seed * 214013u + 2531011u) >> 16) & 0x7FFF) % 30; };
    uint32_t other = 2;
    while (std::string(quiz_table[row_of(other)].question) == quiz_table[row_of(1)].question) ++other;
    std::vector<uint16_t> first = question_line(1);
    EXPECT_EQ(question_line(1), first);
    EXPECT_NE(question_line(other), first);
}

TEST_F(QuitQuiz, DrawsOverTheMenusLastFrameOnlyInsideThePanel) {
    std::vector<uint16_t> before(frame_buffer, frame_buffer + 640 * 480);
    quiz({{KEY_RETURN}, {}});
    const std::vector<uint16_t>& after = fake.last_frame;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= 170 && x <= 450 && y >= 160 && y <= 240;
            if (!inside) {
                ASSERT_EQ(after[static_cast<size_t>(y) * 640 + x], before[static_cast<size_t>(y) * 640 + x]);
            }
        }
    // The white frame lines.
    EXPECT_EQ(after[160 * 640 + 300], 0xFFFF);
    EXPECT_EQ(after[200 * 640 + 170], 0xFFFF);
    EXPECT_EQ(after[240 * 640 + 450], 0xFFFF);
}

TEST_F(QuitQuiz, AnswerBarMixesFiftyFifty) {
    std::vector<uint16_t> buf(640 * 30, 0xFFFF);
    draw_answer_bar_565(2, 10, 20, 164, 170, 160, 1280, buf.data());
    uint16_t c = pack_rgb565(164, 170, 160);
    uint16_t mixed = static_cast<uint16_t>(((0xFFFF & 0xF7DE) >> 1) + ((c & 0xF7DE) >> 1));
    EXPECT_EQ(buf[2 * 640 + 10], mixed);
    EXPECT_EQ(buf[23 * 640 + 20], mixed);
    EXPECT_EQ(buf[24 * 640 + 20], 0xFFFF);  // 22 rows only
    EXPECT_EQ(buf[2 * 640 + 21], 0xFFFF);   // x2 inclusive
    std::vector<uint16_t> b555(640 * 30, 0x7FFF);
    draw_answer_bar_555(0, 0, 0, 164, 170, 160, 1280, b555.data());
    uint16_t c5 = pack_rgb555(164, 170, 160);
    EXPECT_EQ(b555[0], static_cast<uint16_t>(((0x7FFF & 0x7BDE) >> 1) + ((c5 & 0x7BDE) >> 1)));
}
