/*
 * Runs the scrolling contents screen. The whole list is drawn once into a tall buffer and halved;
 * each frame then turns keys into speed and speed into scroll_position, shows a 330-row window of
 * that buffer from screen row 100, and lays the selection bar over it. The row under the bar in
 * the last frame drawn is the result.
 */
#include "viewer/shell/contents_menu.h"

#include <cstring>
#include <vector>

#include "common/settings.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/music/song_selector.h"
#include "viewer/shell/display.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/quit_quiz.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/screen_pictures.h"

float scroll_position = 0.0f;
float scroll_speed = 0.0f;

namespace {

constexpr uint32_t LIST_ROWS = 2000;
constexpr int32_t LIST_TOP = 165;  // buffer row of table row 0
constexpr int32_t ROW_HEIGHT = 60;
// At this limit the window covers list rows 1520 to 1849, still inside LIST_ROWS.
constexpr float SCROLL_END = 1520.0f;
constexpr size_t PICTURE_BYTES = 921600;  // 640 x 480 x 3

// The row the last visit returned; a visit that opens with Return already
// held returns it again (row 1, the first article, before any visit).
int last_returned_row = 1;

// Counts `extra` after the last glyph too, matching how draw_keyed advances, so alignment computed
// here fits what is drawn.
int32_t text_width(const char* text, int font, int extra) {
    int32_t w = 0;
    // The cast keeps character codes above 127 from becoming negative indexes where char is
    // signed.
    for (const char* c = text; *c; ++c) w += font_table[font]->glyphs[static_cast<uint8_t>(*c)].width() + extra;
    return w;
}

// Draws text glyph by glyph with blit_keyed, each glyph
// advancing by its width plus `extra`.
void draw_keyed(int32_t x, int32_t y, int font, const char* text, int extra, int32_t pitch, uint16_t* origin) {
    for (const char* c = text; *c; ++c) {
        const Image& g = font_table[font]->glyphs[static_cast<uint8_t>(*c)];
        g.blit_keyed(x, y, pitch, origin);
        x += g.width() + extra;
    }
}

// Copies the top 60 rows of the decoded picture, starting 10 rows above the table row. For row 0
// that lies before `origin`, so the caller must leave space there, as LIST_TOP does.
void draw_picture_row(const ContentsRow& row, int32_t top, uint8_t* picture, int32_t pitch, uint16_t* origin) {
    decode_jpeg_picture_bgr(contents_row_picture, picture, PICTURE_BYTES, row.file);
    for (int y = 0; y < 60; ++y) {
        uint16_t* dst = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(origin) +
                                                    static_cast<ptrdiff_t>(top - 10 + y) * pitch);
        pack_bgr_row(picture + 1920 * y, dst, 640);
    }
}

// The bar covers 40 whole rows from y.
constexpr int32_t BAR_ROWS = 40;

}  // namespace

void draw_selection_bar_565(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination) {
    // The right edge is the pitch in pixels, so the bar spans the full buffer row.
    half_mix_box_565(0, y, pitch / 2, y + BAR_ROWS,
                     pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     destination);
}

