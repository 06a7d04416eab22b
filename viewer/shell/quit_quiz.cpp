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

namespace {

constexpr int PANEL_X = 170, PANEL_Y = 160, PANEL_W = 280, PANEL_H = 80;
constexpr size_t PICTURE_BYTES = PANEL_W * PANEL_H * 3;

void answer_bar(int32_t y, int32_t x1, int32_t x2, int32_t pitch, uint16_t* destination, uint16_t colour,
                uint16_t mask) {
    uint16_t h = static_cast<uint16_t>((colour & mask) >> 1);
    for (int32_t row = 0; row < 22; ++row) {
        uint16_t* d = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(destination) +
                                                  static_cast<ptrdiff_t>(y + row) * pitch);
        for (int32_t x = x1; x <= x2; ++x) d[x] = static_cast<uint16_t>(((d[x] & mask) >> 1) + h);
    }
}

}  // namespace

void draw_answer_bar_565(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination) {
    answer_bar(y, x1, x2, pitch, destination,
               pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), 0xF7DE);
}

void draw_answer_bar_555(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                         uint16_t* destination) {
    answer_bar(y, x1, x2, pitch, destination,
               pack_rgb555(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), 0x7BDE);
}

int run_quit_quiz() {
    const QuizRow& question = quiz_table[next_random() % QUIZ_ROWS];

    std::vector<uint16_t> panel(PANEL_W * PANEL_H);
    std::vector<uint8_t> picture(PICTURE_BYTES);
    decode_jpeg_entry_bgr("quit.jpg", PANEL_W, PANEL_H, PANEL_H, picture.data(), PICTURE_BYTES);

    begin_frame();
    const uint16_t mask = pixel_format == PIXEL_FORMAT_565 ? 0xF7DE : 0x7BDE;
    for (int i = 0; i < PANEL_H; ++i) {
        for (int j = 0; j < PANEL_W; ++j) {
            const uint8_t* p = &picture[3 * (PANEL_W * i + j)];
            uint16_t P = pack_rgb(p[2], p[1], p[0]);
            uint16_t F = frame_buffer[(PANEL_Y + i) * FRAME_WIDTH + PANEL_X + j];
            panel[PANEL_W * i + j] = static_cast<uint16_t>(((F & mask) + (P & mask)) >> 1);
        }
    }

    wait_for_release(KEY_ESCAPE);

    int answer = 1;
    for (;;) {
        read_keyboard();
        handle_song_keys();
        begin_frame();
        for (int i = 0; i < PANEL_H; ++i)
            for (int j = 0; j < PANEL_W; ++j)
                frame_buffer[(PANEL_Y + i) * FRAME_WIDTH + PANEL_X + j] = panel[PANEL_W * i + j];
        if (key_down[KEY_UP] && answer > 0) --answer;
        if (key_down[KEY_DOWN] && answer < 1) ++answer;
        int32_t bar_y = 193 + 15 * answer;
        if (pixel_format == PIXEL_FORMAT_565)
            draw_answer_bar_565(bar_y, 170, 450, 164, 170, 160, frame_pitch, frame_buffer);
        else
            draw_answer_bar_555(bar_y, 170, 450, 164, 170, 160, frame_pitch, frame_buffer);
        for (int y : {160, 175, 240}) fill_hline(y, 170, 450, 255, 255, 255, frame_pitch, frame_buffer);
        for (int x : {170, 450}) fill_vline(x, 160, 240, 255, 255, 255, frame_pitch, frame_buffer);
        draw_text(175, 162, 0, question.question, frame_pitch, frame_buffer);
        draw_text(175, 195, 0, question.answer_a, frame_pitch, frame_buffer);
        draw_text(175, 215, 0, question.answer_b, frame_pitch, frame_buffer);
        present_frame();
        if (key_down[KEY_RETURN]) break;
    }
    wait_for_release(KEY_RETURN);
    return answer == 0 ? 1 : 0;
}
