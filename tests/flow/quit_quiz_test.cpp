// The quit quiz: which answers quit, the Esc and Return that are waited out,
// and the question the generator picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/graphics/pixels.h"

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/quit_quiz.h"
#include "viewer/shell/random.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

class QuitQuiz : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        open_screens();
        read_keyboard();  // the snapshot in which the menu saw Esc
    }
    void TearDown() override { reset_everything(); }

    ScratchFolder dir{Cwd::enter};  // open_screens writes the test issue into the working folder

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

struct LayoutCase {
    const char* name;
    std::vector<std::vector<int>> snapshots;
    int answer;  // the highlighted answer: 0 upper, 1 lower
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

TEST_F(QuitQuiz, DrawsPanelBarLinesAndTextsInTheirPlaces) {
    uint32_t width = 0;
    const std::vector<uint16_t> picture = decoded_picture_565("quit.jpg", width);
    ASSERT_EQ(width, 280u);
    const std::vector<uint16_t> menu_frame(frame_buffer, frame_buffer + 640 * 480);
    // The panel: the picture mixed 50/50 with the frame it covers.
    auto panel = [&](int x, int y) {
        uint16_t f = menu_frame[static_cast<size_t>(y) * 640 + x];
        uint16_t p = picture[static_cast<size_t>(y - 160) * 280 + (x - 170)];
        return static_cast<uint16_t>(((f & 0xF7DE) + (p & 0xF7DE)) >> 1);
    };
    const uint16_t bar_colour = static_cast<uint16_t>((pack_rgb565(164, 170, 160) & 0xF7DE) >> 1);
    const LayoutCase cases[] = {{"upper", {{KEY_UP}, {KEY_RETURN}, {}}, 0}, {"lower", {{KEY_RETURN}, {}}, 1}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(menu_frame.begin(), menu_frame.end(), frame_buffer);
        quiz(c.snapshots);
        auto at = [&](int x, int y) { return fake.last_frame[static_cast<size_t>(y) * 640 + x]; };
        // Column 172 lies between the left line and the texts: the bar's 22
        // rows from 193 + 15 x answer, the bare panel above and below them.
        const int bar = 193 + 15 * c.answer;
        for (int y = 161; y < 240; ++y) {
            if (y == 175) continue;
            bool barred = y >= bar && y < bar + 22;
            uint16_t want =
                barred ? static_cast<uint16_t>(((panel(172, y) & 0xF7DE) >> 1) + bar_colour) : panel(172, y);
            ASSERT_EQ(at(172, y), want) << "row " << y;
        }
        for (int x = 170; x <= 450; ++x)
            for (int y : {160, 175, 240}) ASSERT_EQ(at(x, y), 0xFFFF) << x << "," << y;
        for (int y = 160; y <= 240; ++y)
            for (int x : {170, 450}) ASSERT_EQ(at(x, y), 0xFFFF) << x << "," << y;
        // The test font's glyphs are solid white and added, so a text shows
        // white from its top-left corner on; nothing else inside is white.
        const int origins[][2] = {{175, 162}, {175, 195}, {175, 215}};
        for (const auto& o : origins) {
            EXPECT_EQ(at(o[0], o[1]), 0xFFFF) << o[0] << "," << o[1];
            EXPECT_NE(at(o[0] - 1, o[1]), 0xFFFF) << o[0] << "," << o[1];
            EXPECT_NE(at(o[0], o[1] - 1), 0xFFFF) << o[0] << "," << o[1];
        }
    }
}

TEST(Generator, ValuesAreBits16To30OfTheNextState) {
    // Seed 0x20000 makes a state with bit 31 set (0x88209EC3): the value
    // leaves it out.
    struct Case {
        uint32_t seed;
        int32_t first, second;
    } cases[] = {{0, 38, 7719}, {1, 41, 18467}, {0x20000, 2080, 28217}};
    for (const Case& c : cases) {
        seed_random(c.seed);
        EXPECT_EQ(next_random(), c.first) << c.seed;
        EXPECT_EQ(next_random(), c.second) << c.seed;
    }
}
