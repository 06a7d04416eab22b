// Every picture the screens load from the archive, each slot defined beside
// the screen that draws it, with the kind and the sizes that screen needs.
// The viewer's loaders check each picture against its slot before decoding
// it; the issue maker's lint goes through the same slots.
#pragma once
#include <vector>

#include "viewer/graphics/assets.h"

extern const PictureSlot intro_picture;            // music/intro.cpp
extern const PictureSlot font_sheet_picture;       // graphics/fonts.cpp
extern const PictureSlot song_title_pictures[3];   // shell/screen_furniture.cpp, and:
extern const PictureSlot backdrop_picture;
extern const PictureSlot top_banner_picture;
extern const PictureSlot bottom_strip_picture;
extern const PictureSlot scroll_bar_picture;
extern const PictureSlot scroll_dot_picture;
extern const PictureSlot quiz_picture;             // shell/quit_quiz.cpp
extern const PictureSlot selector_picture;         // music/song_selector.cpp
// The contents list's picture rows: each row's own JPEG (contents_table) at
// this size; the slot names no entry.
extern const PictureSlot contents_row_picture;     // shell/contents_menu.cpp

// Every slot, in the order the viewer first loads them, with one slot for
// each picture row of the contents, named after its entry.
std::vector<PictureSlot> screen_picture_slots();
