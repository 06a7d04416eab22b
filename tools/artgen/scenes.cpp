// Inline pictures of scenes: the pattern editor of Sildetrak, the tracker
// the crew's musicians use, and a party hall at night.
#include "tools/artgen/effects.h"

namespace artgen {

namespace {

// One line of monospaced text with its pen starting at x and its baseline
// at y.
void mono_text(Canvas& c, int x, int y, const std::string& text, Rgb colour, bool bold = false) {
    const TextMask t = hinted_text(bold ? FontFace::MonoBold : FontFace::Mono, 8, text);
    c.paint(t.mask, x - t.origin, y - t.baseline, colour);
}

void fill_rect(Canvas& c, int x0, int y0, int x1, int y1, Rgb colour, float alpha = 1.0f) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.blend(x, y, colour, alpha);
}

// Eleven rows of a four-channel pattern, rows 0x10 to 0x1A: kick and bass,
// hats, an arpeggiated lead and a pad.
const char* const PATTERN[11][4] = {
    {"C-2 01 40 ...", "F#5 03 18 ...", "C-5 04 30 000", "E-4 06 28 ..."},
    {"--- .. .. ...", "--- .. .. ...", "E-5 04 .. ...", "--- .. .. ..."},
    {"C-3 02 38 ...", "F#5 03 12 ...", "G-5 04 .. ...", "--- .. .. A02"},
    {"--- .. .. ...", "--- .. .. ...", "C-6 04 .. ...", "--- .. .. ..."},
    {"C-2 01 40 ...", "A#5 03 20 ...", "G-5 04 .. 304", "--- .. .. ..."},
    {"--- .. .. ...", "--- .. .. ...", "E-5 04 .. ...", "--- .. .. ..."},
    {"C-3 02 38 ...", "F#5 03 12 ...", "C-5 04 2C ...", "G-4 06 28 ..."},
    {"D#3 02 30 ...", "--- .. .. ...", "E-5 04 .. ...", "--- .. .. ..."},
    {"C-2 01 40 ...", "F#5 03 18 ...", "G-5 04 .. E91", "--- .. .. ..."},
    {"--- .. .. ...", "--- .. .. ...", "C-6 04 .. ...", "--- .. .. ..."},
    {"G-2 02 3C ...", "F#5 03 12 ...", "A#5 04 .. ...", "--- .. .. A04"},
};

}  // namespace

