/*
 * Owns the shared pictures and the backdrop buffer. Loading here covers only the backdrop and song
 * titles; viewer_main loads the other four after the intro, and draw_scroll_bar needs two of
 * those.
 */
#include "viewer/shell/screen_furniture.h"

#include <cstdlib>

#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/screen_pictures.h"

uint16_t* backdrop_buffer = nullptr;
Image song_title_image[3];
Image top_banner;
Image bottom_strip;
Image scroll_bar_image;
Image scroll_dot_image;

void draw_scroll_bar(int32_t dot) {
    scroll_bar_image.blit_half_keyed(540, 415, frame_pitch, frame_buffer);
    scroll_dot_image.blit_half_keyed(dot, 416, frame_pitch, frame_buffer);
}

void load_screen_furniture() {
    backdrop_buffer = static_cast<uint16_t*>(std::malloc(FRAME_BYTES));
    for (int i = 0; i < 3; ++i) load_picture(song_title_image[i], song_title_pictures[i]);
    Image backdrop;
    load_picture(backdrop, backdrop_picture);
    // The slot allows at most 380 rows, so from row 100 the picture ends by row 480.
    backdrop.blit(0, 100, FRAME_PITCH, backdrop_buffer);
    backdrop.release();
    // FRAME_PITCH counts bytes, hence the byte pointer. Only 330 rows are dimmed, 100 to 429.
    uint8_t* rows = reinterpret_cast<uint8_t*>(backdrop_buffer) + 100 * FRAME_PITCH;
    halve_buffer(330, FRAME_PITCH, rows);
}

void release_screen_furniture() {
    std::free(backdrop_buffer);
    backdrop_buffer = nullptr;
    for (Image& i : song_title_image) i.release();
    top_banner.release();
    bottom_strip.release();
    scroll_bar_image.release();
    scroll_dot_image.release();
}
