// The magazine's icon for its window, as PNG bytes: the 48 x 48 desktop icon,
// embedded into the viewer program when it is built.
#pragma once
#include <cstddef>

extern const unsigned char window_icon_png[];
extern const size_t window_icon_png_size;
