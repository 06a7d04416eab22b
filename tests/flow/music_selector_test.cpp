// The song selector on the fake platform: the choice the keys make, the
// panel's rise and fall, the texts without sound, the strip left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/music/song_selector.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

using Frame = std::vector<uint16_t>;

constexpr int OPENING = 49;
constexpr int CLOSING = 49;

class Selector : public testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }

    // The screens up, the given song current, a busy pattern over the whole
    // frame so that every row the panel covers has something to restore.
    void open(bool sound, int song = 0) {
        open_screens(Settings{sound ? 0 : 3, 0, 0, 0});
        if (sound) play_music();
        switch_song(song);
        for (size_t i = 0; i < FRAME_BYTES / 2; ++i) frame_buffer[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
        before.assign(frame_buffer, frame_buffer + FRAME_BYTES / 2);
        fake.calls.clear();
        fake.capture_frames = true;
    }

    // Each press is one snapshot with the keys held `held` times, then one
    // with nothing held.
    static void press(std::initializer_list<int> keys_held, int held = 1) {
        fake_hold(keys_held, held);
        fake_hold({});
    }

    static uint16_t at(const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * 640 + x]; }

    static bool rows_equal(const Frame& a, const uint16_t* b, int first, int last) {
        return std::memcmp(&a[static_cast<size_t>(first) * 640], b + static_cast<size_t>(first) * 640,
                           static_cast<size_t>(last - first + 1) * 1280) == 0;
    }

    std::vector<std::string> sound_calls() const { return fake_calls_starting("BASS_"); }

    ScratchFolder dir{Cwd::enter};
    Frame before;
};

struct ChoiceCase {
    const char* name;
    int start;
    std::vector<std::vector<int>> presses;  // each held for three snapshots
    int chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class SelectorChoice : public Selector, public testing::WithParamInterface<ChoiceCase> {};

const ChoiceCase choice_cases[] = {
    {"left_on_song_0_gives_2", 0, {{KEY_LEFT}, {KEY_RETURN}}, 2},
    {"right_on_song_2_gives_0", 2, {{KEY_RIGHT}, {KEY_RETURN}}, 0},
    {"one_move_per_press", 0, {{KEY_RIGHT}, {KEY_RIGHT}, {KEY_RETURN}}, 2},
    {"return_on_the_current_song", 1, {{KEY_RETURN}}, 1},
    {"escape_keeps_the_song", 1, {{KEY_RIGHT}, {KEY_ESCAPE}}, 1},
    {"right_with_escape_switches_nothing", 0, {{KEY_ESCAPE, KEY_RIGHT}}, 0},
};

}  // namespace

