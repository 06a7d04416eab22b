// The intro picture (a lake at dusk under the issue's logo, reduced to 256
// colours with error diffusion) and the two scroll-bar pictures.
#include "tools/artgen/effects.h"
#include "tools/artgen/palette.h"

namespace artgen {

namespace {

// The scene is painted at twice the picture's size and averaged down.
constexpr int S = 2;
constexpr int W = 320 * S;
constexpr int H = 200 * S;
constexpr float HORIZON = 132.0f * S;
constexpr float SUN_X = 160.0f * S, SUN_R = 34.0f * S;

Rgb dusk_sky(float x, float y) {
    const float t = clamp01(y / HORIZON);
    Rgb c = ramp({hex(0x06031c), hex(0x1c0a48), hex(0x4a1468), hex(0x9a2462), hex(0xd8403c), hex(0xf86a34)},
                 std::pow(t, 1.2f));
    const float d = std::hypot(x - SUN_X, (y - HORIZON) * 1.6f);
    c += hex(0xff7030) * (0.45f * std::exp(-d / (70.0f * S)));
    return c;
}

// Thin clouds lying across the sunset, lit from below: how much cloud a
// band centred on row `centre` puts on row y, given the band's wobble and
// break-up at this column.
float cloud_band(float y, float centre, float thickness, float wobble, float breakup) {
    const float d = std::fabs(y - centre - wobble) / thickness;
    return clamp01(1.0f - d) * breakup;
}

float mountain_top(float x, uint32_t seed, float base, float amplitude, float scale) {
    float peaks = 0, weight = 0.6f, f = 1.0f;
    for (int i = 0; i < 5; ++i) {
        const float n = 1.0f - std::fabs(value_noise(x * f / scale, 1.5f + i, seed + i) * 2.0f - 1.0f);
        peaks += n * n * weight;
        weight *= 0.5f;
        f *= 2.0f;
    }
    // High at the sides, open in the middle where the sun sets.
    const float side = smoothstep(0.05f, 0.42f, std::fabs(x / W - 0.5f));
    return base - amplitude * peaks * (0.25f + 0.75f * side);
}

Canvas dusk_scene() {
    Canvas c(W, H);
    c.fill([](int x, int y) { return dusk_sky(static_cast<float>(x), static_cast<float>(y)); });

    // Stars only where the sky is still dark.
    Canvas stars(W, H);
    paint_stars(stars, 101, 1.2f, 1.0f, 0.02f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            c.at(x, y) += stars.at(x, y) * (1.0f - smoothstep(0.15f * H, 0.45f * H, static_cast<float>(y)));

    // The sun, half set.
    for (int y = static_cast<int>(HORIZON - SUN_R - 2); y < static_cast<int>(HORIZON); ++y)
        for (int x = static_cast<int>(SUN_X - SUN_R - 2); x < static_cast<int>(SUN_X + SUN_R + 2); ++x) {
            const float d = std::hypot(x + 0.5f - SUN_X, y + 0.5f - HORIZON);
            const float a = clamp01(SUN_R - d + 0.5f);
            const float v = (HORIZON - y) / SUN_R;  // 1 at the top, 0 at the horizon
            if (a > 0) c.blend(x, y, mix(hex(0xff9a40), hex(0xfffae0), std::pow(v, 0.6f)), a);
        }

    // Clouds.
    const float bands[4][3] = {{92.0f, 2.2f, 0}, {108.0f, 3.0f, 1}, {118.0f, 1.6f, 2}, {70.0f, 2.0f, 3}};
    for (const auto& b : bands) {
        const float centre = b[0] * S;
        const uint32_t seed = 110 + static_cast<uint32_t>(b[2]);
        for (int x = 0; x < W; ++x) {
            const float wobble = (fbm(x / (70.0f * S), centre, 3, seed) - 0.5f) * 8.0f * S;
            const float breakup = smoothstep(0.35f, 0.65f, fbm(x / (40.0f * S), centre * 0.1f, 4, seed + 1));
            if (breakup <= 0) continue;
            const float glow = std::exp(-std::fabs(x - SUN_X) / (120.0f * S));
            const Rgb cloud = mix(hex(0x3a1240), hex(0xff8a50), glow * 0.8f);
            for (int y = 0; y < static_cast<int>(HORIZON); ++y) {
                const float a = cloud_band(static_cast<float>(y), centre, b[1] * S, wobble, breakup);
                if (a > 0) c.blend(x, y, cloud, a * 0.85f);
            }
        }
    }

    // Two ranges of mountains, the nearer one rim-lit by the sun.
    const struct {
        uint32_t seed;
        float base, amplitude, scale;
        Rgb colour;
        float rim;
    } ranges[2] = {{121, HORIZON, 46.0f * S, 60.0f * S, hex(0x3a1648), 0.25f},
                   {122, HORIZON + 1, 30.0f * S, 36.0f * S, hex(0x12061c), 0.8f}};
    for (const auto& r : ranges)
        for (int x = 0; x < W; ++x) {
            const float top = mountain_top(static_cast<float>(x), r.seed, r.base, r.amplitude, r.scale);
            const float next = mountain_top(x + 2.0f, r.seed, r.base, r.amplitude, r.scale);
            const float toward = x < SUN_X ? (next - top) : (top - next);
            const float lit = smoothstep(0.0f, 2.0f, toward) * r.rim;
            for (int y = static_cast<int>(top); y < static_cast<int>(HORIZON); ++y) {
                const float cover = clamp01(y + 1.0f - top);
                const float rim = std::exp(-(y - top) / (2.5f * S)) * lit;
                c.blend(x, y, r.colour + hex(0xff8040) * rim, cover);
            }
        }

    // The lake: the sky mirrored and rippled, the sun's road glittering.
    const Canvas above = c;
    for (int y = static_cast<int>(HORIZON); y < H; ++y) {
        const float depth = (y - HORIZON) / (H - HORIZON);
        for (int x = 0; x < W; ++x) {
            const float ripple = std::sin(y * 0.45f / S + std::sin(x * 0.02f / S) * 3.0f) * (1.0f + 6.0f * depth) * S;
            const int sx = std::clamp(static_cast<int>(x + ripple), 0, W - 1);
            const int sy = std::clamp(static_cast<int>(2.0f * HORIZON - y - 1), 0, static_cast<int>(HORIZON) - 1);
            Rgb m = above.at(sx, sy) * (0.7f - 0.35f * depth) + hex(0x100420) * 0.3f;
            const float road = std::exp(-std::pow((x - SUN_X) / ((18.0f + 70.0f * depth) * S), 2.0f));
            const float glint = smoothstep(0.6f, 0.85f, value_noise(x / (6.0f * S), y / (1.2f * S), 131));
            m += hex(0xffc070) * (road * glint * 0.8f);
            c.at(x, y) = m;
        }
    }

    // Titles: the presenter line, the logo, and the issue.
    TextOptions presents;
    presents.pixel_size = 11.0f * S;
    presents.tracking = 2.5f * S;
    const TextMask line = render_text(FontFace::Sans, "the quorlix crew presents", presents);
    c.paint(blurred(padded(line.mask, 6), 2.0f * S), (W - line.mask.width) / 2 - 6, 10 * S - 6, hex(0x8060ff), 0.6f);
    c.paint(line.mask, (W - line.mask.width) / 2, 10 * S, hex(0xd8d0ff));

    TextOptions big;
    big.pixel_size = 54.0f * S;
    big.slant = 0.14f;
    big.tracking = 1.0f * S;
    const TextMask logo = render_text(FontFace::SansBold, "QUORLIX", big);
    const LogoStyle style{.outline = 2.5f * S,
                          .glow_radius = 6.0f * S,
                          .glow_colour = hex(0x6040ff),
                          .glow_strength = 1.2f,
                          .bevel = 2.0f * S,
                          .shadow = 3.0f * S};
    const int lx = (W - logo.mask.width) / 2, ly = 28 * S;
    paint_logo(c, logo, lx, ly, style, [](float t, int x, int) { return brushed_chrome(t, x, 0.45f, 141); });
    paint_sparkle(c, lx + 40.0f * S, ly + 4.0f * S, 16.0f * S, hex(0xffffff) * 0.9f);

    TextOptions six;
    six.pixel_size = 24.0f * S;
    six.slant = 0.14f;
    six.tracking = 1.0f * S;
    const TextMask issue = render_text(FontFace::SansBold, "issue 6", six);
    LogoStyle copper_style = style;
    copper_style.outline = 1.5f * S;
    copper_style.glow_colour = hex(0xff4020);
    copper_style.glow_radius = 4.0f * S;
    copper_style.glow_strength = 0.9f;
    copper_style.bevel = 1.2f * S;
    copper_style.shadow = 2.0f * S;
    paint_logo(c, issue, lx + logo.mask.width - issue.mask.width - 4 * S, ly + logo.mask.height + 4 * S, copper_style,
               [](float t, int, int) { return copper(t); });
    return c;
}

// A small picture from a hand-made table of colours; every pixel is drawn
// (none uses the transparent black entry 0).
IndexedPicture palette_picture(int w, int h, const std::vector<Rgb>& colours, const std::vector<uint8_t>& indices) {
    IndexedPicture p;
    p.width = w;
    p.height = h;
    p.indices = indices;
    for (size_t i = 0; i < colours.size(); ++i) {
        const RgbPicture one = [&] {
            Canvas dot(1, 1, colours[i]);
            return dot.to_picture();
        }();
        for (int k = 0; k < 3; ++k) p.palette[(i + 1) * 3 + k] = one.rgb[static_cast<size_t>(k)];
    }
    return p;
}

}  // namespace

IndexedPicture make_intro_picture() { return quantize(dusk_scene().reduced(S)); }

IndexedPicture make_scroll_bar() {
    // A sunken groove: lit lower lip, dark upper lip, ends rounded by shade.
    const int w = 80, h = 5;
    std::vector<Rgb> colours;
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h);
    const Rgb rows[5] = {hex(0x39425e), hex(0x222a42), hex(0x2a344e), hex(0x364262), hex(0x8c9cc4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float end =
                1.0f - 0.35f * (1.0f - smoothstep(0.0f, 3.0f, static_cast<float>(std::min(x, w - 1 - x))));
            const float tick = (x % 12 == 5 && y > 0 && y < 4) ? 1.25f : 1.0f;
            const Rgb c = rows[y] * (end * tick);
            // Share palette entries between equal colours.
            size_t index = 0;
            while (index < colours.size() &&
                   (colours[index].r != c.r || colours[index].g != c.g || colours[index].b != c.b))
                ++index;
            if (index == colours.size()) colours.push_back(c);
            indices[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index + 1);
        }
    return palette_picture(w, h, colours, indices);
}

IndexedPicture make_scroll_dot() {
    // A glowing amber bead, brightest in its middle.
    const std::vector<Rgb> colours = {hex(0xb86018), hex(0xffb040), hex(0xfff0c0), hex(0xe07820), hex(0x8a4010)};
    const std::vector<uint8_t> indices = {1, 2, 2, 1,  //
                                          4, 3, 3, 4,  //
                                          5, 4, 4, 5};
    return palette_picture(4, 3, colours, indices);
}

}  // namespace artgen
