/*
 * Runs the panel in which the reader picks a song, and draws the bottom strip that it covers. A
 * Selector saves the strip's pixels, slides the panel up, follows the arrow keys until Return or
 * Escape and slides it down again; only then does run_song_selector pass the choice to
 * switch_song. Each panel frame is built in a buffer of its own from the saved strip and the
 * dimmed picture, then copied to the bottom of the frame buffer. Closing puts the old strip back,
 * so a new title needs a draw_song_strip afterwards.
 */
#include "viewer/music/song_selector.h"

#include <cstring>
#include <vector>

#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/shell/display.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/screen_pictures.h"

namespace {

constexpr int32_t STRIP_TOP = 430;
constexpr int32_t STRIP_ROWS = selector_picture.max_height;
constexpr int32_t COLUMN_WIDTH = 213;
constexpr size_t STRIP_PIXELS = static_cast<size_t>(FRAME_WIDTH) * STRIP_ROWS;
constexpr int32_t GREY = 192;

// The selector's buffers and state for one run.
struct Selector {
    std::vector<uint16_t> panel = std::vector<uint16_t>(STRIP_PIXELS);
    std::vector<uint8_t> picture = std::vector<uint8_t>(STRIP_PIXELS * 3);
    std::vector<uint16_t> dimmed = std::vector<uint16_t>(STRIP_PIXELS);
    // The frame's strip as it was before the panel: the background of each panel frame and what
    // restore_strip puts back.
    std::vector<uint16_t> saved = std::vector<uint16_t>(STRIP_PIXELS);
    int32_t selection = current_song;
    bool escaped = false;

    // Panel rows 0 to h - 1 over the saved strip rows they are shown on.
    void compose(int32_t h) {
        for (int32_t r = 0; r < h; ++r) {
            const uint16_t* back = &saved[static_cast<size_t>(STRIP_ROWS - h + r) * FRAME_WIDTH];
            const uint16_t* over = &dimmed[static_cast<size_t>(r) * FRAME_WIDTH];
            uint16_t* out = &panel[static_cast<size_t>(r) * FRAME_WIDTH];
            // Both terms are already halved, so a channel's sum stays inside its own bits: a full
            // five-bit 31 halves to 15, and 15 + 15 is 30.
            for (int32_t x = 0; x < FRAME_WIDTH; ++x) out[x] = static_cast<uint16_t>(half_pixel(back[x]) + over[x]);
        }
    }

    // selection must be 0 to 2 here: column 2 spans 426 to 639, and a further one would leave the
    // row.
    void highlight(int32_t top, int32_t h) {
        int32_t x1 = COLUMN_WIDTH * selection;
        shade_box(x1, top, x1 + COLUMN_WIDTH, h, GREY, GREY, GREY, FRAME_PITCH, panel.data());
    }

    // One text added glyph by glyph at the pen; a glyph that would cross the
    // panel's right edge (a title too long for the tables) is left out.
    void draw_text_at(int32_t x, int32_t y, const Font& font, const char* text) {
        for (const char* c = text; *c; ++c) {
            // The cast keeps characters above 127 from becoming negative indices where char is
            // signed.
            const Image& glyph = font.glyphs[static_cast<uint8_t>(*c)];
            if (x + glyph.width() > FRAME_WIDTH) break;
            glyph.blit_add(x, y, FRAME_PITCH, panel.data());
            x += glyph.width();
        }
    }

    // The texts go to rows 5 and 20 even when the panel is lower than that. The buffer has room
    // for the full height, show_panel copies only the first h rows, and compose overwrites the
    // others before they are shown.
    void draw_song_texts() {
        for (int32_t k = 0; k < SONG_COUNT; ++k) {
            draw_text_at(COLUMN_WIDTH * k + 10, 5, *font_table[1], song_table[k].title);
            draw_text_at(COLUMN_WIDTH * k + 10, 20, *font_table[0], song_table[k].composer);
        }
    }

    void white_line() { fill_hline(0, 0, FRAME_WIDTH - 1, 255, 255, 255, FRAME_PITCH, panel.data()); }

    // A panel of height h: composed, highlighted from `top`, texts, line.
    void draw_panel(int32_t h, int32_t top, bool texts) {
        // compose must come first, since it replaces the rows; otherwise the shading and the added
        // text would pile up from frame to frame. The texts and the line follow the highlight so
        // that the grey is not mixed into them.
        compose(h);
        highlight(top, h);
        if (texts) draw_song_texts();
        white_line();
    }

