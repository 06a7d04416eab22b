/*
 * Reads 256-colour PCX entries that lie inside a larger file and turns them into palette indices
 * or 16-bit pixels. File access goes through read_entry, which opens the path anew on each call,
 * so no handle or position is kept. The pixel loaders decode the indices, fetch the palette from
 * the entry's end, and pack one colour per index. The decoders do not run the format check
 * themselves: a caller that needs it uses read_pcx_format and check_pcx_format first.
 */
#include "viewer/graphics/pcx.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "viewer/graphics/pixels.h"

namespace {

constexpr size_t HEADER_BYTES = 128;
constexpr size_t PALETTE_BYTES = 768;

// Reads up to `size` bytes at `offset` of the file; fewer when the file ends
// early, none when it cannot be opened.
std::vector<uint8_t> read_entry(const char* path, int64_t offset, int64_t size) {
    std::vector<uint8_t> bytes;
    if (offset < 0 || size <= 0) return bytes;
    int fd = ::open(path, O_RDONLY);
    if (fd < 0) return bytes;
    bytes.resize(static_cast<size_t>(size));
    size_t filled = 0;
    // pread may deliver fewer bytes than asked for, so the loop goes on from `filled`; 0 (end of
    // file) or -1 (error) ends it and what has arrived is kept.
    while (filled < bytes.size()) {
        ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled, offset + static_cast<int64_t>(filled));
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    // Callers recognise a short read by the vector's size alone.
    bytes.resize(filled);
    return bytes;
}

template <uint16_t (*pack)(uint8_t, uint8_t, uint8_t)>
void load_pixels(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size, uint16_t* pixels) {
    size_t count = static_cast<size_t>(static_cast<uint16_t>(width)) * static_cast<uint16_t>(height);
    // The slack takes runs that overshoot their rows, by up to 62 bytes each; only the first
    // `count` indices become pixels.
    std::vector<uint8_t> indices(count + 4096);
    decode_pcx_entry(path, width, height, offset, size, indices.data(), indices.size());
    uint8_t palette[PALETTE_BYTES];
    // The result can go unchecked: a failed read zero-fills the palette, and every pixel then
    // packs to 0.
    read_pcx_palette(path, offset, size, palette);
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* c = palette + 3 * indices[k];
        pixels[k] = pack(c[0], c[1], c[2]);
    }
}

}  // namespace

PcxFormat pcx_format_of(const uint8_t* entry, size_t size) {
    PcxFormat format;
    // Below 897 bytes (128 + 1 + 768) the fixed offsets would leave the entry or overlap; the zero
    // format returned here fails check_pcx_format as not_256_colour.
    if (size < HEADER_BYTES + PALETTE_BYTES + 1) return format;
    // Low byte first: 0x7F, 0x02 gives 639, and with a minimum of 0 the inclusive window is 640
    // wide.
    auto u16 = [&](size_t at) { return static_cast<int32_t>(entry[at] | entry[at + 1] << 8); };
    format.manufacturer = entry[0];
    format.bits = entry[3];
    format.planes = entry[65];
    format.palette_marker = entry[size - PALETTE_BYTES - 1];
    const int32_t x_min = u16(4), y_min = u16(6), x_max = u16(8), y_max = u16(10);
    if (x_max >= x_min && y_max >= y_min) {
        format.width = x_max - x_min + 1;
        format.height = y_max - y_min + 1;
    }
    return format;
}

PcxFormat read_pcx_format(const char* path, int32_t offset, int32_t size) {
    if (size < static_cast<int32_t>(HEADER_BYTES + PALETTE_BYTES + 1)) return PcxFormat{};
    std::vector<uint8_t> header = read_entry(path, offset, HEADER_BYTES);
    // Summed in 64 bits so a large offset cannot overflow: offset 1000 and size 5000 put the
    // marker at 5231.
    std::vector<uint8_t> marker = read_entry(path, static_cast<int64_t>(offset) + size - PALETTE_BYTES - 1, 1);
    if (header.size() != HEADER_BYTES || marker.size() != 1) return PcxFormat{};
    // The two pieces stand for the whole entry: header, then marker, then palette.
    header.resize(HEADER_BYTES + 1 + PALETTE_BYTES, 0);
    header[HEADER_BYTES] = marker[0];
    return pcx_format_of(header.data(), header.size());
}