TEST_P(SelectorChoice, SwitchesToTheChosenSongOnly) {
    const ChoiceCase& c = GetParam();
    open(true, c.start);
    for (const auto& keys_held : c.presses) {
        for (int i = 0; i < 3; ++i) {
            KeySnapshot s{};
            for (int k : keys_held) s[static_cast<size_t>(k)] = 0x80;
            fake.script.push_back(s);
        }
        fake_hold({});
    }
    run_song_selector();
    EXPECT_TRUE(fake.script.empty());
    EXPECT_EQ(static_cast<int>(fake.frames.size()), OPENING + static_cast<int>(c.presses.size()) + CLOSING + 1);
    EXPECT_EQ(current_song, c.chosen);
    if (c.chosen == c.start) {
        EXPECT_TRUE(sound_calls().empty());
    }
    if (c.chosen != c.start) {
        std::vector<std::string> want = {
            "BASS_MusicFree(" + std::to_string(music_module - 1) + ")",
            std::string("BASS_MusicLoad(0,") + song_table[c.chosen].module_file + ",0,0,261)",
            "BASS_MusicPlay(" + std::to_string(music_module) + ")"};
        EXPECT_EQ(sound_calls(), want);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectorChoice, testing::ValuesIn(choice_cases),
                         [](const testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST_F(Selector, EscapeShowsTheCurrentSongHighlightedWhileThePanelSinks) {
    // The same start with no move at all is the picture to match.
    open(true, 1);
    press({KEY_RETURN});
    run_song_selector();
    std::vector<Frame> plain = fake.frames;

    reset_everything();
    open(true, 1);
    press({KEY_LEFT});
    press({KEY_ESCAPE});
    run_song_selector();
    ASSERT_EQ(fake.frames.size(), plain.size() + 1);
    // The pass that saw Left shows song 0 highlighted; from Escape's pass on,
    // every frame is the plain run's.
    EXPECT_NE(fake.frames[OPENING], plain[OPENING]);
    for (size_t i = OPENING + 1; i < fake.frames.size(); ++i) EXPECT_EQ(fake.frames[i], plain[i - 1]) << i;

    // Only the highlighted column differs from a frame with another highlight.
    const Frame& left = fake.frames[OPENING];
    const Frame& one = plain[OPENING];
    EXPECT_NE(at(left, 100, 470), at(one, 100, 470));
    EXPECT_NE(at(left, 300, 470), at(one, 300, 470));
    EXPECT_EQ(at(left, 500, 470), at(one, 500, 470));
}

TEST_F(Selector, ThePanelRisesAndSinksOneRowAFrameAndTheStripIsRestored) {
    open(true);
    press({KEY_RETURN});
    run_song_selector();
    ASSERT_EQ(fake.frames.size(), static_cast<size_t>(OPENING + 1 + CLOSING + 1));
    auto check_height = [&](const Frame& f, int h) {
        int top = 480 - h;
        for (int x = 0; x < 640; ++x) ASSERT_EQ(at(f, x, top), 0xFFFF) << "h " << h << " x " << x;
        EXPECT_TRUE(rows_equal(f, before.data(), 0, top - 1)) << "h " << h;
        if (h > 1) {
            EXPECT_FALSE(rows_equal(f, before.data(), top + 1, top + 1)) << "h " << h;
        }
    };
    for (int h = 1; h <= 49; ++h) check_height(fake.frames[static_cast<size_t>(h - 1)], h);
    check_height(fake.frames[OPENING], 50);
    for (int h = 50; h >= 2; --h) check_height(fake.frames[static_cast<size_t>(OPENING + 1 + 50 - h)], h);
    EXPECT_TRUE(rows_equal(fake.frames.back(), before.data(), 0, 479));
    EXPECT_EQ(std::memcmp(frame_buffer, before.data(), FRAME_BYTES), 0);
}

// A key tapped while the panel rises reached no screen: the panel, once up,
// does not take it for a move. The screen that opened the selector read the
// keyboard last, just before.
TEST_F(Selector, ARightTappedWhileThePanelRisesIsNoMove) {
    open(true, 0);
    fake.idle_reads_left = 20;  // a selector that goes on reading fails here
    fake_hold({});
    read_keyboard();
    const int opened_at = fake.presents;
    fake.on_present = [opened_at] {
        if (fake.presents == opened_at + OPENING / 2) fake_tap(KEY_RIGHT);
    };
    press({KEY_RETURN});
    run_song_selector();
    EXPECT_TRUE(fake.script.empty());
    EXPECT_EQ(current_song, 0);
    EXPECT_TRUE(sound_calls().empty());
}

TEST_F(Selector, WithoutSoundTheTextsAppearOnlyOnceThePanelIsUp) {
    // The rising and the sinking panel of the same height differ only by the
    // texts: with sound both have them, without sound the rising one lacks them.
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "no sound");
        reset_everything();
        open(sound);
        press({KEY_RETURN});
        run_song_selector();
        ASSERT_EQ(fake.frames.size(), static_cast<size_t>(OPENING + 1 + CLOSING + 1));
        for (int h : {20, 49}) {
            const Frame& rising = fake.frames[static_cast<size_t>(h - 1)];
            const Frame& sinking = fake.frames[static_cast<size_t>(OPENING + 1 + 50 - h)];
            if (sound) {
                EXPECT_EQ(rising, sinking) << h;
                continue;
            }
            // The first title starts at panel (10, 5): frame row 480 - h + 5.
            int title_row = 480 - h + 5;
            EXPECT_NE(at(rising, 12, title_row + 2), at(sinking, 12, title_row + 2)) << h;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x)
                    if (at(rising, x, y) != at(sinking, x, y)) {
                        ASSERT_GE(y, title_row) << h;
                        ASSERT_LT(y, title_row + 40) << h;
                    }
        }
        EXPECT_TRUE(sound_calls().empty());
    }
}

TEST_F(Selector, WithoutSoundTheChoiceIsNotApplied) {
    open(false, 1);
    press({KEY_RIGHT});
    press({KEY_RETURN});
    run_song_selector();
    EXPECT_EQ(current_song, 1);
    EXPECT_TRUE(sound_calls().empty());
}

