// How the font sheet sets each font: face, pixel size and the baseline row,
// counted from the top of every glyph rectangle of the font, so that glyphs
// drawn top-aligned stand on one line.
#pragma once
#include "tools/artgen/raster.h"
#include "viewer/graphics/fonts.h"

namespace artgen {

struct FontStyle {
    FontFace face;
    float pixel_size;
    int baseline;
    float gamma;  // coverage is raised to this power: thin strokes stay bright
};
extern const FontStyle FONT_STYLES[3];

// One glyph as it is set into the sheet: its ink, the sheet position of the
// ink's top-left corner (before clipping to the rectangle) and the
// horizontal scale used to fit it into the rectangle's width.
struct GlyphSetting {
    TextMask text;
    int x = 0, y = 0;
    float stretch = 1.0f;
};
GlyphSetting glyph_setting(const GlyphRect& rect);

}  // namespace artgen
