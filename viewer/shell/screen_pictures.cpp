/*
 * Gathers the fixed picture slots and one slot for each picture row of the contents into a single
 * list.
 */
#include "viewer/shell/screen_pictures.h"

#include "viewer/shell/issue_content.h"

std::vector<PictureSlot> screen_picture_slots() {
    std::vector<PictureSlot> slots = {font_sheet_picture,     song_title_pictures[0], song_title_pictures[1],
                                      song_title_pictures[2], backdrop_picture,       intro_picture,
                                      top_banner_picture,     bottom_strip_picture,   scroll_bar_picture,
                                      scroll_dot_picture,     quiz_picture,           selector_picture};
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_PICTURE) continue;
        // The shared slot supplies kind and sizes; only the copy gets a name, which points at the
        // table's own string.
        PictureSlot slot = contents_row_picture;
        slot.name = row.file;
        slots.push_back(slot);
    }
    return slots;
}
