// The contents menu on the fake platform: inertia, stops, the selection bar
// and the rows it returns, the scroll bar and dot, the list's layout, the
// layers of the window, the strip after a song change, and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/display.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

class ContentsMenu : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        open_screens();
        record_passes();
    }
    // Record the speed after every pass (each pass presents once).
    void record_passes() {
        fake.on_present = [this] {
            speeds.push_back(scroll_speed);
            positions.push_back(scroll_position);
        };
    }
    void TearDown() override { reset_everything(); }

    ScratchFolder dir{Cwd::enter};  // open_screens writes the test issue into the working folder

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
    visit(then(held({KEY_PAGE_DOWN}, 20), held({}, 1)));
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
    visit(held({KEY_PAGE_DOWN}, 8));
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

TEST_F(ContentsMenu, ScrollBarAt540And415WithTheDotAt617AtTheEnd) {
    scroll_position = 1520.0f;
    visit(held({}, 1));
    // Both pictures are white in the test issue and drawn half-transparent:
    // the track (540 to 619, rows 415 to 419) over black gives 0x7BEF, the
    // dot (rows 416 to 418) over the track 0xB5D6; the dot's last column
    // stands beyond the track's end.
    auto at = [](int x, int y) { return fake.last_frame[static_cast<size_t>(y) * 640 + x]; };
    for (int y = 414; y <= 420; ++y) {
        const bool track = y >= 415 && y <= 419, dot = y >= 416 && y <= 418;
        EXPECT_EQ(at(539, y), 0) << y;
        EXPECT_EQ(at(540, y), track ? 0x7BEF : 0) << y;
        EXPECT_EQ(at(616, y), track ? 0x7BEF : 0) << y;
        for (int x = 617; x <= 619; ++x) EXPECT_EQ(at(x, y), dot ? 0xB5D6 : track ? 0x7BEF : 0) << x << "," << y;
        EXPECT_EQ(at(620, y), dot ? 0x7BEF : 0) << y;
        EXPECT_EQ(at(621, y), 0) << y;
    }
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
    fake.script.push_back(keys({KEY_RCONTROL, KEY_RALT, KEY_X}));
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

namespace {

// Marks the columns of `row` (rows below the text's top) where the text's
// glyphs have a pixel: the test font's glyphs are white on black, so these
// are the columns that come out white.
void mark_text(std::vector<bool>& white, int font, const char* text, int x, int extra, int row) {
    for (const char* c = text; *c; ++c) {
        const Image& g = font_table[font]->glyphs[static_cast<uint8_t>(*c)];
        if (row >= 0 && row < g.height())
            for (int i = 0; i < g.width(); ++i)
                if (g.pixels()[row * g.width() + i] != 0) white[static_cast<size_t>(x + i)] = true;
        x += g.width() + extra;
    }
}

int text_width(int font, const char* text, int extra) {
    int w = 0;
    for (const char* c = text; *c; ++c) w += font_table[font]->glyphs[static_cast<uint8_t>(*c)].width() + extra;
    return w;
}

}  // namespace

TEST_F(ContentsMenu, ListRowsAreLaidOutByTheirKind) {
    std::vector<uint16_t> list(2000 * 640, 0);
    uint16_t* origin = list.data() + 165 * 640;
    draw_contents_list(1280, origin);
    auto list_row = [&](int y) { return std::vector<uint16_t>(origin + y * 640, origin + y * 640 + 640); };

    // Article rows: the title (medium font, width + 1 a glyph) from x 10,
    // the author (small font) ending at x 629, the description (small font)
    // from x 10 on the row's top + 16. Header rows: the title (large font,
    // width + 1 a glyph) centred on 320, the description (small font) centred
    // on the row's top + 22.
    for (int r = 1; r < 24; ++r) {
        const ContentsRow& row = contents_table[r];
        ASSERT_NE(row.kind, CONTENTS_PICTURE) << r;
        for (int dy : {0, 5, 15, 16, 20, 21, 22, 25}) {
            std::vector<bool> white(640, false);
            if (row.kind == CONTENTS_ARTICLE) {
                mark_text(white, 1, row.title, 10, 1, dy);
                mark_text(white, 0, row.author, 630 - text_width(0, row.author, 0), 0, dy);
                mark_text(white, 0, row.description, 10, 0, dy - 16);
            } else {
                mark_text(white, 2, row.title, 320 - text_width(2, row.title, 1) / 2, 1, dy);
                mark_text(white, 0, row.description, 320 - text_width(0, row.description, 0) / 2, 0, dy - 22);
            }
            const std::vector<uint16_t> got = list_row(60 * r + dy);
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(got[static_cast<size_t>(x)] == 0xFFFF, white[static_cast<size_t>(x)])
                    << "row " << r << " + " << dy << ", x " << x << ": " << got[static_cast<size_t>(x)];
        }
    }

    // The picture row: "over.jpg"'s first 60 rows from 10 rows above the
    // row's top, nothing around them.
    ASSERT_EQ(contents_table[0].kind, CONTENTS_PICTURE);
    uint32_t width = 0;
    const std::vector<uint16_t> picture = decoded_picture_565(contents_table[0].file, width);
    ASSERT_EQ(width, 640u);
    for (int y : {0, 30, 59})
        EXPECT_EQ(list_row(y - 10), std::vector<uint16_t>(picture.begin() + y * 640, picture.begin() + y * 640 + 640))
            << y;
    EXPECT_EQ(list_row(-11), std::vector<uint16_t>(640, 0));
    EXPECT_EQ(list_row(50), std::vector<uint16_t>(640, 0));
}

struct LayerCase {
    uint8_t mmx, background;
    bool summed;
};

TEST_F(ContentsMenu, TheWindowIsSummedWithTheBackdropOrCopiedByTheSettings) {
    // Small values, so that a sum never carries from one pixel to the next.
    std::vector<uint16_t> list(2000 * 640);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<uint16_t>(i % 251 + 1);
    for (size_t i = 0; i < FRAME_BYTES / 2; ++i) backdrop_buffer[i] = static_cast<uint16_t>((i % 241 + 1) << 8);
    const int p = 90;
    const LayerCase cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, true}, {1, 1, true}};
    for (const LayerCase& c : cases) {
        settings.mmx = c.mmx;
        settings.background = c.background;
        begin_frame();
        draw_contents_frame(reinterpret_cast<const uint8_t*>(list.data()), p);
        // Frame row 110 shows list row p + 10; the bars lie lower down.
        for (int x = 0; x < 640; ++x) {
            uint16_t want = list[static_cast<size_t>(p + 10) * 640 + x];
            if (c.summed) want = static_cast<uint16_t>(want + backdrop_buffer[110 * 640 + x]);
            ASSERT_EQ(frame_buffer[110 * 640 + x], want) << int(c.mmx) << int(c.background) << " x " << x;
        }
    }
}