TEST_F(Selector, TheStripShowsTheCurrentSongsTitle) {
    const int title_x[3] = {22, 77, 131};
    for (int song = 0; song < 3; ++song) {
        SCOPED_TRACE(song);
        reset_everything();
        open(false, song);
        draw_song_strip();
        EXPECT_EQ(fake.calls.back(), "display_unlock");
        EXPECT_EQ(fake_call_index("display_lock(wait)"), static_cast<long>(fake.calls.size()) - 2);
        const Frame& f = fake.last_frame;
        const Image& title = song_title_image[song];
        const uint16_t* strip = bottom_strip.pixels();
        const int tx = title_x[song];
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 640; ++x) {
                bool in_title = x >= tx && x < tx + title.width() && y < title.height();
                uint16_t want = in_title ? title.pixels()[y * title.width() + (x - tx)] : strip[y * 640 + x];
                ASSERT_EQ(at(f, x, 430 + y), want) << x << "," << y;
            }
        EXPECT_TRUE(rows_equal(f, before.data(), 0, 429));
    }
}

TEST_F(Selector, EachPanelRowIsMixedWithTheScreenRowItIsShownOn) {
    open(true);
    uint32_t width = 0;
    const std::vector<uint16_t> picture = decoded_picture_565("music.jpg", width);
    ASSERT_EQ(width, 640u);
    press({KEY_RETURN});
    run_song_selector();
    // Column 630 is in no highlight box and under no text: panel row r of a
    // panel h rows high, on screen row 480 - h + r, is the halved screen row
    // plus the halved picture row r. Row 0 is the white line.
    const int x = 630;
    for (int h = 2; h <= 49; ++h) {
        const Frame& rising = fake.frames[static_cast<size_t>(h - 1)];
        for (int r = 1; r < h; ++r) {
            const int y = 480 - h + r;
            uint16_t want = static_cast<uint16_t>(((before[static_cast<size_t>(y) * 640 + x] >> 1) & 0x7BEF) +
                                                  ((picture[static_cast<size_t>(r) * 640 + x] >> 1) & 0x7BEF));
            ASSERT_EQ(at(rising, x, y), want) << "h " << h << " r " << r;
        }
    }
}

TEST_F(Selector, TitlesAndComposersStandInTheirColumns) {
    open(true, 1);
    press({KEY_RETURN});
    run_song_selector();
    // The test font's glyphs are white on black and added, so the panel is
    // white exactly where a glyph has a pixel. Each title starts at (10, 5)
    // of its column, each composer at (10, 20), and every glyph follows the
    // last with no gap.
    const Frame& up = fake.frames[OPENING];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        for (int row : {4, 5, 19, 20, 23}) {
            std::vector<bool> white(640, false);
            auto mark = [&](const Font& font, const char* text, int top) {
                int pen = 213 * k + 10;
                for (const char* c = text; *c; ++c) {
                    const Image& g = font.glyphs[static_cast<uint8_t>(*c)];
                    if (row >= top && row < top + g.height())
                        for (int i = 0; i < g.width(); ++i)
                            if (g.pixels()[(row - top) * g.width() + i] != 0)
                                white[static_cast<size_t>(pen + i)] = true;
                    pen += g.width();
                }
            };
            mark(*font_table[1], song_table[k].title, 5);
            mark(*font_table[0], song_table[k].composer, 20);
            for (int x = 213 * k; x < 213 * k + 213 && x < 640; ++x)
                ASSERT_EQ(at(up, x, 430 + row) == 0xFFFF, white[static_cast<size_t>(x)]) << "row " << row << " x " << x;
        }
    }
}

TEST(ShadeBox, HalvesAndAddsTheHalvedGreyInsideExclusiveEnds) {
    struct Case {
        void (*shade)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t*);
        uint16_t mask, grey;
    };
    for (Case c : {Case{shade_box_565, 0x7BEF, 0x630C}, Case{shade_box_555, 0x3DEF, 0x318C}}) {
        std::vector<uint16_t> buffer(8 * 6);  // 8 pixels a row, pitch 16 bytes
        for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint16_t>(0x1234 * (i + 1));
        std::vector<uint16_t> was = buffer;
        c.shade(2, 1, 5, 4, 192, 192, 192, 16, buffer.data());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                size_t i = static_cast<size_t>(y) * 8 + x;
                bool inside = x >= 2 && x < 5 && y >= 1 && y < 4;
                uint16_t want = inside ? static_cast<uint16_t>(((was[i] >> 1) & c.mask) + c.grey) : was[i];
                EXPECT_EQ(buffer[i], want) << x << "," << y;
            }
    }
}
