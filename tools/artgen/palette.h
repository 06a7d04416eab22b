// Reduction of a picture to 256 colours: a median-cut palette refined by a
// few rounds of k-means, then Floyd-Steinberg error diffusion.
#pragma once
#include "tools/artgen/raster.h"

namespace artgen {

// Palette entry 0 is black; entries 1 to 255 are fitted to the picture.
IndexedPicture quantize(const Canvas& canvas, bool dither = true);

}  // namespace artgen
