// Looks shared by several pictures: deep-space backgrounds, starfields,
// metallic gradients and the logo treatment (bevelled fill, outline, glow).
#pragma once
#include <functional>

#include "tools/artgen/raster.h"

namespace artgen {

// Scattered stars, `density` per 1000 pixels; a few bright ones get a glint.
void paint_stars(Canvas& canvas, uint32_t seed, float density, float brightness, float glint_share = 0.03f);

// Soft coloured cloud: fbm in two colours, added onto the canvas.
void paint_nebula(Canvas& canvas, uint32_t seed, float scale, Rgb first, Rgb second, float strength);

// A four-pointed sparkle centred on (x, y), added.
void paint_sparkle(Canvas& canvas, float x, float y, float size, Rgb colour);

// Chrome: sky above the horizon line, earth below, t from 0 (top) to 1.
Rgb chrome(float t);
// Chrome brushed along the letters: streaks of `frequency` per pixel of x.
Rgb brushed_chrome(float t, int x, float frequency, uint32_t seed);
// Copper: warm metal, t from 0 (top) to 1.
Rgb copper(float t);

struct LogoStyle {
    float outline = 2.0f;  // dark rim, pixels
    Rgb outline_colour = hex(0x05030c);
    float glow_radius = 6.0f;  // blur of the glow, pixels
    Rgb glow_colour = hex(0x4060ff);
    float glow_strength = 1.0f;
    float bevel = 1.5f;  // blur of the bevel height field
    float bevel_strength = 0.8f;
    float shadow = 0.0f;  // drop shadow offset, pixels
};

// Paints text with its ink's top-left at (x, y): glow, shadow, outline, then
// fill(t, x, y) where t runs from 0 at the ink's top to 1 at its bottom,
// lit as a bevel from the upper left.
void paint_logo(Canvas& canvas, const TextMask& text, int x, int y, const LogoStyle& style,
                const std::function<Rgb(float t, int x, int y)>& fill);

// First and last rows of the mask holding ink.
void ink_rows(const Mask& m, int* top, int* bottom);

}  // namespace artgen