    void show_panel(int32_t h) {
        std::memcpy(frame_buffer + static_cast<size_t>(FRAME_HEIGHT - h) * FRAME_WIDTH, panel.data(),
                    static_cast<size_t>(h) * FRAME_PITCH);
    }

    void restore_strip() {
        std::memcpy(frame_buffer + static_cast<size_t>(STRIP_TOP) * FRAME_WIDTH, saved.data(), STRIP_PIXELS * 2);
    }

    // The strip must be saved before the first panel is shown, or the panel would become its own
    // background. The picture is dimmed here once, not in each frame.
    void prepare() {
        decode_jpeg_picture_bgr(selector_picture, picture.data(), picture.size());
        begin_frame();
        std::memcpy(saved.data(), frame_buffer + static_cast<size_t>(STRIP_TOP) * FRAME_WIDTH, STRIP_PIXELS * 2);
        pack_bgr_row(picture.data(), dimmed.data(), STRIP_PIXELS);
        for (uint16_t& p : dimmed) p = half_pixel(p);
    }

    void choose() {
        for (;;) {
            read_keyboard();
            begin_frame();
            if (key_down[KEY_ESCAPE]) {
                // Back to the playing song, so that the last frame and the slide down highlight it
                // rather than the abandoned choice.
                selection = current_song;
                escaped = true;
                wait_for_release(KEY_ESCAPE);
            }
            if (key_down[KEY_RIGHT]) {
                ++selection;
                // Waiting for the release makes one press move one column.
                wait_for_release(KEY_RIGHT);
            }
            if (key_down[KEY_LEFT]) {
                --selection;
                wait_for_release(KEY_LEFT);
            }
            // The choice wraps round: left from column 0 gives -1 and so 2, right from column 2
            // gives 3 and so 0.
            if (selection < 0) selection = 2;
            if (selection > 2) selection = 0;
            draw_panel(STRIP_ROWS, 1, true);
            show_panel(STRIP_ROWS);
            present_frame();
            if (key_down[KEY_RETURN]) {
                wait_for_release(KEY_RETURN);
                return;
            }
            if (escaped) return;
        }
    }

    void run() {
        prepare();
        // Stops one row short of the full height, which choose draws first.
        for (int32_t h = 1; h < STRIP_ROWS; ++h) {
            draw_panel(h, 0, !sound_off);
            begin_frame();
            show_panel(h);
            present_frame();
        }
        choose();
        for (int32_t h = STRIP_ROWS; h >= 2; --h) {
            draw_panel(h, 0, true);
            begin_frame();
            // The panel is now one row lower than in the frame before, so the row it has left must
            // get its strip pixels back. On the way up the panel only grows and needs no such
            // step.
            restore_strip();
            show_panel(h);
            present_frame();
        }
        begin_frame();
        restore_strip();
        present_frame();
    }
};

}  // namespace

// The colour parts must be 0 to 255: the casts keep only the low byte, so 256 would turn into 0.
void shade_box_565(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                   uint16_t* buffer) {
    half_mix_box_565(x1, y1, x2, y2,
                     pack_rgb565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     buffer);
}

void shade_box_555(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
                   uint16_t* buffer) {
    half_mix_box_555(x1, y1, x2, y2,
                     pack_rgb555(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)), pitch,
                     buffer);
}

void shade_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch,
               uint16_t* buffer) {
    if (pixel_format == PIXEL_FORMAT_565)
        shade_box_565(x1, y1, x2, y2, r, g, b, pitch, buffer);
    else
        shade_box_555(x1, y1, x2, y2, r, g, b, pitch, buffer);
}

void run_song_selector() {
    int32_t chosen;
    {
        Selector s;
        s.run();
        chosen = s.escaped ? current_song : s.selection;
    }  // the buffers are freed before the song is switched
    // After Escape the choice equals current_song and switch_song returns at once. With sound off
    // the choice is dropped, while F1 to F3 still record theirs.
    if (!sound_off) switch_song(chosen);
}

// F4 leaves current_song as it is, so stopping or resuming the music redraws nothing.
void handle_song_keys_and_strip() {
    const int32_t song = current_song;
    handle_song_keys();
    if (current_song != song) draw_song_strip();
}

void draw_song_strip() {
    begin_frame();
    bottom_strip.blit(0, STRIP_TOP, frame_pitch, frame_buffer);
    // With a song number outside the table the strip is drawn without a title.
    if (current_song >= 0 && current_song < SONG_COUNT)
        song_title_image[current_song].blit(song_title_x[current_song], STRIP_TOP, frame_pitch, frame_buffer);
    present_frame_restoring();
}
