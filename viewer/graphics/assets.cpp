/*
 * Turns entry names into checked pictures, ending the viewer when a check fails. Each loader finds
 * its entry through require_archive_entry, tests the stated format or size, and only then decodes.
 * load_archive_directory must run first, since the lookups use the shared directory. The picture
 * data is read from archive_path, so the directory has to come from that same file.
 */
#include "viewer/graphics/assets.h"

#include <cstring>
#include <string>

#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/advice.h"
#include "viewer/shell/fatal.h"

namespace {

// 896 bytes: a 128-byte header and 256 palette colours of three bytes each.
constexpr int32_t PCX_HEADER_AND_PALETTE = 128 + 768;

[[noreturn]] void cannot_read(const char* name) {
    std::string message = std::string("Can't read picture ") + name;
    fatal_error(message.c_str());
}

[[noreturn]] void wrong_size(const char* name) {
    std::string message = std::string("Picture ") + name + " has the wrong size";
    fatal_error(message.c_str());
}

[[noreturn]] void not_256_colour(const char* name) {
    std::string message = std::string("Picture ") + name + " is not a 256-colour PCX";
    fatal_error(message.c_str());
}

// Takes 64-bit values so that unsigned picture sizes and signed bounds compare without a change of
// sign.
bool within(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

// The JPEG entry's size, which must be readable and inside the bounds.
void check_jpeg_size(const ArchiveEntry& entry, const char* name, int32_t min_w, int32_t max_w, int32_t min_h,
                     int32_t max_h, uint32_t& width, uint32_t& height) {
    read_jpeg_size(archive_path, entry.offset, &width, &height);
    // Callers start both sizes at zero, so a read that sets nothing also ends here.
    if (width == 0 || height == 0) cannot_read(name);
    if (!within(width, min_w, max_w) || !within(height, min_h, max_h)) wrong_size(name);
}

void load_jpeg_at(Image& image, const ArchiveEntry& entry, const char* name) {
    image.load_jpeg(archive_path, entry.offset);
    if (image.empty()) cannot_read(name);
}

}  // namespace

void load_archive_directory(const char* path) {
    std::string error;
    if (read_archive_directory(path, archive_directory, error)) return;
    // An archive that is not there at all is most often a viewer started in
    // another folder than its issue's.
    const bool absent = error.compare(0, std::strlen(ARCHIVE_CANT_OPEN), ARCHIVE_CANT_OPEN) == 0;
    // The advice string is a temporary that lives until the end of this full expression, so its
    // c_str() stays valid during the call.
    fatal_error(error.c_str(), absent ? advice_no_archive(path).c_str() : nullptr);
}

// The reference points into archive_directory and holds its entry only until that directory is
// cleared or read again.
const ArchiveEntry& require_archive_entry(const char* name) {
    int index = find_archive_entry(name);
    if (index < 0) {
        std::string message = std::string("Missing in archive: ") + name;
        fatal_error(message.c_str());
    }
    return archive_directory.entries[index];
}

void load_jpeg_entry_checked(Image& image, const char* name, int32_t min_w, int32_t max_w, int32_t min_h,
                             int32_t max_h) {
    const ArchiveEntry& entry = require_archive_entry(name);
    uint32_t width = 0, height = 0;
    check_jpeg_size(entry, name, min_w, max_w, min_h, max_h, width, height);
    load_jpeg_at(image, entry, name);
    // load_jpeg reads the size from the file again, so the picture actually held is checked as
    // well.
    if (!within(image.width(), min_w, max_w) || !within(image.height(), min_h, max_h)) wrong_size(name);
}

const ArchiveEntry& require_pcx_entry(const char* name, int32_t width, int32_t height) {
    const ArchiveEntry& entry = require_archive_entry(name);
    // Comes first, so the format reader is never asked about an entry too short for both parts.
    if (entry.size < PCX_HEADER_AND_PALETTE) cannot_read(name);
    switch (check_pcx_format(read_pcx_format(archive_path, entry.offset, entry.size), width, height)) {
        case PcxFault::none: break;
        // not_256_colour and wrong_size do not return, which is why these cases need no break.
        case PcxFault::not_256_colour: not_256_colour(name);
        case PcxFault::wrong_size: wrong_size(name);
    }
    return entry;
}

void load_pcx_entry(Image& image, const char* name, int32_t width, int32_t height) {
    const ArchiveEntry& entry = require_pcx_entry(name, width, height);
    image.load_pcx(archive_path, entry.offset, entry.size, width, height);
    // Empty here means that the palette could not be read, the size was refused or memory ran out.
    if (image.empty()) cannot_read(name);
}

void decode_jpeg_entry_bgr(const char* name, int32_t width, int32_t min_height, int32_t max_height, uint8_t* buffer,
                           size_t capacity) {
    const ArchiveEntry& entry = require_archive_entry(name);
    uint32_t w = 0, h = 0;
    check_jpeg_size(entry, name, width, width, min_height, max_height, w, h);
    // Three bytes per pixel with no row padding: 320 x 240 needs 230400 bytes. The capacity test
    // must precede the memset, which would otherwise write past the buffer.
    const size_t bytes = static_cast<size_t>(w) * h * 3;
    if (bytes > capacity) wrong_size(name);
    // Rows a damaged picture does not deliver stay black.
    std::memset(buffer, 0, bytes);
    decode_jpeg_bgr(archive_path, entry.offset, buffer, capacity);
}

void load_picture(Image& image, const PictureSlot& slot) {
    // A PCX slot passes its maximum sizes as the exact size; its minimums are not consulted.
    if (slot.kind == PICTURE_PCX)
        load_pcx_entry(image, slot.name, slot.max_width, slot.max_height);
    else
        load_jpeg_entry_checked(image, slot.name, slot.min_width, slot.max_width, slot.min_height, slot.max_height);
}

void decode_jpeg_picture_bgr(const PictureSlot& slot, uint8_t* buffer, size_t capacity, const char* name) {
    decode_jpeg_entry_bgr(name ? name : slot.name, slot.max_width, slot.min_height, slot.max_height, buffer, capacity);
}
