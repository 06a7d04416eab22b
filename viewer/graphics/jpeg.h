// JPEG pictures read straight out of the archive through libjpeg: the size,
// and the picture as blue, green, red bytes. Errors never end the program;
// they print the library's message on standard error and return. A picture
// that would need more than 64 MB of whole-image buffers, or has more than
// 64 scans, is refused like a damaged one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Stores the picture's size; leaves 0 x 0 when it cannot be read. Prints
// "can't open PATH" when the file cannot be opened.
void read_jpeg_size(const char* path, int32_t offset, uint32_t* width, uint32_t* height);

// Decodes the picture into `buffer` (capacity bytes), rows from the top, three
// bytes a pixel: blue, green, red. Greyscale pictures are decoded as RGB.
// Never writes beyond `capacity`; rows that do not fit are dropped. Returns
// true when the whole picture was decoded.
bool decode_jpeg_bgr(const char* path, int32_t offset, uint8_t* buffer, size_t capacity);

// Decodes the picture one row at a time from the top and hands each row to
// sink(context, y, samples, width): width pixels of red, green, blue bytes,
// valid during the call. A sink that returns false stops the decoding.
// Returns true when every row was delivered.
using JpegRowSink = bool (*)(void* context, uint32_t y, const uint8_t* rgb, uint32_t width);
bool decode_jpeg_rows(const char* path, int32_t offset, JpegRowSink sink, void* context);

// What the library said while reading pictures, for the issue maker's
// checks. While `jpeg_diagnostics` points at one, the readers put the
// library's messages there instead of on standard error: the error that
// stopped a reading, and every warning about data it read past (a picture
// cut short, a corrupt segment), which otherwise leave no trace but one line.
struct JpegDiagnostics {
    std::string error;
    std::vector<std::string> warnings;
};
extern JpegDiagnostics* jpeg_diagnostics;
