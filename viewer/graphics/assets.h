// Loading named archive entries for the screens, with the checks the viewer
// needs to go on: an entry the archive lacks, or a picture that cannot be
// read or does not fit where its screen draws it, ends the viewer through
// fatal_error with a message that names the entry.
#pragma once
#include <cstddef>
#include <cstdint>
#include "viewer/graphics/archive.h"
#include "viewer/graphics/image.h"

// The viewer's loader of the archive directory: fills `archive_directory`,
// or ends the viewer with a message that names the archive.
void load_archive_directory(const char* path);

// The entry named `name`; ends the viewer with a message naming the entry
// when the archive lacks it.
const ArchiveEntry& require_archive_entry(const char* name);

// A picture a screen loads from the archive: the entry, the kind of file and
// the sizes its screen can draw (a PCX slot's bounds are its one size).
enum PictureKind : int32_t { PICTURE_JPEG, PICTURE_PCX };
struct PictureSlot {
    const char* name;
    PictureKind kind;
    int32_t min_width, max_width, min_height, max_height;
};

// Loads the slot's picture with the checked loader of its kind.
void load_picture(Image& image, const PictureSlot& slot);
// decode_jpeg_entry_bgr for a JPEG slot of one width (max_width); `name`
// overrides the slot's entry (the contents list's picture rows share a slot).
void decode_jpeg_picture_bgr(const PictureSlot& slot, uint8_t* buffer, size_t capacity, const char* name = nullptr);

// Loads the JPEG entry with the loader of the current pixel_format and checks
// its size: width in [min_w, max_w], height in [min_h, max_h].
void load_jpeg_entry_checked(Image& image, const char* name, int32_t min_w, int32_t max_w, int32_t min_h,
                             int32_t max_h);
// Loads the PCX entry, which must be a 256-colour PCX of width x height,
// with the current loader.
void load_pcx_entry(Image& image, const char* name, int32_t width, int32_t height);
// Decodes the JPEG entry into `buffer` as blue, green, red bytes; ends the
// viewer unless the picture is `width` wide and min_height to max_height high.
void decode_jpeg_entry_bgr(const char* name, int32_t width, int32_t min_height, int32_t max_height, uint8_t* buffer,
                           size_t capacity);

// The PCX entry named `name`, checked before anything decodes it; ends the
// viewer when the archive lacks it ("Missing in archive: NAME"), when it is
// too short to hold a header and a palette ("Can't read picture NAME"), when
// it is not 8 bits in one plane with a 256-colour palette ("Picture NAME is
// not a 256-colour PCX") or when its window is not width x height ("Picture
// NAME has the wrong size").
const ArchiveEntry& require_pcx_entry(const char* name, int32_t width, int32_t height);