RgbPicture make_tracker() {
    const int W = 300, H = 130;
    Canvas c(W, H, hex(0x0c1224));

    // Title bar.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < W; ++x) c.at(x, y) = mix(hex(0x6a7aa8), hex(0x303c62), static_cast<float>(y) / 11.0f);
    fill_rect(c, 0, 0, W, 1, hex(0xa8b8e0));
    mono_text(c, 3, 9, "SILDETRAK", hex(0xffffff), true);
    mono_text(c, 58, 9, "PAT 0C  ORD 05/1A  BPM 138  SPD 6", hex(0xdce6ff));

    // Channel headers with their level meters.
    const int row_x = 3, first_channel = 16, channel_w = 70;
    for (int ch = 0; ch < 4; ++ch) {
        const int x0 = first_channel + ch * channel_w;
        fill_rect(c, x0 - 2, 13, x0 + channel_w - 4, 22, hex(0x1e2a4a));
        fill_rect(c, x0 - 2, 13, x0 + channel_w - 4, 14, hex(0x3a4a78));
        mono_text(c, x0, 20, "CH" + std::to_string(ch + 1), hex(0x9fb0e0));
        const float levels[4] = {0.9f, 0.45f, 0.7f, 0.35f};
        const int segments = static_cast<int>(levels[ch] * 10);
        for (int s = 0; s < segments; ++s) {
            const Rgb led = ramp({hex(0x40ff70), hex(0xe8ff40), hex(0xff4020)}, s / 9.0f);
            fill_rect(c, x0 + 18 + s * 4, 16, x0 + 21 + s * 4, 20, led);
        }
    }

    // Pattern rows: every fourth row marks a beat, the cursor row sits in
    // the middle.
    const int top = 24, pitch = 9, cursor = 5;
    for (int r = 0; r < 11; ++r) {
        const int y0 = top + r * pitch;
        const int row_number = 0x10 + r;
        if (r == cursor) {
            for (int y = y0; y < y0 + pitch; ++y)
                for (int x = 0; x < W; ++x)
                    c.at(x, y) = mix(hex(0x4a70d0), hex(0x2a448c), static_cast<float>(y - y0) / pitch);
        } else if (row_number % 4 == 0) {
            fill_rect(c, 0, y0, W, y0 + pitch, hex(0x18223e));
        }
        char number[4];
        std::snprintf(number, sizeof number, "%02X", row_number);
        mono_text(c, row_x, y0 + 7, number, r == cursor ? hex(0xffffff) : hex(0xc8b070));
        for (int ch = 0; ch < 4; ++ch) {
            const std::string cell = PATTERN[r][ch];
            const int x0 = first_channel + ch * channel_w;
            // Note, instrument, volume and effect columns in their colours.
            const struct {
                size_t at, length;
                Rgb colour;
            } parts[4] = {{0, 3, hex(0xe0f4ff)}, {4, 2, hex(0x80e890)}, {7, 2, hex(0xf0d070)}, {10, 3, hex(0xc8a0ff)}};
            for (const auto& part : parts) {
                const std::string text = cell.substr(part.at, part.length);
                const bool empty = text[0] == '.' || text[0] == '-';
                const Rgb colour =
                    r == cursor ? (empty ? hex(0xa0b4e8) : hex(0xffffff)) : (empty ? hex(0x3a4a78) : part.colour);
                mono_text(c, x0 + static_cast<int>(part.at) * 5, y0 + 7, text, colour);
            }
        }
    }
    // Channel separators and a frame.
    for (int ch = 0; ch <= 4; ++ch) {
        const int x = first_channel + ch * channel_w - 4;
        fill_rect(c, x, 13, x + 1, H, hex(0x34456e));
    }
    fill_rect(c, 0, H - 2, W, H - 1, hex(0x34456e));
    fill_rect(c, 0, H - 1, W, H, hex(0x05080f));
    return c.to_picture();
}

namespace {

constexpr int PS = 4;  // the party hall is painted at four times its size

// A rectangle in picture coordinates (1/PS of the canvas), filled.
void box(Canvas& c, float x0, float y0, float x1, float y1, Rgb colour, float alpha = 1.0f) {
    for (int y = static_cast<int>(y0 * PS); y < static_cast<int>(y1 * PS); ++y)
        for (int x = static_cast<int>(x0 * PS); x < static_cast<int>(x1 * PS); ++x) c.blend(x, y, colour, alpha);
}

// What the big screen shows, u and v from 0 to 1 across it: a rotozoomer,
// a chequered plate turned and zoomed towards the viewer, with a copper bar
// across it. No group's name: the same hall stands for every party.
Rgb screen_picture(float u, float v) {
    const float x = (u - 0.5f) * 2.05f, y = v - 0.5f;
    const float turn = 0.55f, zoom = 4.2f + 1.6f * y;
    const float tx = (x * std::cos(turn) - y * std::sin(turn)) * zoom + 0.3f;
    const float ty = (x * std::sin(turn) + y * std::cos(turn)) * zoom + 0.1f;
    const float fx = tx - std::floor(tx), fy = ty - std::floor(ty);
    const bool light = (static_cast<int>(std::floor(tx)) + static_cast<int>(std::floor(ty))) % 2 == 0;
    // Each tile lit from its middle, like the textures of the day.
    const float centre = 1.0f - std::hypot(fx - 0.5f, fy - 0.5f) * 1.2f;
    Rgb plate = light ? mix(hex(0xc04010), hex(0xffd060), centre) : mix(hex(0x081838), hex(0x2080a0), centre * 0.7f);
    const float bar = std::exp(-std::pow((v - 0.72f) * 9.0f, 2.0f));
    plate = mix(plate, ramp({hex(0x6010a0), hex(0xf0e0ff), hex(0x6010a0)}, clamp01((v - 0.6f) * 4.2f)), bar * 0.8f);
    return plate * 0.8f;
}

// A figure from the waist up, its head `head` units above `base` (scaled):
// lit from below by the light in front of it, or black against the light
// behind it with a bright rim.
void person(Canvas& c, float cx, float base, float scale, Rgb light, bool backlit = false) {
    Mask m(c.width(), c.height());
    const float head_r = 2.6f * scale * PS;
    const float hx = cx * PS, hy = (base - 12.0f * scale) * PS;
    fill_disc(m, hx, hy, head_r);
    fill_polygon(m, {{hx - 1.2f * scale * PS, hy + 2.0f * scale * PS},
                     {hx + 1.2f * scale * PS, hy + 2.0f * scale * PS},
                     {hx + 1.2f * scale * PS, hy + 4.0f * scale * PS},
                     {hx - 1.2f * scale * PS, hy + 4.0f * scale * PS}});
    fill_polygon(m, {{hx - 7.0f * scale * PS, base * PS},
                     {hx - 6.5f * scale * PS, hy + 5.5f * scale * PS},
                     {hx - 3.0f * scale * PS, hy + 3.8f * scale * PS},
                     {hx + 3.0f * scale * PS, hy + 3.8f * scale * PS},
                     {hx + 6.5f * scale * PS, hy + 5.5f * scale * PS},
                     {hx + 7.0f * scale * PS, base * PS}});
    if (backlit) {
        const Mask rim = blurred(m, 1.2f * PS);
        c.paint_with(
            rim, 0, 0, [&](int, int) { return light; }, 0.5f);
        c.paint(m, 0, 0, hex(0x020104));
        return;
    }
    c.paint_with(m, 0, 0, [&](int, int y) {
        const float lift = clamp01((static_cast<float>(y) - (hy - head_r)) / (base * PS - hy + head_r));
        return hex(0x07050c) + light * (0.12f + 0.35f * (1.0f - lift));
    });
}

}  // namespace

