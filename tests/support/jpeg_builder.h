// JPEG pictures made on the spot through libjpeg, and what libjpeg itself
// decodes a picture to, to compare the viewer's decoding with.
#pragma once
#include <functional>

#include "tests/support/files.h"

namespace qrxtest {

struct Rgb {
    uint8_t r, g, b;
};

// Encodes width x height samples (components 3: RGB rows, 1: grey) as a
// baseline JPEG without chroma subsampling, so single pixels keep their
// colour, at the given quality.
Bytes encode_jpeg(int width, int height, const Bytes& samples, int components = 3, int quality = 95);

// A picture whose pixel (x, y) has the colour `colour` gives (a flat grey
// 128 when empty). With `grey` the file has one component, the green one.
Bytes make_jpeg(int width, int height, const std::function<Rgb(int x, int y)>& colour = {}, bool grey = false,
                int quality = 95);

// Solid-colour RGB samples.
Bytes solid_rgb(int width, int height, uint8_t r, uint8_t g, uint8_t b);

struct LibraryDecoding {
    bool ok = false;  // false when libjpeg refused the picture
    int width = 0, height = 0, components = 0;
    Bytes samples;  // rows of `components` bytes a pixel
};

// Decodes with libjpeg: in the picture's own components, or as RGB rows with
// `as_rgb`.
LibraryDecoding library_decode(const Bytes& jpeg, bool as_rgb = false);

// The RGB rows libjpeg decodes the picture to.
inline Bytes library_decode_rgb(const Bytes& jpeg) { return library_decode(jpeg, true).samples; }

}  // namespace qrxtest
