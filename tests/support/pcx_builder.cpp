/*
 * Builds PCX files byte by byte: a 128-byte header, run-length coded rows and a palette at the
 * end. One path codes pixel indices itself; another wraps data that is already coded, and a real
 * header can be put over its filler afterwards. Numbers in the header are little-endian 16-bit
 * values.
 */
#include "tests/support/pcx_builder.h"

#include <algorithm>

namespace qrxtest {

namespace {

void set16(Bytes& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void append_palette(Bytes& out, const Bytes& palette) {
    // Padding keeps the marker exactly 769 bytes before the end of the file, whatever the
    // palette's size.
    out.push_back(0x0C);
    const size_t n = std::min<size_t>(palette.size(), 768);
    out.insert(out.end(), palette.begin(), palette.begin() + static_cast<std::ptrdiff_t>(n));
    out.resize(out.size() + (768 - n), 0);
}

}  // namespace

Bytes make_pcx(const PcxWindow& window, const Bytes& indices, const Bytes& palette) {
    const int width = window.x_max - window.x_min + 1, height = window.y_max - window.y_min + 1;
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    set16(out, 4, window.x_min);
    set16(out, 6, window.y_min);
    set16(out, 8, window.x_max);
    set16(out, 10, window.y_max);
    out[65] = 1;
    set16(out, 66, width);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = indices.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width;) {
            const uint8_t value = row[x];
            int run = 1;
            while (x + run < width && run < 63 && row[x + run] == value) ++run;
            // A byte with its top two bits set is read as a count, so a single pixel of 0xC0 or
            // more needs a count of 1 before it: 5, 5, 5, 0xC8 becomes C3 05 C1 C8.
            if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(value);
            x += run;
        }
    }
    append_palette(out, palette);
    return out;
}

Bytes make_pcx(int width, int height, const Bytes& indices, const Bytes& palette) {
    return make_pcx(PcxWindow{0, 0, width - 1, height - 1}, indices, palette);
}

Bytes make_pcx_raw(const Bytes& data, const Bytes& palette, uint8_t header_fill) {
    Bytes out(128, header_fill);
    out.insert(out.end(), data.begin(), data.end());
    append_palette(out, palette);
    return out;
}

Bytes with_pcx_header(Bytes entry, int width, int height, uint8_t bits, uint8_t planes) {
    // The entry must already have at least 128 bytes. Clearing them also sets the window's minimum
    // corner to 0, 0.
    std::fill(entry.begin(), entry.begin() + 128, 0);
    entry[0] = 0x0A;
    entry[1] = 5;
    entry[2] = 1;
    entry[3] = bits;
    set16(entry, 8, width - 1);
    set16(entry, 10, height - 1);
    entry[65] = planes;
    set16(entry, 66, width);
    return entry;
}

Bytes grey_palette() {
    Bytes p(768);
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i);
    p[3] = p[4] = p[5] = 255;
    return p;
}

}  // namespace qrxtest
