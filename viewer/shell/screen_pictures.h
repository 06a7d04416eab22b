// Every picture the screens load from the archive, with the kind and the
// sizes the screen that draws it needs; each screen takes its sizes from its
// slot here. The viewer's loaders check each picture against its slot before
// decoding it; the issue maker's lint goes through the same slots without
// holding any screen.
#pragma once
#include <vector>

#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"

// The columns of the bottom strip the song title pictures are drawn at.
inline constexpr int32_t song_title_x[3] = {22, 77, 131};

inline constexpr PictureSlot intro_picture = {"knark.pcx", PICTURE_PCX, 320, 320, 200, 200};
inline constexpr PictureSlot font_sheet_picture = {"font3.pcx", PICTURE_PCX, 320, 320, 240, 240};
inline constexpr PictureSlot song_title_pictures[3] = {
    {"sng1.jpg", PICTURE_JPEG, 1, FRAME_WIDTH - song_title_x[0], 1, 50},
    {"sng2.jpg", PICTURE_JPEG, 1, FRAME_WIDTH - song_title_x[1], 1, 50},
    {"sng3.jpg", PICTURE_JPEG, 1, FRAME_WIDTH - song_title_x[2], 1, 50},
};
inline constexpr PictureSlot backdrop_picture = {"bak5.jpg", PICTURE_JPEG, 640, 640, 330, 380};
inline constexpr PictureSlot top_banner_picture = {"topa.jpg", PICTURE_JPEG, 1, 640, 1, 100};
inline constexpr PictureSlot bottom_strip_picture = {"bunn6.jpg", PICTURE_JPEG, 1, 640, 1, 50};
inline constexpr PictureSlot scroll_bar_picture = {"scroll.pcx", PICTURE_PCX, 80, 80, 5, 5};
inline constexpr PictureSlot scroll_dot_picture = {"dot.pcx", PICTURE_PCX, 4, 4, 3, 3};
inline constexpr PictureSlot quiz_picture = {"quit.jpg", PICTURE_JPEG, 280, 280, 80, 80};
inline constexpr PictureSlot selector_picture = {"music.jpg", PICTURE_JPEG, FRAME_WIDTH, FRAME_WIDTH, 50, 50};
// The contents list's picture rows: each row's own JPEG (contents_table) at
// this size; the slot names no entry.
inline constexpr PictureSlot contents_row_picture = {nullptr, PICTURE_JPEG, 640, 640, 60, 480};

// Every slot, in the order the viewer first loads them, with one slot for
// each picture row of the contents, named after its entry.
std::vector<PictureSlot> screen_picture_slots();