void draw_selection_bar_555(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination) {
    half_mix_box_555(0, y, pitch / 2, y + BAR_ROWS,
                     pack_rgb555(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     destination);
}

void draw_selection_bar(int32_t y, int32_t r, int32_t g, int32_t b, int32_t pitch, uint16_t* destination) {
    if (pixel_format == PIXEL_FORMAT_565)
        draw_selection_bar_565(y, r, g, b, pitch, destination);
    else
        draw_selection_bar_555(y, r, g, b, pitch, destination);
}

void draw_contents_list(int32_t pitch, uint16_t* origin) {
    std::vector<uint8_t> picture(PICTURE_BYTES);
    for (int r = 0; r < CONTENTS_ROWS; ++r) {
        const ContentsRow& row = contents_table[r];
        int32_t top = ROW_HEIGHT * r;
        switch (row.kind) {
            case CONTENTS_ARTICLE:
                draw_keyed(10, top, 1, row.title, 1, pitch, origin);
                // Right-aligned: the author's name ends at column 630 whatever its width.
                draw_keyed(630 - text_width(row.author, 0, 0), top, 0, row.author, 0, pitch, origin);
                draw_keyed(10, top + 16, 0, row.description, 0, pitch, origin);
                break;
            case CONTENTS_HEADER:
                draw_keyed(320 - text_width(row.title, 2, 1) / 2, top, 2, row.title, 1, pitch, origin);
                draw_text(320 - text_width(row.description, 0, 0) / 2, top + 22, 0, row.description, pitch, origin);
                break;
            case CONTENTS_PICTURE: draw_picture_row(row, top, picture.data(), pitch, origin); break;
            default: break;
        }
    }
}

// `p` must be at least 0 and leave 330 rows of the list below it.
int draw_contents_frame(const uint8_t* list, int32_t p) {
    const int32_t k = p / ROW_HEIGHT;
    uint16_t* window = frame_buffer + 100 * FRAME_WIDTH;
    const uint8_t* rows = list + static_cast<size_t>(p) * FRAME_PITCH;
    // The mmx setting is tested first, so with it on the backdrop is added whatever
    // settings.background says.
    if (settings.mmx)
        add_buffers_mmx(330, FRAME_PITCH, rows, backdrop_buffer + 100 * FRAME_WIDTH, window);
    else if (settings.background)
        add_buffers(330, FRAME_PITCH, rows, backdrop_buffer + 100 * FRAME_WIDTH, window);
    else
        copy_buffer(330, FRAME_PITCH, rows, window);

    // The two negatives cancel, moving the dot down 3 pixels per table row: p = 480 gives k = 8
    // and dot 566.
    const int32_t dot = 542 - static_cast<int32_t>(static_cast<float>(k) * (1.0f / 24.0f) * -72.0f);
    draw_scroll_bar(dot);

    // Over the picture row and the headers the bar drops to the next row.
    int32_t bar_y, selected;
    const bool skip =
        k < CONTENTS_ROWS && (contents_table[k].kind == CONTENTS_HEADER || contents_table[k].kind == CONTENTS_PICTURE);
    if (skip) {
        bar_y = 320 - p % ROW_HEIGHT;
        selected = p + ROW_HEIGHT;
    } else {
        // Table row k starts at screen row 265 - p % 60, so the bar begins 5 rows above it and
        // travels with it. At p = 130, k is 2 and the bar starts at 250; a skipped row would put
        // it at 310 and select row 3.
        bar_y = 260 - p % ROW_HEIGHT;
        selected = p;
    }
    draw_selection_bar(bar_y, 195, 192, 194, frame_pitch, frame_buffer);
    return selected / ROW_HEIGHT;
}

// Returns a row on quitting as well, so the caller must look at quit_requested to tell a choice
// from an exit.
int run_contents_menu() {
    // The list starts cleared (a vector is zero-filled) and is freed with
    // the visit, also when a fatal error ends the viewer inside it.
    std::vector<uint8_t> list_buffer(static_cast<size_t>(LIST_ROWS) * FRAME_PITCH);
    uint8_t* list = list_buffer.data();
    draw_contents_list(frame_pitch, reinterpret_cast<uint16_t*>(list + static_cast<size_t>(LIST_TOP) * FRAME_PITCH));
    // Halving must follow the drawing, since before it the buffer holds only zeros.
    halve_buffer(LIST_ROWS, FRAME_PITCH, list);
    scroll_speed = 0.0f;
    draw_song_strip();
    // Refreshes the keys before the loop tests Return; if it is already held, no frame is drawn
    // and the previous row is returned.
    read_keyboard();

    int chosen = last_returned_row;
    while (!key_down[KEY_RETURN] && !quit_requested) {
        // A Return read here still lets the pass finish, so the row returned is the one selected
        // in the frame just presented.
        read_keyboard();

        handle_song_keys_and_strip();

        if (key_down[KEY_ESCAPE]) quit_requested = run_quit_quiz();
        // This chord quits without the quiz, and comes after it so that a declined quiz cannot
        // cancel it.
        if (key_down[KEY_X] && key_down[KEY_RCONTROL] && key_down[KEY_RALT]) quit_requested = 1;

        const bool page_up = key_down[KEY_PAGE_UP], page_down = key_down[KEY_PAGE_DOWN];
        if (key_down[KEY_UP]) scroll_speed -= 0.6f;
        if (key_down[KEY_DOWN]) scroll_speed += 0.6f;
        if (page_up) scroll_speed -= 1.5f;
        if (page_down) scroll_speed += 1.5f;
        // The limit follows the keys held now, so letting go of a page key at speed 20 cuts it to
        // 5 in the same frame.
        const float limit = (page_up || page_down) ? 20.0f : 5.0f;
        if (scroll_speed > limit) scroll_speed = limit;
        if (scroll_speed < -limit) scroll_speed = -limit;

        if (key_down[KEY_M]) {
            run_song_selector();
            draw_song_strip();
        }

        // Friction is withheld only for the arrow keys; a held page key gains 1.5 and loses 0.2
        // each frame. Coasting from 5.0 covers about 60 pixels, one table row.
        if (!key_down[KEY_UP] && !key_down[KEY_DOWN]) {
            if (scroll_speed > 0.0f) scroll_speed -= 0.2f;
            if (scroll_speed < 0.0f) scroll_speed += 0.2f;
        }
        // Stops the remainder that steps of 0.2 would otherwise carry back and forth across zero.
        if (scroll_speed > -0.2f && scroll_speed < 0.2f) scroll_speed = 0.0f;

        scroll_position += scroll_speed;
        // Clamping keeps the window inside the list, and clearing the speed lets the opposite key
        // act at once.
        if (scroll_position < 0.0f) {
            scroll_position = 0.0f;
            scroll_speed = 0.0f;
        } else if (scroll_position > SCROLL_END) {
            scroll_position = SCROLL_END;
            scroll_speed = 0.0f;
        }

        begin_frame();
        chosen = draw_contents_frame(list, static_cast<int32_t>(scroll_position));
        present_frame_restoring();
    }
    last_returned_row = chosen;
    return chosen;
}

// The remembered row must be reset too, because a visit opened with Return held answers from it
// and not from scroll_position.
void reset_contents_menu() {
    scroll_position = 0.0f;
    scroll_speed = 0.0f;
    last_returned_row = 1;
}
