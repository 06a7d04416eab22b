// The two 16-bit pixel layouts, the frame buffer, and the operations on whole
// buffer regions: clear, copy, halve, the 50/50 sums of two pre-halved
// layers, the article page window, one-colour lines and the fade tables.
#pragma once
#include <cstddef>
#include <cstdint>

enum PixelFormat : int32_t {
    PIXEL_FORMAT_UNDECIDED = -1,
    PIXEL_FORMAT_565 = 1,
    PIXEL_FORMAT_555 = 2,
};

// 1 for 5-6-5, 2 for 5-5-5, -1 while the display is deciding. Starts at 1.
extern int32_t pixel_format;

// The 640 x 480 frame in memory, allocated by the display device.
constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;
constexpr int FRAME_PITCH = 1280;
constexpr size_t FRAME_BYTES = 614400;
extern uint16_t* frame_buffer;
extern int32_t frame_pitch;

inline uint16_t pack_rgb565(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
inline uint16_t pack_rgb555(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
// Packs for the layout in force (5-6-5 when pixel_format is 1, else 5-5-5).
inline uint16_t pack_rgb(uint8_t r, uint8_t g, uint8_t b) {
    return pixel_format == PIXEL_FORMAT_565 ? pack_rgb565(r, g, b) : pack_rgb555(r, g, b);
}

// Converts `count` pixels of three 8-bit samples each with pack_rgb565 or
// pack_rgb555: red, green, blue (rgb) or blue, green, red (bgr, the order
// decode_jpeg_bgr writes). The samples and `out` do not overlap.
void pack_rgb_row_565(const uint8_t* rgb, uint16_t* out, size_t count);
void pack_rgb_row_555(const uint8_t* rgb, uint16_t* out, size_t count);
void pack_bgr_row_565(const uint8_t* bgr, uint16_t* out, size_t count);
void pack_bgr_row_555(const uint8_t* bgr, uint16_t* out, size_t count);
// pack_bgr_row_565 or _555 for the layout in force.
void pack_bgr_row(const uint8_t* bgr, uint16_t* out, size_t count);

// Half a pixel: each channel shifted down one bit, nothing carried into the
// next channel. Two halves add up to a 50/50 mix.
inline uint16_t half_pixel_565(uint16_t p) { return static_cast<uint16_t>((p >> 1) & 0x7BEF); }
inline uint16_t half_pixel_555(uint16_t p) { return static_cast<uint16_t>((p >> 1) & 0x3DEF); }
inline uint16_t half_pixel(uint16_t p) {
    return pixel_format == PIXEL_FORMAT_565 ? half_pixel_565(p) : half_pixel_555(p);
}

// Mixes the box x1 <= x < x2, y1 <= y < y2 50/50 with `colour` (packed in the
// same layout): each pixel becomes its half plus the colour's half.
void half_mix_box_565(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch, uint16_t* buffer);
void half_mix_box_555(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch, uint16_t* buffer);
void half_mix_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, int32_t pitch, uint16_t* buffer);

// Region operations: rows x row_bytes bytes, processed as 32-bit words (or
// 8-byte units for the _mmx sums), lowest address first.
void halve_buffer_565(uint32_t rows, uint32_t row_bytes, void* buffer);
void halve_buffer_555(uint32_t rows, uint32_t row_bytes, void* buffer);
// halve_buffer_565 or _555 for the layout in force.
void halve_buffer(uint32_t rows, uint32_t row_bytes, void* buffer);
void clear_buffer(uint32_t rows, uint32_t row_bytes, void* buffer);
void copy_buffer(uint32_t rows, uint32_t row_bytes, const void* source, void* destination);
void add_buffers(uint32_t rows, uint32_t row_bytes, const void* a, const void* b, void* destination);
void add_buffers_mmx(uint32_t rows, uint32_t row_bytes, const void* a, const void* b, void* destination);

// Page-window operations: `rows` rows of row_bytes bytes taken x pixels into
// each source row (rows source_pitch bytes apart); destination and backdrop
// advance by row_bytes a row.
void copy_page_window(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                      void* destination);
void add_page_window(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                     const void* backdrop, void* destination);
void add_page_window_mmx(uint32_t rows, int32_t x, uint32_t row_bytes, uint32_t source_pitch, const void* source,
                         const void* backdrop, void* destination);

// One-colour lines, always packed with pack_rgb565; no clipping.
void fill_hline(int32_t y, int32_t x1, int32_t x2, int32_t r, int32_t g, int32_t b, int32_t pitch, void* buffer);
void fill_vline(int32_t x, int32_t y1, int32_t y2, int32_t r, int32_t g, int32_t b, int32_t pitch, void* buffer);

// 32 levels x 65,536 entries; level 0 nearly full brightness, 31 black.
constexpr size_t FADE_LEVELS = 32;
constexpr size_t FADE_ENTRIES = 65536;
constexpr size_t FADE_TABLE_BYTES = FADE_LEVELS * FADE_ENTRIES * 2;
void build_fade_table_565(uint16_t* table);
void build_fade_table_555(uint16_t* table);
// build_fade_table_565 or _555 for the layout in force.
void build_fade_table(uint16_t* table);
