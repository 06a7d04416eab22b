// PCX entries: the decoder over bytes and over the archive file, the palette
// reader, the pixel loaders, the Image loaders and the checked loader of the
// screens, and the font cutter over a fuzzed sheet.
//
// Input: width (2 bytes), height (2 bytes), a choice byte, then the entry.
// Width and height are bounded to keep each run quick; the choice picks the
// destination's capacity (with the usual slack, none, or a few bytes), the
// junk in front of the entry in the file, and whether the stated size runs
// past the file's end.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/archive_builder.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"

namespace {

constexpr size_t PREFIX = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < PREFIX) return 0;
    const int32_t width = 1 + ((data[0] | data[1] << 8) % 400);
    const int32_t height = 1 + ((data[2] | data[3] << 8) % 300);
    const uint8_t choice = data[4];
    const uint8_t* entry = data + PREFIX;
    const size_t entry_size = size - PREFIX;
    const size_t pixels = static_cast<size_t>(width) * height;

    size_t capacity = pixels + 4096;
    if ((choice & 3) == 1) capacity = pixels;
    if ((choice & 3) == 2) capacity = 1 + choice % 61;
    std::vector<uint8_t> from_bytes(capacity, 0xAA);
    const size_t decoded = decode_pcx_bytes(entry, entry_size, width, height, from_bytes.data(), capacity);
    FUZZ_CHECK(decoded <= capacity);

    // The same entry inside a file, behind some junk; the stated size may
    // claim more than the file holds.
    const size_t junk = (choice >> 2) & 7;
    qrxtest::Bytes file(junk, 0x5A);
    file.insert(file.end(), entry, entry + entry_size);
    const std::string path = fuzz_write("entry.pcx", file);
    const int32_t stated = static_cast<int32_t>(entry_size) + ((choice & 0x20) ? 1000 : 0);
    std::vector<uint8_t> from_file(capacity, 0xAA);
    const size_t decoded_file =
        decode_pcx_entry(path.c_str(), width, height, static_cast<int32_t>(junk), stated, from_file.data(), capacity);
    FUZZ_CHECK(decoded_file == decoded && from_file == from_bytes);

    uint8_t palette[768];
    const bool has_palette = read_pcx_palette(path.c_str(), static_cast<int32_t>(junk), stated, palette);
    if (stated == static_cast<int32_t>(entry_size)) {
        FUZZ_CHECK(has_palette == (entry_size >= 768));
        if (has_palette) FUZZ_CHECK(std::memcmp(palette, entry + entry_size - 768, 768) == 0);
    }

    std::vector<uint16_t> sheet(pixels);
    load_pcx_pixels_565(path.c_str(), width, height, static_cast<int32_t>(junk), stated, sheet.data());
    load_pcx_pixels_555(path.c_str(), width, height, static_cast<int32_t>(junk), stated, sheet.data());

    Image image;
    if (choice & 0x40)
        image.load_pcx_565(path.c_str(), static_cast<int32_t>(junk), stated, width, height);
    else
        image.load_pcx_555(path.c_str(), static_cast<int32_t>(junk), stated, width, height);
    if (!image.empty()) FUZZ_CHECK(image.width() == width && image.height() == height);

    // The screens' checked loader and the font cutter, over an archive that
    // holds the entry under both names.
    const qrxtest::Bytes bytes(entry, entry + entry_size);
    static std::string archive;
    archive = fuzz_write("quorlix6.qrx", qrxtest::make_archive({{"x.pcx", bytes}, {"font3.pcx", bytes}}));
    archive_path = archive.c_str();
    pixel_format = (choice & 0x80) ? PIXEL_FORMAT_565 : PIXEL_FORMAT_555;
    fuzz_guarded([&] {
        load_archive_directory(archive_path);
        Image checked;
        load_pcx_entry(checked, "x.pcx", width, height);
        FUZZ_CHECK(checked.width() == width && checked.height() == height);
        if (choice & 0x10) {
            cut_fonts();
            fill_font_table();
        }
    });
    return 0;
}