PcxFault check_pcx_format(const PcxFormat& format, int32_t width, int32_t height) {
    if (format.manufacturer != 0x0A || format.bits != 8 || format.planes != 1 || format.palette_marker != 0x0C)
        return PcxFault::not_256_colour;
    if (format.width != width || format.height != height) return PcxFault::wrong_size;
    return PcxFault::none;
}

size_t decode_pcx_bytes(const uint8_t* entry, size_t size, int32_t width, int32_t height, uint8_t* indices,
                        size_t capacity) {
    const uint32_t w = static_cast<uint16_t>(width);
    const uint32_t h = static_cast<uint16_t>(height);
    size_t in = HEADER_BYTES;
    size_t out = 0;
    // A run is written whole even when it reaches past its row's end; the
    // next row then counts its own width pixels from where the run stopped.
    for (uint32_t row = 0; row < h && in < size; ++row) {
        uint32_t row_count = 0;
        while (row_count < w && in < size) {
            uint8_t b = entry[in++];
            uint32_t n = 1;
            uint8_t value = b;
            // Two set top bits mark a run: 0xC5, 0x07 gives five pixels of index 7. An index of
            // 0xC0 or more therefore has to be stored as a run, if only of one.
            if ((b & 0xC0) == 0xC0) {
                if (in >= size) break;
                n = b & 0x3F;
                value = entry[in++];
            }
            // Counts the full run even when `capacity` cuts the write, so rows stay in step with
            // the input. In a row of 10 with 8 done, a run of 5 ends the row at 13.
            row_count += n;
            size_t room = capacity - out;
            size_t write = n < room ? n : room;
            std::memset(indices + out, value, write);
            out += write;
        }
    }
    // Data that ends before the last row leaves the rest of the picture at 0.
    size_t picture = static_cast<size_t>(w) * h;
    size_t end = picture < capacity ? picture : capacity;
    if (out < end) std::memset(indices + out, 0, end - out);
    return out;
}

size_t decode_pcx_entry(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size, uint8_t* indices,
                        size_t capacity) {
    std::vector<uint8_t> entry = read_entry(path, offset, size);
    return decode_pcx_bytes(entry.data(), entry.size(), width, height, indices, capacity);
}

bool read_pcx_palette(const char* path, int32_t offset, int32_t size, uint8_t* palette) {
    std::vector<uint8_t> bytes;
    // A smaller size would put the start of the read in front of the entry.
    if (size >= static_cast<int32_t>(PALETTE_BYTES)) {
        bytes = read_entry(path, static_cast<int64_t>(offset) + size - PALETTE_BYTES, PALETTE_BYTES);
    }
    if (bytes.size() != PALETTE_BYTES) {
        std::memset(palette, 0, PALETTE_BYTES);
        return false;
    }
    std::memcpy(palette, bytes.data(), PALETTE_BYTES);
    return true;
}

void reduce_palette(uint8_t* palette) {
    // Works in place, so a second call shifts again: 255 becomes 63, then 15.
    for (size_t i = 0; i < PALETTE_BYTES; ++i) palette[i] = static_cast<uint8_t>(palette[i] >> 2);
}

void load_pcx_pixels_565(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size,
                         uint16_t* pixels) {
    load_pixels<pack_rgb565>(path, width, height, offset, size, pixels);
}

void load_pcx_pixels_555(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size,
                         uint16_t* pixels) {
    load_pixels<pack_rgb555>(path, width, height, offset, size, pixels);
}

void load_pcx_pixels(const char* path, int32_t width, int32_t height, int32_t offset, int32_t size, uint16_t* out) {
    if (pixel_format == PIXEL_FORMAT_565)
        load_pcx_pixels_565(path, width, height, offset, size, out);
    else
        load_pcx_pixels_555(path, width, height, offset, size, out);
}
