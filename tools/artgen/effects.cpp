// Shared looks: stars, nebulae, sparkles, metals and logos.
#include "tools/artgen/effects.h"

namespace artgen {

// The star count follows the canvas area: 640 x 100 at density 2.2 gives 140.8, cut to 140.
// Position, size, tint and glint all come from one generator in a fixed order, so an extra draw
// inside the loop would move the stars that follow it.
void paint_stars(Canvas& canvas, uint32_t seed, float density, float brightness, float glint_share) {
    Rng rng(seed);
    const int count = static_cast<int>(static_cast<float>(canvas.width()) * canvas.height() * density / 1000.0f);
    for (int i = 0; i < count; ++i) {
        const float x = rng.range(0, static_cast<float>(canvas.width()));
        const float y = rng.range(0, static_cast<float>(canvas.height()));
        const float m = rng.uniform();
        // Cubing m keeps most stars faint: m = 0.5 gives about 0.26 of the brightness, m = 1 the
        // whole of it.
        const float level = brightness * (0.15f + 0.85f * m * m * m);
        const float hue = rng.uniform();
        const Rgb tint = hue < 0.3f ? hex(0xbfd4ff) : (hue < 0.5f ? hex(0xfff0d8) : hex(0xffffff));
        // Split the star over the four pixels it touches.
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const float fx = x - ix, fy = y - iy;
        // The four weights add up to 1, so a star is equally bright wherever it falls between
        // pixels: fx = 0.25 and fy = 0.5 give 0.375, 0.125, 0.375 and 0.125.
        canvas.add(ix, iy, tint * (level * (1 - fx) * (1 - fy)));
        canvas.add(ix + 1, iy, tint * (level * fx * (1 - fy)));
        canvas.add(ix, iy + 1, tint * (level * (1 - fx) * fy));
        canvas.add(ix + 1, iy + 1, tint * (level * fx * fy));
        // The draw happens even when glint_share is 0, so changing the share leaves the stars
        // where they were.
        if (rng.uniform() < glint_share) paint_sparkle(canvas, x, y, 3.0f + 5.0f * m, tint * (brightness * 0.8f));
    }
}

void paint_nebula(Canvas& canvas, uint32_t seed, float scale, Rgb first, Rgb second, float strength) {
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const float u = static_cast<float>(x) / scale, v = static_cast<float>(y) / scale;
            const float a = fbm(u, v, 6, seed);
            // Another seed, scale and offset keep this layer from following the first one.
            const float b = fbm(u * 1.7f + 3.1f, v * 1.7f - 1.3f, 5, seed + 77);
            const float cloud = smoothstep(0.42f, 0.85f, a);
            // Multiplying by cloud confines the second colour to places where the first already
            // shows.
            const float wisp = smoothstep(0.5f, 0.9f, b) * cloud;
            canvas.add(x, y, (first * cloud + second * wisp) * strength);
        }
}

void paint_sparkle(Canvas& canvas, float x, float y, float size, Rgb colour) {
    // The size must be above zero, since the rays below divide by it.
    const int r = static_cast<int>(std::ceil(size));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float ax = std::fabs(static_cast<float>(dx)), ay = std::fabs(static_cast<float>(dy));
            // Each arm is a long falloff times a narrow one that reaches zero within a pixel. At
            // size 8, four pixels along an arm gives 0.5, squared to 0.25 below; one row beside it
            // gives 0.
            const float ray = std::max(clamp01(1 - ax / size) * clamp01(1 - ay * 1.4f),
                                       clamp01(1 - ay / size) * clamp01(1 - ax * 1.4f));
            const float core = std::exp(-(ax * ax + ay * ay) / 2.0f);
            const float a = ray * ray + core * 0.6f;
            if (a > 0.002f) canvas.add(static_cast<int>(x) + dx, static_cast<int>(y) + dy, colour * a);
        }
}

Rgb chrome(float t) {
    static const std::vector<Rgb> sky = {hex(0xf4fbff), hex(0xc4e4ff), hex(0x6fa8e8), hex(0x2c4f9a)};
    static const std::vector<Rgb> earth = {hex(0x2a1408), hex(0x8a4a1a), hex(0xe8a050), hex(0xfff0c8)};
    const float horizon = 0.52f;
    // Each ramp is stretched over its own side, so the colour jumps at the horizon instead of
    // blending. t = 0.26 is halfway down the sky, t = 0.76 halfway down the earth.
    if (t < horizon) return ramp(sky, t / horizon);
    return ramp(earth, (t - horizon) / (1 - horizon));
}

