// The backdrop behind all text: a moonlit mountain lake at night, dark and
// soft so that the text mixed over it stays readable.
#include "tools/artgen/effects.h"

namespace artgen {

namespace {

constexpr int W = 640;
constexpr int H = 350;
constexpr float SHORE = 272.0f;  // the lake's far edge
constexpr float MOON_X = 492.0f, MOON_Y = 74.0f, MOON_R = 21.0f;

// Height of a mountain ridge (the row of its top) at column x: broad
// swells plus sharp ridged peaks.
float ridge(float x, float base, float amplitude, float scale, uint32_t seed) {
    const float broad = fbm(x / scale, 0.5f, 4, seed);
    float peaks = 0, weight = 0.5f, f = 1.0f;
    for (int i = 0; i < 5; ++i) {
        const float n = 1.0f - std::fabs(value_noise(x * f / (scale * 0.6f), 3.5f + i, seed + 9 + i) * 2.0f - 1.0f);
        peaks += n * n * weight;
        weight *= 0.5f;
        f *= 2.1f;
    }
    return base - amplitude * (broad * 0.55f + peaks * 0.8f);
}

Rgb sky(int x, int y) {
    const float t = static_cast<float>(y) / SHORE;
    Rgb c = ramp({hex(0x03030c), hex(0x0a0e28), hex(0x181c42), hex(0x302452)}, t);
    // Warmer haze low on the horizon, a cold glow around the moon.
    c += hex(0x301828) * (smoothstep(0.55f, 1.0f, t) * 0.5f);
    const float d = std::hypot(x - MOON_X, y - MOON_Y);
    c += hex(0x5060a0) * (0.22f * std::exp(-d / 90.0f)) + hex(0x8090c0) * (0.18f * std::exp(-d / 30.0f));
    return c;
}

}  // namespace

RgbPicture make_backdrop() {
    Canvas c(W, H);
    c.fill([](int x, int y) { return sky(x, y); });

    // Nebula and stars fade out toward the horizon.
    Canvas upper(W, H);
    paint_nebula(upper, 41, 150.0f, hex(0x5a2088), hex(0x107080), 0.5f);
    paint_stars(upper, 42, 1.4f, 0.55f, 0.015f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fade = 1.0f - smoothstep(120.0f, 250.0f, static_cast<float>(y));
            const float moon = smoothstep(MOON_R + 4.0f, MOON_R + 40.0f, std::hypot(x - MOON_X, y - MOON_Y));
            c.at(x, y) += upper.at(x, y) * (fade * moon);
        }

    // The moon, softly cratered.
    for (int y = 40; y < 110; ++y)
        for (int x = 450; x < 535; ++x) {
            const float d = std::hypot(x + 0.5f - MOON_X, y + 0.5f - MOON_Y);
            const float a = clamp01(MOON_R - d + 0.5f);
            if (a <= 0) continue;
            const float maria = smoothstep(0.45f, 0.7f, fbm(x / 9.0f, y / 9.0f, 4, 43));
            const float limb = 0.75f + 0.25f * std::sqrt(clamp01(1 - (d / MOON_R) * (d / MOON_R)));
            const Rgb surface = mix(hex(0xd8dcf0), hex(0x9098b8), maria) * (limb * 0.62f);
            c.blend(x, y, surface, a);
        }

    // Three ridges, farther ones paler with distance, then mist between.
    struct Ridge {
        float base, amplitude, scale;
        uint32_t seed;
        Rgb colour;
        float mist;
    };
    const Ridge ridges[3] = {
        {230.0f, 95.0f, 170.0f, 51, hex(0x1e2046), 0.26f},
        {255.0f, 70.0f, 120.0f, 52, hex(0x10112a), 0.3f},
        {272.0f, 45.0f, 80.0f, 53, hex(0x080912), 0.0f},
    };
    for (const Ridge& r : ridges) {
        // Slopes turned toward the moon catch a little of its light; the
        // light is smoothed along the ridge so that it does not streak.
        std::vector<float> tops(W), light(W, 0.0f);
        for (int x = 0; x < W; ++x) tops[x] = ridge(static_cast<float>(x), r.base, r.amplitude, r.scale, r.seed);
        for (int x = 0; x < W; ++x) {
            float sum = 0;
            int n = 0;
            for (int k = -6; k <= 6; ++k) {
                const int a = std::clamp(x + k - 2, 0, W - 1), b = std::clamp(x + k + 2, 0, W - 1);
                const float slope = (tops[b] - tops[a]) / 4.0f;
                sum += smoothstep(0.0f, 0.8f, x < MOON_X ? slope : -slope);
                ++n;
            }
            light[x] = sum / static_cast<float>(n) * (1.0f - std::fabs(x - MOON_X) / 1000.0f);
        }
        for (int x = 0; x < W; ++x) {
            const float top = tops[x];
            const float lit = light[x];
            for (int y = static_cast<int>(top); y < static_cast<int>(SHORE) + 1 && y < H; ++y) {
                const float cover = clamp01(y + 1.0f - top);
                const float depth = clamp01((y - top) / 40.0f);
                const float grain = fbm(x / 16.0f, y / 16.0f, 4, r.seed + 3) - 0.5f;
                const float rim = std::exp(-(y - top) / 5.0f);
                Rgb rock = r.colour * (1.0f + grain * 0.4f - depth * 0.25f) + hex(0x4a5590) * (lit * rim * 0.3f);
                c.blend(x, y, rock, cover);
            }
        }
        if (r.mist > 0)
            for (int y = 150; y < static_cast<int>(SHORE) + 1; ++y)
                for (int x = 0; x < W; ++x) {
                    const float band = std::exp(-std::pow((y - (r.base + 8.0f)) / 14.0f, 2.0f));
                    const float fog = smoothstep(0.35f, 0.8f, fbm(x / 70.0f, y / 18.0f, 4, r.seed + 5));
                    c.at(x, y) += hex(0x384070) * (band * fog * r.mist);
                }
    }

    // The lake mirrors what stands above its shore, rippled and darker.
    const Canvas above = c;
    for (int y = static_cast<int>(SHORE) + 1; y < H; ++y) {
        const float depth = (y - SHORE) / (H - SHORE);
        for (int x = 0; x < W; ++x) {
            const float ripple = std::sin(y * 0.9f + std::sin(x * 0.03f) * 2.0f) * (0.5f + depth * 3.0f) +
                                 (fbm(x / 30.0f, y / 3.0f, 3, 61) - 0.5f) * 6.0f * depth;
            const int sx = std::clamp(static_cast<int>(x + ripple), 0, W - 1);
            const int sy = std::clamp(static_cast<int>(2.0f * SHORE - y), 0, static_cast<int>(SHORE));
            Rgb m = above.at(sx, sy) * (0.55f - 0.2f * depth);
            // The moon's path on the water.
            const float path = std::exp(-std::pow((x - MOON_X) / (10.0f + 40.0f * depth), 2.0f));
            const float glitter = smoothstep(0.55f, 0.9f, value_noise(x / 3.0f, y * 0.8f, 62));
            m += hex(0x8890c0) * (path * glitter * 0.35f);
            c.at(x, y) = m;
        }
    }
    // A dark shore line ties the mountains to the water.
    for (int x = 0; x < W; ++x) {
        c.at(x, static_cast<int>(SHORE)) = c.at(x, static_cast<int>(SHORE)) * 0.5f;
    }
    // The viewer halves the backdrop before mixing it with the text; lift
    // it so that the landscape still shows through.
    c.fill([&](int x, int y) { return c.at(x, y) * 1.4f; });
    return c.to_picture();
}

}  // namespace artgen
