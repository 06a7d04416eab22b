/*
 * Asks a random question over a panel blended once from a picture and the frame beneath it. Each
 * pass of the loop then takes a keyboard snapshot, restores the panel, draws the bar, lines and
 * texts over it and presents, until Return is down.
 */
#include "viewer/shell/quit_quiz.h"

#include <initializer_list>
#include <vector>

#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/shell/display.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/random.h"
#include "viewer/shell/screen_pictures.h"

namespace {

// The slot allows just one size, 280 x 80, so the panel covers columns 170 to 449 and rows 160 to
// 239.
constexpr int PANEL_X = 170, PANEL_Y = 160, PANEL_W = quiz_picture.max_width, PANEL_H = quiz_picture.max_height;
constexpr size_t PICTURE_BYTES = PANEL_W * PANEL_H * 3;

constexpr int32_t BAR_ROWS = 22;

}  // namespace

void draw_answer_bar_565(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination) {
    // x2 is the bar's last column.
    half_mix_box_565(x1, y, x2 + 1, y + BAR_ROWS,
                     pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     destination);
}

void draw_answer_bar_555(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination) {
    // x2 is the bar's last column.
    half_mix_box_555(x1, y, x2 + 1, y + BAR_ROWS,
                     pack_rgb555(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     destination);
}

void draw_answer_bar(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                     uint16_t* destination) {
    // Any value other than 565 is drawn as 555.
    if (pixel_format == PIXEL_FORMAT_565)
        draw_answer_bar_565(y, x1, x2, r, g, b, pitch, destination);
    else
        draw_answer_bar_555(y, x1, x2, r, g, b, pitch, destination);
}

int run_quit_quiz() {
    // The generator yields 0 to 32767, so the remainder is a valid row: 32767 gives row 7.
    const QuizRow& question = quiz_table[next_random() % QUIZ_ROWS];

    std::vector<uint16_t> panel(PANEL_W * PANEL_H);
    std::vector<uint8_t> picture(PICTURE_BYTES);
    decode_jpeg_picture_bgr(quiz_picture, picture.data(), PICTURE_BYTES);

    begin_frame();
    pack_bgr_row(picture.data(), panel.data(), panel.size());
    // Both pixels are halved before the addition so that no channel carries into its neighbour:
    // two five-bit values of 31 become 15 each and add up to 30. This must precede the loop, which
    // draws over the frame pixels read here.
    for (int i = 0; i < PANEL_H; ++i) {
        for (int j = 0; j < PANEL_W; ++j) {
            uint16_t& P = panel[PANEL_W * i + j];
            const uint16_t F = frame_buffer[(PANEL_Y + i) * FRAME_WIDTH + PANEL_X + j];
            P = static_cast<uint16_t>(half_pixel(F) + half_pixel(P));
        }
    }

    wait_for_release(KEY_ESCAPE);

    // The lower answer is preselected, so Return alone stays in the magazine.
    int answer = 1;
    for (;;) {
        read_keyboard();
        handle_song_keys();
        begin_frame();
        // The bar is mixed into what is already there; without a fresh panel it would build up
        // with each pass and the old position would remain.
        for (int i = 0; i < PANEL_H; ++i)
            for (int j = 0; j < PANEL_W; ++j)
                frame_buffer[(PANEL_Y + i) * FRAME_WIDTH + PANEL_X + j] = panel[PANEL_W * i + j];
        // The limits hold the answer at 0 or 1, so a held arrow key does no more than a single
        // press.
        if (key_down[KEY_UP] && answer > 0) --answer;
        if (key_down[KEY_DOWN] && answer < 1) ++answer;
        // The bar starts at row 193 for the upper answer and at 208 for the lower.
        int32_t bar_y = 193 + 15 * answer;
        draw_answer_bar(bar_y, 170, 450, 164, 170, 160, frame_pitch, frame_buffer);
        // Drawn after the bar, which reaches the border columns 170 and 450.
        for (int y : {160, 175, 240}) fill_hline(y, 170, 450, 255, 255, 255, frame_pitch, frame_buffer);
        for (int x : {170, 450}) fill_vline(x, 160, 240, 255, 255, 255, frame_pitch, frame_buffer);
        draw_text(175, 162, 0, question.question, frame_pitch, frame_buffer);
        draw_text(175, 195, 0, question.answer_a, frame_pitch, frame_buffer);
        draw_text(175, 215, 0, question.answer_b, frame_pitch, frame_buffer);
        present_frame();
        if (key_down[KEY_RETURN]) break;
    }
    // Keeps this same press from reaching the next screen.
    wait_for_release(KEY_RETURN);
    return answer == 0 ? 1 : 0;
}
