// 256-colour PCX entries: the 128-byte header is skipped, the run-length data
// decodes to one palette index per pixel, the palette is the entry's last
// 768 bytes. The caller states the picture's width and height.
#pragma once
#include <cstddef>
#include <cstdint>

// What keeps an entry from being a picture of a slot's size: the header
// must be a PCX one (manufacturer 10) of 8 bits in one plane, a 256-colour
// palette must end the entry (its marker byte 12 in front of the last 768
// bytes), and the header's window (Xmax - Xmin + 1 by Ymax - Ymin + 1) must
// be the slot's width and height. The format is checked before the size.
enum class PcxFault { none, not_256_colour, wrong_size };

// The header's facts the check looks at.
struct PcxFormat {
    uint8_t manufacturer = 0;
    uint8_t bits = 0;
    uint8_t planes = 0;
    uint8_t palette_marker = 0;
    int32_t width = 0;  // of the header's window; 0 when it is empty
    int32_t height = 0;
};

// Reads the format from the entry's first 128 bytes and the byte in front of
// its last 768; an entry too short for both gives an all-zero format.
PcxFormat pcx_format_of(const uint8_t* entry, size_t size);
PcxFormat read_pcx_format(const char* path, int32_t offset, int32_t size);
PcxFault check_pcx_format(const PcxFormat& format, int32_t width, int32_t height);

// Decodes `height` rows of `width` indices into `indices`, which has room for
// `capacity` bytes. Runs that cross a row end are written whole (the output
// runs ahead of row x width). Never reads beyond the entry's `size` bytes
// (data that ends early leaves the rest at index 0) and never writes beyond
// `capacity`. Returns the number of bytes the data decoded to (at most
// `capacity`; fewer than width x height when the data ends early).
size_t decode_pcx_entry(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size, uint8_t* indices,
                        size_t capacity);
// The same decoder over bytes already in memory (the whole entry).
size_t decode_pcx_bytes(const uint8_t* entry, size_t size, int32_t width, int32_t height, uint8_t* indices,
                        size_t capacity);

// Reads the entry's last 768 bytes (offset + size - 768). Returns false when
// the entry is shorter than a palette or cannot be read; the palette is then
// zero-filled.
bool read_pcx_palette(const char* path, int32_t offset, int32_t size, uint8_t* palette);
// Shifts each of the 768 bytes right by 2.
void reduce_palette(uint8_t* palette);

// Decodes the entry straight to width x height pixels of the layout.
void load_pcx_pixels_565(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size,
                         uint16_t* pixels);
void load_pcx_pixels_555(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size,
                         uint16_t* pixels);
// load_pcx_pixels_565 or _555 for the layout in force.
void load_pcx_pixels(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size, uint16_t* out);