struct StripCase {
    const char* name;
    Settings settings;
    std::vector<KeySnapshot> passes;
};

TEST_F(ContentsMenu, ASongChangeRedrawsTheStrip) {
    // A song key, or a song chosen in the selector, redraws the strip with
    // the new song's title (song 1's at x 77) in place of song 0's (x 22).
    const StripCase cases[] = {
        {"song_key", Settings{3, 0, 0, 0}, {keys({KEY_F2})}},
        {"selector", Settings{0, 0, 0, 0}, {keys({KEY_M}), keys({KEY_RIGHT}), keys({}), keys({KEY_RETURN}), keys({})}},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        open_screens(c.settings);
        record_passes();
        visit(c.passes);
        ASSERT_EQ(current_song, 1);
        const uint16_t* strip = &fake.last_frame[430 * 640];
        EXPECT_EQ(strip[22], bottom_strip.pixels()[22]);
        EXPECT_EQ(strip[77], song_title_image[1].pixels()[0]);
    }
}

TEST_F(ContentsMenu, ThePassThatOpenedTheQuizGoesOnWithTheQuizsLastSnapshot) {
    // The quiz sees its Esc let go while Down is held, stays on Return, and
    // returns once Return is up with Down still held: the pass then speeds
    // up by 0.6 and moves; the next pass (Return) coasts 0.4 further.
    visit({keys({KEY_ESCAPE}), keys({KEY_DOWN}), keys({KEY_DOWN, KEY_RETURN}), keys({KEY_DOWN})});
    EXPECT_EQ(quit_requested, 0);
    EXPECT_NEAR(scroll_position, 1.0f, 1e-6);
}