RgbPicture make_party() {
    const int W = 130, H = 110;
    Canvas c(W * PS, H * PS);
    // The hall: dark, a little purple from the stage lights.
    c.fill([](int x, int y) {
        const float v = static_cast<float>(y) / (H * PS);
        return mix(hex(0x0c0618), hex(0x040308), v) +
               hex(0x1a0830) * (0.4f * std::exp(-std::fabs(x / float(PS) - 65.0f) / 40.0f));
    });

    // The big screen, and the light it throws around.
    const float sx0 = 24, sy0 = 6, sx1 = 106, sy1 = 46;
    Canvas glow(W * PS, H * PS);
    for (int y = static_cast<int>(sy0 * PS); y < static_cast<int>(sy1 * PS); ++y)
        for (int x = static_cast<int>(sx0 * PS); x < static_cast<int>(sx1 * PS); ++x) {
            const float u = (x / float(PS) - sx0) / (sx1 - sx0), v = (y / float(PS) - sy0) / (sy1 - sy0);
            c.at(x, y) = screen_picture(u, v);
        }
    {
        Mask screen_mask(W * PS, H * PS);
        for (int y = static_cast<int>(sy0 * PS); y < static_cast<int>(sy1 * PS); ++y)
            for (int x = static_cast<int>(sx0 * PS); x < static_cast<int>(sx1 * PS); ++x) screen_mask.ref(x, y) = 1.0f;
        const Mask spill = blurred(reduced(screen_mask, 4), 6.0f);
        for (int y = 0; y < H * PS; ++y)
            for (int x = 0; x < W * PS; ++x) {
                const float a = spill.at(x / 4, y / 4);
                if (a > 0 && screen_mask.at(x, y) == 0) c.add(x, y, hex(0x6050c0) * (a * 0.5f));
            }
    }
    // A frame around the screen.
    box(c, sx0 - 1, sy0 - 1, sx1 + 1, sy0, hex(0x202030));
    box(c, sx0 - 1, sy1, sx1 + 1, sy1 + 1, hex(0x202030));

    // Haze under the roof, and laser beams cutting through it.
    for (int y = 0; y < H * PS; ++y)
        for (int x = 0; x < W * PS; ++x) {
            const float smoke = smoothstep(0.45f, 0.85f, fbm(x / (30.0f * PS), y / (14.0f * PS), 5, 201));
            const float high = 1.0f - smoothstep(30.0f * PS, 80.0f * PS, static_cast<float>(y));
            c.add(x, y, hex(0x403070) * (smoke * high * 0.18f));
        }
    Mask beams(W * PS, H * PS);
    const float lasers[4][4] = {{0, 2, 70, 56}, {0, 2, 100, 56}, {130, 4, 45, 56}, {130, 4, 18, 56}};
    for (const auto& l : lasers) draw_line(beams, l[0] * PS, l[1] * PS, l[2] * PS, l[3] * PS, 0.8f * PS, 1.0f);
    c.glow(blurred(beams, 1.5f * PS), 0, 0, hex(0x30ff60), 0.25f);
    c.glow(beams, 0, 0, hex(0x80ffa0), 0.3f);
    // The lighting truss under the roof.
    box(c, 0, 1.5f, static_cast<float>(W), 2.5f, hex(0x3a3848));
    for (int i = 0; i < 11; ++i) {
        const float lx = 6.0f + i * 12.0f;
        const Rgb spot = i % 3 == 0 ? hex(0xff60a0) : (i % 3 == 1 ? hex(0x60a0ff) : hex(0xffd060));
        const int r = 10 * PS, ox = static_cast<int>(lx * PS) - r, oy = static_cast<int>(3.2f * PS) - r;
        Mask lamp(2 * r, 2 * r);
        fill_disc(lamp, static_cast<float>(r), static_cast<float>(r), 1.0f * PS);
        c.glow(blurred(lamp, 2.0f * PS), ox, oy, spot, 1.2f);
        c.paint(lamp, ox, oy, mix(spot, hex(0xffffff), 0.6f));
    }

    // Rows of tables with monitors, farthest first; people sit behind the
    // screens they look at.
    struct Row {
        float y, scale;
        int monitors;
        float x0, x1;
    };
    const Row rows[3] = {{60, 0.45f, 11, 14, 116}, {74, 0.7f, 7, 6, 124}, {95, 1.1f, 5, -4, 134}};
    Rng rng(210);
    const Rgb screens[5] = {hex(0x4070ff), hex(0x40ff80), hex(0xe0e8ff), hex(0xff60c0), hex(0x40d0ff)};
    for (const Row& row : rows) {
        const float step = (row.x1 - row.x0) / row.monitors;
        for (int i = 0; i < row.monitors; ++i) {
            const float mx = row.x0 + step * (i + 0.5f) + rng.range(-1.0f, 1.0f) * row.scale;
            const Rgb glow_colour = screens[rng.below(5)];
            if (rng.uniform() < 0.85f)
                person(c, mx + rng.range(-1.5f, 1.5f) * row.scale, row.y - 2.0f * row.scale, row.scale, glow_colour);
            const float mw = 9.0f * row.scale, mh = 7.5f * row.scale;
            box(c, mx - mw / 2, row.y - mh - 2.0f * row.scale, mx + mw / 2, row.y - 2.0f * row.scale, hex(0x8a8a90));
            box(c, mx - mw / 2 + row.scale, row.y - mh - row.scale, mx + mw / 2 - row.scale, row.y - 3.0f * row.scale,
                glow_colour * 0.9f + hex(0x202020));
            // The monitor's light on the table and the air.
            for (int y = static_cast<int>((row.y - 12.0f * row.scale) * PS);
                 y < static_cast<int>((row.y + 5.0f * row.scale) * PS); ++y)
                for (int x = static_cast<int>((mx - 10.0f * row.scale) * PS);
                     x < static_cast<int>((mx + 10.0f * row.scale) * PS); ++x) {
                    const float d =
                        std::hypot(x / float(PS) - mx, (y / float(PS) - (row.y - 5.0f * row.scale)) * 1.5f) /
                        (9.0f * row.scale);
                    c.add(x, y, glow_colour * (0.12f * std::exp(-d * d * 2.0f)));
                }
        }
        // The table top.
        box(c, row.x0 - 10, row.y - 2.0f * row.scale, row.x1 + 10, row.y, hex(0x26222e));
        box(c, row.x0 - 10, row.y, row.x1 + 10, row.y + 1.5f * row.scale, hex(0x0e0c12));
    }
    // Two visitors walking by in front, dark against the glow.
    person(c, 34, 116, 1.5f, hex(0x8070d0), true);
    person(c, 104, 118, 1.65f, hex(0x70a0d0), true);
    return c.reduced(PS).to_picture();
}

}  // namespace artgen
