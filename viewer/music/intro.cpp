/*
 * Shows one picture faded in, held still and faded out, 157 frames in all. run_intro decodes the
 * indexed PCX picture and doubles it once into 16-bit pixels of the layout in force; after that a
 * fade frame is a table lookup on those pixels and a hold frame a plain copy. The doubled picture
 * is not changed between frames, so each fade level is taken from the full colours and rounding
 * does not build up.
 */
#include "viewer/music/intro.h"

#include <cstring>
#include <vector>

#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/display.h"
#include "viewer/shell/screen_pictures.h"

namespace {

constexpr int32_t SOURCE_WIDTH = intro_picture.max_width;
constexpr int32_t SOURCE_HEIGHT = intro_picture.max_height;
constexpr size_t SOURCE_PIXELS = static_cast<size_t>(SOURCE_WIDTH) * SOURCE_HEIGHT;
constexpr int32_t PICTURE_TOP = 40;
constexpr size_t FRAME_PIXELS = static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT;
constexpr int FADE_STEPS = 64;  // two frames a level
constexpr int HOLD_FRAMES = 32;

// pack and half must belong to the same pixel layout. Source row 0 fills picture rows 40 and 41,
// row 199 fills 438 and 439; the rows outside keep what the caller put there.
template <uint16_t (*pack)(uint8_t, uint8_t, uint8_t), uint16_t (*half)(uint16_t)>
void double_picture(const uint8_t* indices, const uint8_t* palette, uint16_t* picture) {
    for (int32_t y = 0; y < SOURCE_HEIGHT; ++y) {
        uint16_t* top = picture + static_cast<size_t>(PICTURE_TOP + 2 * y) * FRAME_WIDTH;
        uint16_t* bottom = top + FRAME_WIDTH;
        const uint8_t* row = indices + static_cast<size_t>(y) * SOURCE_WIDTH;
        for (int32_t x = 0; x < SOURCE_WIDTH; ++x) {
            // An entry is three bytes, so index 255 reads bytes 765 to 767, the last of
            // run_intro's 768-byte palette.
            const uint8_t* rgb = palette + 3 * static_cast<size_t>(row[x]);
            uint16_t c = pack(rgb[0], rgb[1], rgb[2]);
            top[2 * x] = c;
            top[2 * x + 1] = c;
            bottom[2 * x] = c;
            bottom[2 * x + 1] = half(c);
        }
    }
}

void show_faded(const uint16_t* table, int32_t level, const uint16_t* picture) {
    begin_frame();
    fade_intro_frame(table, level, picture, frame_buffer);
    present_frame();
}

}  // namespace

void double_intro_picture_565(const uint8_t* indices, const uint8_t* palette, uint16_t* picture) {
    double_picture<pack_rgb565, half_pixel_565>(indices, palette, picture);
}

void double_intro_picture_555(const uint8_t* indices, const uint8_t* palette, uint16_t* picture) {
    double_picture<pack_rgb555, half_pixel_555>(indices, palette, picture);
}

// The 16-bit pixel is itself the index into the level's block of entries, so the picture must be
// in the layout the table was built for.
void fade_intro_frame(const uint16_t* table, int32_t level, const uint16_t* picture, uint16_t* frame) {
    const uint16_t* entries = table + static_cast<size_t>(level) * FADE_ENTRIES;
    for (size_t i = 0; i < FRAME_PIXELS; ++i) frame[i] = entries[picture[i]];
}

void run_intro(const char* name) {
    std::vector<uint16_t> table(FADE_LEVELS * FADE_ENTRIES);
    std::vector<uint16_t> picture(FRAME_PIXELS);
    build_fade_table(table.data());

    {
        const ArchiveEntry& entry = require_pcx_entry(name, SOURCE_WIDTH, SOURCE_HEIGHT);
        std::vector<uint8_t> indices(SOURCE_PIXELS);
        uint8_t palette[768];
        decode_pcx_entry(archive_path, SOURCE_WIDTH, SOURCE_HEIGHT, entry.offset, entry.size, indices.data(),
                         indices.size());
        read_pcx_palette(archive_path, entry.offset, entry.size, palette);
        clear_buffer(FRAME_HEIGHT, FRAME_PITCH, picture.data());
        if (pixel_format == PIXEL_FORMAT_565)
            double_intro_picture_565(indices.data(), palette, picture.data());
        else
            double_intro_picture_555(indices.data(), palette, picture.data());
    }  // the indices are freed before the first frame

    // n runs from 63 to 3, so the levels fall from 31 to 1. Level 1 gets a single frame and level
    // 0 none, because the hold goes on with the picture itself.
    for (int n = FADE_STEPS - 1; n >= 3; --n) show_faded(table.data(), n >> 1, picture.data());
    for (int i = 0; i < HOLD_FRAMES; ++i) {
        begin_frame();
        std::memcpy(frame_buffer, picture.data(), FRAME_BYTES);
        present_frame();
    }
    // Upwards, levels 0 to 31 get two frames each.
    for (int n = 0; n < FADE_STEPS; ++n) show_faded(table.data(), n >> 1, picture.data());
}
