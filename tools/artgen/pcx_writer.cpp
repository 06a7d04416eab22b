// Run-length PCX encoding of 256-colour pictures.
#include <cstring>

#include "tools/artgen/artgen.h"

namespace artgen {

namespace {

void put16(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// One row: a run of n equal bytes becomes (0xC0 | n, value) unless it is a
// single byte below 0xC0, which stands for itself.
void encode_row(const uint8_t* row, int width, std::vector<uint8_t>& out) {
    int x = 0;
    while (x < width) {
        const uint8_t value = row[x];
        int run = 1;
        while (x + run < width && run < 63 && row[x + run] == value) ++run;
        if (run == 1 && value < 0xC0) {
            out.push_back(value);
        } else {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(value);
        }
        x += run;
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const IndexedPicture& picture) {
    const int w = picture.width;
    const int h = picture.height;
    if (w < 1 || h < 1 || w > 65535 || h > 65535) throw ArtError("PCX picture size out of range");
    if (w % 2 != 0) throw ArtError("PCX picture width must be even");
    if (picture.indices.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
        throw ArtError("PCX picture has the wrong number of pixels");

    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A;  // manufacturer
    out[1] = 5;     // version: 256-colour palette at the end
    out[2] = 1;     // run-length encoding
    out[3] = 8;     // bits per pixel per plane
    put16(out, 4, 0);
    put16(out, 6, 0);
    put16(out, 8, w - 1);
    put16(out, 10, h - 1);
    put16(out, 12, 72);  // resolution, dots per inch
    put16(out, 14, 72);
    out[65] = 1;        // planes
    put16(out, 66, w);  // bytes per line
    put16(out, 68, 1);  // palette information: colour
    put16(out, 70, w);  // screen size
    put16(out, 72, h);

    out.reserve(128 + static_cast<size_t>(w) * h + 769);
    for (int y = 0; y < h; ++y) encode_row(picture.indices.data() + static_cast<size_t>(y) * w, w, out);
    out.push_back(0x0C);
    out.insert(out.end(), picture.palette.begin(), picture.palette.end());
    return out;
}

}  // namespace artgen
