// 256-colour PCX pictures made on the spot.
#pragma once
#include "tests/support/files.h"

namespace qrxtest {

// The header's picture window, inclusive: x_max - x_min + 1 pixels wide.
struct PcxWindow {
    int x_min, y_min, x_max, y_max;
};

// An 8-bit single-plane PCX with the given window, `indices` run-length
// coded row by row (runs stop at row ends and hold at most 63 pixels), then
// the marker 0x0C and the palette's first 768 bytes, padded with zeros.
Bytes make_pcx(const PcxWindow& window, const Bytes& indices, const Bytes& palette);
// The same with the window 0, 0 .. width - 1, height - 1.
Bytes make_pcx(int width, int height, const Bytes& indices, const Bytes& palette);

// A PCX entry around hand-written run-length data: 128 header bytes of
// `header_fill`, the data, the marker 0x0C and 768 palette bytes.
Bytes make_pcx_raw(const Bytes& data, const Bytes& palette, uint8_t header_fill = 0x0A);

// The PCX entry with a real header in place of its first 128 bytes: `bits`
// bits a pixel in `planes` planes, the window 0, 0 .. width - 1, height - 1.
Bytes with_pcx_header(Bytes entry, int width, int height, uint8_t bits = 8, uint8_t planes = 1);

// Index i is grey i, except index 1, which is white.
Bytes grey_palette();

}  // namespace qrxtest
