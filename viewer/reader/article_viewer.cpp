/*
 * Shows one article as a window moving over a long strip of pages. view_article has layout_article
 * draw the whole text into page_strip once, then loops over the keys, and draw_article_frame
 * builds each screen from the strip, the backdrop and the article's pictures. The strip and the
 * pictures must last until the final frame and are released when the loop ends. first_page is the
 * left page of the view and last_page the index of the last page, so first_page stops at last_page
 * - 1.
 */
#include "viewer/reader/article_viewer.h"

#include <cstdlib>

#include "common/settings.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/music/song_selector.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"
#include "viewer/shell/display.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/screen_furniture.h"

// Owned here; null while no article is open.
uint16_t* page_strip = nullptr;

namespace {

constexpr int32_t VIEW_TOP = 100;
constexpr int32_t DOT_LEFT = 542;
constexpr double DOT_TRAVEL = 72.0;
constexpr int32_t SLIDE_STEP = 8;
constexpr int32_t SLIDE_FRAMES = 40;
constexpr size_t STRIP_SLACK = 4096;

// 40 frames moving the view one page towards `target`, 8 columns a frame,
// with the dot gliding between its two resting places. The start and the
// step are kept as floats; d x step + start is not rounded again before it
// is truncated.
void slide(int32_t first_page, int32_t target, int32_t last_page) {
    // The callers slide only when another page exists, so last_page is at least 2 and the divisor
    // is not zero.
    const int32_t direction = target > first_page ? 1 : -1;
    const float from = static_cast<float>(static_cast<double>(first_page) / (last_page - 1) * DOT_TRAVEL);
    // 0.003125 is 1/320, the inverse of 40 frames of 8 columns. From page 1 to 2 with last_page 5
    // the dot goes from 18 to 36: at d = 80 it has 18 + 4.5, cut to 22, and is drawn at 564.
    const float step =
        static_cast<float>((static_cast<double>(target) / (last_page - 1) * DOT_TRAVEL - from) * 0.003125);
    // The last step is d = 312; the frame view_article draws next lands on the page itself.
    for (int32_t i = 0; i < SLIDE_FRAMES; ++i) {
        const int32_t d = i * SLIDE_STEP;
        const int32_t dot = DOT_LEFT + static_cast<int32_t>(d * static_cast<double>(step) + from);
        draw_article_frame(PAGE_WIDTH * first_page + direction * d, dot);
    }
}

}  // namespace

// With last_page 5, page 1 gives 542 + 18 = 560. The value goes through float before it is cut, as
// in slide, so a slide starts exactly at the resting place.
int32_t resting_dot(int32_t first_page, int32_t last_page) {
    if (last_page <= 1) return -1;
    return DOT_LEFT +
           static_cast<int32_t>(static_cast<float>(static_cast<double>(first_page) / (last_page - 1) * DOT_TRAVEL));
}

void draw_article_frame(int32_t view_x, int32_t dot) {
    begin_frame();
    uint16_t* view = frame_buffer + VIEW_TOP * (frame_pitch / 2);
    const uint16_t* backdrop = backdrop_buffer + VIEW_TOP * FRAME_WIDTH;
    const uint32_t row_bytes = static_cast<uint32_t>(frame_pitch);
    // The MMX setting is tested first, so with it set the backdrop is added whatever the
    // background setting says.
    if (settings.mmx)
        add_page_window_mmx(VIEW_ROWS, view_x, row_bytes, PAGE_STRIP_PITCH, page_strip, backdrop, view);
    else if (settings.background)
        add_page_window(VIEW_ROWS, view_x, row_bytes, PAGE_STRIP_PITCH, page_strip, backdrop, view);
    else
        copy_page_window(VIEW_ROWS, view_x, row_bytes, PAGE_STRIP_PITCH, page_strip, view);
    draw_article_images(view_x, frame_pitch, view);
    if (dot >= 0) draw_scroll_bar(dot);
    present_frame_restoring();
}

// Clearing the pointer makes a second call harmless, as when the exit step runs after the article
// was closed.
void free_page_strip() {
    std::free(page_strip);
    page_strip = nullptr;
}

void view_article(int row) {
    // A fatal error while the article is open frees the strip on the way out.
    add_exit_step(free_page_strip, ExitStepTime::after_message);
    page_strip = static_cast<uint16_t*>(std::malloc(PAGE_STRIP_BYTES + STRIP_SLACK));
    if (page_strip == nullptr) fatal_error("Not enough memory for the article\n");
    // All 350 rows, so that no byte of the strip is ever undefined.
    clear_buffer(PAGE_STRIP_ROWS, PAGE_STRIP_PITCH, page_strip);
    const int32_t last_page = layout_article(contents_table[row].file, PAGE_STRIP_PITCH, page_strip);
    // Halved once, after the text is drawn, to leave room for adding the dimmed backdrop; a second
    // pass would darken the text again.
    halve_buffer(VIEW_ROWS, PAGE_STRIP_PITCH, page_strip);
    draw_song_strip();

    int32_t first_page = 0;
    for (;;) {
        read_keyboard();
        handle_song_keys_and_strip();
        if (key_down[KEY_M]) {
            run_song_selector();
            // The selector has put back the strip with the old title.
            draw_song_strip();
        }
        // With the right shift key the view jumps, one page a press.
        if (key_down[KEY_LEFT] && key_down[KEY_RSHIFT]) {
            wait_for_release(KEY_LEFT);
            if (first_page > 0) --first_page;
        }
        if (key_down[KEY_RIGHT] && key_down[KEY_RSHIFT]) {
            wait_for_release(KEY_RIGHT);
            if (first_page < last_page - 1) ++first_page;
        }
        // A slide does not wait for the release, so a held arrow runs on page after page.
        if (key_down[KEY_LEFT] && !key_down[KEY_RSHIFT] && first_page > 0) {
            slide(first_page, first_page - 1, last_page);
            --first_page;
        }
        if (key_down[KEY_RIGHT] && !key_down[KEY_RSHIFT] && first_page < last_page - 1) {
            slide(first_page, first_page + 1, last_page);
            ++first_page;
        }
        draw_article_frame(PAGE_WIDTH * first_page, resting_dot(first_page, last_page));
        if (key_down[KEY_ESCAPE]) {
            wait_for_release(KEY_ESCAPE);
            break;
        }
    }
    // Only after the last frame, since draw_article_frame draws these pictures.
    release_article_images();
    free_page_strip();
}
