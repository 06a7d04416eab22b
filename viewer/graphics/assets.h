// Loading named archive entries for the screens, with the checks the viewer
// needs to go on: an entry the archive lacks, or a picture that cannot be
// read or does not fit where its screen draws it, ends the viewer through
// fatal_error with a message that names the entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include "viewer/graphics/archive.h"
#include "viewer/graphics/image.h"

// Loads the JPEG entry with the loader of the current pixel_format.
void load_jpeg_entry(Image& image, const char* name);
// The same, then checks the size: width in [min_w, max_w], height in [min_h, max_h].
void load_jpeg_entry_checked(Image& image, const char* name, int32_t min_w, int32_t max_w, int32_t min_h,
                             int32_t max_h);
// Loads the PCX entry, declared width x height, with the current loader.
void load_pcx_entry(Image& image, const char* name, int32_t width, int32_t height);
// Decodes the JPEG entry into `buffer` as blue, green, red bytes; ends the
// viewer unless the picture is `width` wide and min_height to max_height high.
void decode_jpeg_entry_bgr(const char* name, int32_t width, int32_t min_height, int32_t max_height, uint8_t* buffer,
                           size_t capacity);

// The PCX entry named `name`; ends the viewer when the archive lacks it or
// when it is too short to hold a header and a palette.
const ArchiveEntry& require_pcx_entry(const char* name);