Rgb brushed_chrome(float t, int x, float frequency, uint32_t seed) {
    // The noise coordinate moves by `frequency` per column but by just 3 over the full height,
    // which draws the streaks out vertically. The same value shifts the gradient slightly and
    // scales the brightness.
    const float streak = (value_noise(static_cast<float>(x) * frequency, t * 3.0f, seed) - 0.5f) * 0.12f;
    return chrome(clamp01(t + streak * 0.3f)) * (1.0f + streak);
}

Rgb copper(float t) {
    static const std::vector<Rgb> stops = {hex(0xffe6b8), hex(0xf0a060), hex(0x9a4a20),
                                           hex(0x4a1a0a), hex(0xb86030), hex(0xffc080)};
    return ramp(stops, t);
}

// The range starts out inverted, so the first inked pixel sets both ends. Coverage of 0.05 or less
// does not count as ink.
void ink_rows(const Mask& m, int* top, int* bottom) {
    *top = m.height;
    *bottom = -1;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.a[static_cast<size_t>(y) * m.width + x] > 0.05f) {
                *top = std::min(*top, y);
                *bottom = std::max(*bottom, y);
            }
    // A mask without ink reports row 0 for both ends.
    if (*bottom < 0) *top = *bottom = 0;
}

void paint_logo(Canvas& canvas, const TextMask& text, int x, int y, const LogoStyle& style,
                const std::function<Rgb(float t, int x, int y)>& fill) {
    // The margin holds the outline, the tail of the glow's blur and the shadow's offset. The
    // masthead style needs 2.5 + 21 + 4 + 2 = 29.5, so 30 pixels.
    const int pad = static_cast<int>(std::ceil(style.outline + style.glow_radius * 3 + style.shadow + 2));
    const Mask m = padded(text.mask, pad);
    const int ox = x - pad, oy = y - pad;
    int top, bottom;
    // The rows are measured on the unpadded mask, then moved by pad to match m, whose rows the
    // fill uses.
    ink_rows(text.mask, &top, &bottom);
    top += pad;
    bottom += pad;
    const Mask rim = style.outline > 0 ? dilated(m, style.outline) : m;

    // The layers go from back to front: glow, shadow, rim, fill. The rim is a solid silhouette, so
    // painting it after the fill would cover the letters.
    if (style.glow_strength > 0)
        canvas.glow(blurred(rim, style.glow_radius), ox, oy, style.glow_colour, style.glow_strength);
    if (style.shadow > 0) {
        const Mask soft = blurred(rim, style.shadow * 0.7f);
        const int s = static_cast<int>(style.shadow);
        canvas.paint(soft, ox + s, oy + s, hex(0x000000), 0.7f);
    }
    if (style.outline > 0) canvas.paint(rim, ox, oy, style.outline_colour);

    const Mask height = blurred(m, style.bevel);
    // At least 1, so that ink one row high, or none, does not divide by zero.
    const float span = static_cast<float>(std::max(1, bottom - top));
    canvas.paint_with(m, ox, oy, [&](int cx, int cy) {
        const int mx = cx - ox, my = cy - oy;
        // The slope of the blurred mask stands in for a surface: at a left or top edge the height
        // rises inwards, the slope is positive and the edge brightens.
        const float gx = height.at(mx + 1, my) - height.at(mx - 1, my);
        const float gy = height.at(mx, my + 1) - height.at(mx, my - 1);
        // Light from the upper left: edges facing it brighten.
        const float facing = (gx * 0.7f + gy * 0.7f) * style.bevel_strength * 2.0f;
        const float t = clamp01(static_cast<float>(my - top) / span);
        Rgb c = fill(t, cx, cy);
        // Facing 0.5 scales the colour by 1.3 and adds 0.12 of white; facing -0.5 scales it by 0.7
        // and adds none.
        c = c * (1.0f + facing * 0.6f) + Rgb{1, 1, 1} * std::max(0.0f, facing - 0.35f) * 0.8f;
        return c;
    });
}

}  // namespace artgen
