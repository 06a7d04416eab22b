// Writing pictures as 8-bit RGB PNG files, and widening the viewer's 16-bit
// pixels back to 8 bits a channel for that. Used by `qrx export` and
// `qrx render`, and by the viewer's screenshot (F12).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The two 16-bit layouts the viewer's loaders produce.
enum class PixelLayout { rgb565, rgb555 };

// Widens one pixel to 8-bit red, green and blue by bit replication:
// (v << 3) | (v >> 2) for a 5-bit channel, (v << 2) | (v >> 4) for 6 bits.
void widen_pixel(uint16_t pixel, PixelLayout layout, uint8_t rgb[3]);

// Writes width x height pixels, rows from the top, three bytes a pixel (red,
// green, blue), as an 8-bit RGB PNG at `path`. The file carries no time stamp,
// so the same pixels always give the same bytes. Writes to a temporary file
// beside `path` and renames it; on failure returns false with a message in
// `error` and leaves nothing at `path`.
bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string& error);

// The same for 16-bit pixels of the given layout; `pitch` is the distance
// between rows in pixels (width for a packed picture, 640 for the frame).
bool write_png_16(const std::string& path, int width, int height, const uint16_t* pixels, size_t pitch,
                  PixelLayout layout, std::string& error);
