// The screen furniture: masthead, bottom strip and song titles, song
// selector panel, quit panel and the contents banner.
#include "tools/artgen/effects.h"

namespace artgen {

namespace {

// Deep space behind the masthead and the strips: indigo fading down, a
// faint violet and teal nebula.
Canvas space_canvas(int w, int h, uint32_t seed, Rgb top, Rgb bottom, float nebula) {
    Canvas c(w, h);
    // The height must be at least 2, because h - 1 is the divisor that puts `bottom` exactly on
    // the last row.
    c.fill([&](int, int y) { return mix(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1)); });
    // The scale of 90 is in canvas pixels and does not follow the size: 640 columns span about
    // seven noise units, 64 columns less than one.
    paint_nebula(c, seed, 90.0f, hex(0x3a1460), hex(0x105a70), nebula);
    return c;
}

// The bottom strip without its key hints: what the song titles stand on.
Canvas strip_background() {
    const int W = 640, H = 50;
    // The fixed seeds make repeated calls give the same strip. make_song_title depends on this,
    // since it cuts its background from a strip of its own that has to match the one in
    // make_bottom_strip.
    Canvas c = space_canvas(W, H, 21, hex(0x0a0620), hex(0x030208), 0.35f);
    paint_stars(c, 22, 0.9f, 0.45f, 0.0f);
    // A dark copper row, a light one and a dimmed one form the top edge. feather() is zero on
    // these three rows, so the song art leaves them alone.
    for (int x = 0; x < W; ++x) {
        c.at(x, 0) = mix(c.at(x, 0), copper(0.6f), 0.85f);
        c.at(x, 1) = mix(c.at(x, 1), copper(0.15f), 0.6f);
        c.at(x, 2) = c.at(x, 2) * 0.6f;
    }
    return c;
}

// A small keyboard key with its label, top-left at (x, y).
int paint_key(Canvas& c, int x, int y, const std::string& label) {
    const TextMask t = hinted_text(FontFace::SansBold, 8, label);
    // A label 4 pixels wide still gets the minimum of 13; one 12 pixels wide gets 19.
    const int w = std::max(13, t.mask.width + 7), h = 12;
    Mask key(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Partial coverage at the four corner pixels makes the key look rounded.
            const bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
            key.ref(i, j) = corner ? 0.35f : 1.0f;
        }
    c.paint_with(key, x, y, [&](int, int py) {
        const float t01 = static_cast<float>(py - y) / static_cast<float>(h - 1);
        return mix(hex(0xc8cee0), hex(0x5a6078), t01);
    });
    // The label is centred in an eight-row box that starts two rows below the key's top.
    c.paint(t.mask, x + (w - t.mask.width) / 2, y + 2 + (8 - t.mask.height) / 2, hex(0x10121c));
    return w;
}

// Light grey-blue hint text, top-left of the ink at (x, y); returns its width.
int paint_hint(Canvas& c, int x, int y, const std::string& text) {
    const TextMask t = hinted_text(FontFace::Sans, 9, text);
    // Placing by baseline, nine rows below y, lines up hints whose letters differ in height.
    c.paint(t.mask, x, y + 9 - t.baseline, hex(0x9aa8c8));
    return t.mask.width;
}

// The masthead's logo: the chrome lettering, slanted, with its blue glow.
// The icons draw its "Q" the same way, every measure scaled by `scale`.
TextOptions masthead_logo_options(float scale) {
    // Size and tracking are lengths and follow the scale; the slant stays the same, so the letter
    // keeps its shape at any size.
    TextOptions options;
    options.pixel_size = 86 * scale;
    options.slant = 0.16f;
    options.tracking = 1 * scale;
    return options;
}

LogoStyle masthead_logo_style(float scale) {
    // Lengths are scaled, strengths are not. The outline colour keeps LogoStyle's default.
    // Designated initialisers must stay in the order in which the struct declares its members.
    return LogoStyle{.outline = 2.5f * scale,
                     .glow_radius = 7.0f * scale,
                     .glow_colour = hex(0x3070ff),
                     .glow_strength = 1.1f,
                     .bevel = 2.0f * scale,
                     .bevel_strength = 1.0f,
                     .shadow = 4.0f * scale};
}

// Frequency and seed are fixed in this one place so that the masthead and the icons share the same
// streaks.
Rgb masthead_chrome(float t, int x) { return brushed_chrome(t, x, 0.9f, 5); }

}  // namespace

RgbPicture make_bottom_strip() {
    Canvas c = strip_background();
    // Key hints on the right, clear of the song titles.
    int x = 418;
    const int y1 = 12, y2 = 29;
    // paint_key and paint_hint return the width they drew without any gap, so the caller adds the
    // spacing and x runs along the row. The 4 added after this loop joins the last 2 to make the
    // same gap of 6 as after the other keys.
    for (const char* k : {"F1", "F2", "F3"}) x += paint_key(c, x, y1, k) + 2;
    x += 4;
    // One row lower than the key puts the hint's baseline ten rows below the key's top, level with
    // the foot of the label box.
    x += paint_hint(c, x, y1 + 1, "songs") + 12;
    x += paint_key(c, x, y1, "F4") + 6;
    paint_hint(c, x, y1 + 1, "music off/on");
    x = 418;
    x += paint_key(c, x, y2, "M") + 6;
    x += paint_hint(c, x, y2 + 1, "song selector") + 12;
    x += paint_key(c, x, y2, "Esc") + 6;
    paint_hint(c, x, y2 + 1, "leave");
    return c.to_picture();
}

namespace {

// What differs between the songs before any drawing starts; width is that of the finished picture,
// in pixels.
struct SongLook {
    const char* title;
    const char* genre;
    const char* note;
    int width;
};
// Indexed by song number, so the order has to agree with SONG_TITLE_X and with the cases in
// make_song_title.
const SongLook SONG_LOOKS[3] = {
    {"Aurora Drive", "uplifting trance", "\u266B", 260},
    {"Lagoon Lounge", "chill lounge", "\u266A", 260},
    {"STOMPER", "hard breakbeat", "\u266B", 240},
};

// How strongly a song title's own art shows at (x, y): none at the borders,
// so the picture melts into the strip it is drawn over.
float feather(int x, int y, int w, int h) {
    // The nearer side counts: nothing at the edge, half at 7 pixels in, full from 14.
    const float fx = smoothstep(0.0f, 14.0f, static_cast<float>(std::min(x, w - 1 - x)));
    const float fy =
        smoothstep(2.0f, 8.0f, static_cast<float>(y)) * smoothstep(0.0f, 6.0f, static_cast<float>(h - 1 - y));
    return fx * fy;
}

// Each pixel is written as base plus light, replacing what c held, so this has to run before
// anything else is painted on c. The other two backgrounds add to c in place.
void paint_aurora(Canvas& c, Canvas& base) {
    const int w = c.width(), h = c.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = static_cast<float>(x) / 40.0f;
            // The noise is stretched five times further down than across; the 50 rows cover a
            // quarter of a unit, so the bands hang almost vertically.
            const float curtain = fbm(u, static_cast<float>(y) / 200.0f, 4, 31);
            // The sixth power narrows the sine into thin rays, and the noise in its phase makes
            // their spacing uneven. The result runs from 0.5 to 1, so half the light remains
            // between rays.
            const float ray = std::pow(std::fabs(std::sin(x * 0.21f + curtain * 9.0f)), 6.0f) * 0.5f + 0.5f;
            const float band = smoothstep(0.35f, 0.75f, curtain);
            const float v = static_cast<float>(y) / static_cast<float>(h);
            const Rgb colour = mix(hex(0x7040c0), hex(0x20ffa0), smoothstep(0.1f, 0.8f, v));
            // The height factor grows from 0.25 at the top to nearly 1 at the foot, so the
            // curtains are brightest low down.
            const float a = band * ray * (0.25f + 0.75f * v) * feather(x, y, w, h) * 0.45f;
            c.at(x, y) = base.at(x, y) + colour * a;
        }
}

void paint_waves(Canvas& c) {
    const int w = c.width(), h = c.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A wide, flat glow centred at 82% of the width on row 40; in a picture 260 wide that
            // is x = 213.
            const float sun =
                std::exp(-(std::pow((x - w * 0.82f) / 50.0f, 2.0f) + std::pow((y - 40.0f) / 26.0f, 2.0f)));
            float wave = 0;
            for (int k = 0; k < 3; ++k) {
                // Three thin lines around rows 34, 39 and 44, each swaying by two rows. The phase
                // step of 1.7 stops them from running parallel, and the later ones are fainter.
                const float centre = 34.0f + k * 5.0f + std::sin(x * 0.045f + k * 1.7f) * 2.0f;
                wave += std::exp(-std::pow((y - centre) / 0.8f, 2.0f)) * (0.5f - 0.12f * k);
            }
            const float f = feather(x, y, w, h);
            c.at(x, y) += (hex(0xff8040) * (sun * 0.35f) + hex(0x30c0c0) * (wave * 0.35f)) * f;
        }
}

void paint_stripes(Canvas& c) {
    const int w = c.width(), h = c.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // x + y is constant along a diagonal, which gives slanted stripes that repeat every 14
            // pixels. A sum of 0 leaves remainder 6, where the stripe starts; a sum of 4 leaves
            // 10, at full strength.
            const float d = std::fmod(static_cast<float>(x + y) + 1000.0f, 14.0f);
            const float stripe = smoothstep(6.0f, 7.0f, d) * (1.0f - smoothstep(13.0f, 14.0f, d));
            // The stripes begin right of column 120, which keeps the left part of the picture
            // quiet.
            const float right = smoothstep(120.0f, 230.0f, static_cast<float>(x));
            c.at(x, y) += hex(0xff3010) * (stripe * right * 0.12f * feather(x, y, w, h));
        }
}

}  // namespace

RgbPicture make_song_title(int song) {
    // This has to come first: the number indexes two tables, and the switch below treats whatever
    // is not 0 or 1 as the third song.
    if (song < 0 || song > 2) throw ArtError("song number out of range");
    const SongLook& look = SONG_LOOKS[song];
    const Canvas strip = strip_background();
    const int w = look.width, h = 50, x0 = SONG_TITLE_X[song];
    Canvas base(w, h);
    // The background is the exact slice of the strip that the title will cover, so no seam shows.
    // x0 + w must not pass the strip's 640 columns.
    base.fill([&](int x, int y) { return strip.at(x0 + x, y); });
    Canvas c = base;

    // These are shared starting values; the cases below override what differs for each song.
    LogoStyle style{.outline = 1.5f, .glow_radius = 4.0f, .bevel = 1.0f, .bevel_strength = 0.6f, .shadow = 2.0f};
    TextOptions title;
    title.pixel_size = 25;
    title.slant = 0.14f;
    title.tracking = 0.5f;
    TextOptions note;
    note.pixel_size = 30;
    std::function<Rgb(float, int, int)> fill;
    std::function<Rgb(float, int, int)> note_fill;
    FontFace face = FontFace::SansBold;
    Rgb genre_colour;

    // Each case has to set fill, note_fill and genre_colour. The two functions start out empty,
    // and calling an empty std::function throws.
    switch (song) {
        case 0:
            paint_aurora(c, base);
            style.glow_colour = hex(0x20e0c0);
            style.glow_strength = 0.9f;
            fill = [](float t, int, int) {
                return ramp({hex(0xe8fff4), hex(0x60ffc0), hex(0x30c8ff), hex(0x9a70ff)}, t);
            };
            note_fill = [](float t, int, int) { return mix(hex(0xffffff), hex(0x60ffc8), t); };
            genre_colour = hex(0x80ffd8);
            break;
        case 1:
            paint_waves(c);
            face = FontFace::SerifBold;
            title.slant = 0.22f;
            title.pixel_size = 24;
            style.glow_colour = hex(0x20a0b0);
            style.glow_strength = 0.7f;
            style.glow_radius = 5.0f;
            fill = [](float t, int, int) {
                return ramp({hex(0xfff6d0), hex(0xf8c860), hex(0xc07828), hex(0xffd890)}, t);
            };
            note_fill = [](float t, int, int) { return mix(hex(0xfff0c0), hex(0xe09040), t); };
            genre_colour = hex(0x70d8d0);
            break;
        default:
            paint_stripes(c);
            title.pixel_size = 29;
            title.slant = 0.1f;
            title.tracking = 1.5f;
            style.outline = 2.5f;
            style.glow_colour = hex(0xff2000);
            style.glow_strength = 1.2f;
            style.glow_radius = 3.0f;
            style.bevel_strength = 1.0f;
            fill = [](float t, int, int) {
                return ramp({hex(0xffffa0), hex(0xffc020), hex(0xff5000), hex(0xa01000)}, t);
            };
            note_fill = [](float t, int, int) { return mix(hex(0xffe060), hex(0xff4000), t); };
            genre_colour = hex(0xff9060);
            break;
    }

    const TextMask note_mask = render_text(FontFace::Sans, look.note, note);
    const TextMask title_mask = render_text(face, look.title, title);
    TextOptions genre;
    genre.pixel_size = 9;
    genre.tracking = 1.2f;
    genre.hinting = true;
    const TextMask genre_mask = render_text(FontFace::Sans, look.genre, genre);

    // For a note that stands on its baseline this centres the ink near row 23: with height and
    // baseline both 24, 25 - 24 + 12 - 2 = 11, so the ink fills rows 11 to 34.
    const int note_x = 12, note_y = 25 - note_mask.baseline + note_mask.mask.height / 2 - 2;
    // The title starts 8 pixels after the note's measured ink, so a wider note pushes it right.
    const int title_x = note_x + note_mask.mask.width + 8;
    const int baseline = 30;
    // The echoes go down before the logo, so the letters cover their middle and the coloured
    // fringes stick out at the sides.
    if (song == 2) {
        // Stomps: echoes of the word knocked sideways.
        c.paint(blurred(title_mask.mask, 0.6f), title_x - 3, baseline - title_mask.baseline, hex(0x2040ff), 0.35f);
        c.paint(blurred(title_mask.mask, 0.6f), title_x + 3, baseline - title_mask.baseline + 1, hex(0xff0000), 0.35f);
    }
    // Copied after the switch, so the note takes on the song's glow and bevel with a thinner
    // outline.
    LogoStyle note_style = style;
    note_style.outline = 1.0f;
    paint_logo(c, note_mask, note_x, note_y, note_style, note_fill);
    paint_logo(c, title_mask, title_x, baseline - title_mask.baseline, style, fill);
    c.paint(genre_mask.mask, title_x + 2, baseline + 6, genre_colour, 0.85f);
    return c.to_picture();
}

RgbPicture make_masthead() {
    const int W = 640, H = 100;
    // make_icon repeats this seed, these colours and this nebula strength to get a matching sky;
    // change them together.
    Canvas c = space_canvas(W, H, 11, hex(0x020108), hex(0x0e0826), 0.55f);
    paint_stars(c, 12, 2.2f, 0.9f, 0.04f);

    // A low arc of light behind the logo, like a planet's rim.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // An ellipse centred far below the picture, where d = 1 is its edge. Its top lies on
            // row 80, so of the edge just a shallow arc from about x = 90 to 410 shows in the 100
            // rows.
            const float dx = (x - 250.0f) / 420.0f, dy = (y - 330.0f) / 250.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float rim = std::exp(-std::pow((d - 1.0f) * 26.0f, 2.0f));
            const float haze = std::exp(-std::pow((d - 1.0f) * 7.0f, 2.0f)) * 0.25f;
            // Inside the planet the sky and its stars are dimmed first; done after the next line,
            // this would dim the rim and haze as well.
            if (d < 1.0f) c.at(x, y) = c.at(x, y) * 0.4f + hex(0x060414) * 0.6f;
            c.at(x, y) += hex(0x3aa0ff) * (rim * 0.55f) + hex(0x6040c0) * haze;
        }

    const TextMask logo = render_text(FontFace::SansBold, "QUORLIX", masthead_logo_options(1.0f));
    const LogoStyle style = masthead_logo_style(1.0f);
    const int logo_x = 26, logo_y = 16;
    paint_logo(c, logo, logo_x, logo_y, style, [](float t, int x, int) { return masthead_chrome(t, x); });
    // The sparkles come after the logo so that they sit on top of it. Their offsets are fixed
    // distances from its corner and must be adjusted if the lettering changes size.
    paint_sparkle(c, logo_x + 58.0f, logo_y + 6.0f, 14.0f, hex(0xffffff) * 0.9f);
    paint_sparkle(c, logo_x + 395.0f, logo_y + 60.0f, 9.0f, hex(0xc0e0ff) * 0.7f);

    TextOptions issue_options;
    issue_options.pixel_size = 26;
    issue_options.slant = 0.16f;
    issue_options.tracking = 1.5f;
    const TextMask issue = render_text(FontFace::SansBold, "issue six", issue_options);
    // Starts from the big logo's style, so fields not set below, such as the bevel strength, stay
    // equal to it.
    LogoStyle small = style;
    small.outline = 1.5f;
    small.glow_radius = 4.0f;
    small.glow_colour = hex(0xff5020);
    small.glow_strength = 0.9f;
    small.bevel = 1.0f;
    small.shadow = 2.0f;
    // Placed from the measured ink width, so the right margin stays 24 pixels whatever the text.
    const int issue_x = W - 24 - issue.mask.width, issue_y = 58;
    paint_logo(c, issue, issue_x, issue_y, small, [](float t, int, int) { return copper(t); });

    // A thin copper rule closes the banner above the list window.
    for (int x = 0; x < W; ++x) {
        // The rule fades in over 80 pixels at either end.
        const float fade =
            smoothstep(0.0f, 80.0f, static_cast<float>(x)) * smoothstep(0.0f, 80.0f, static_cast<float>(W - 1 - x));
        c.at(x, H - 2) = mix(c.at(x, H - 2), copper(0.15f), 0.8f * fade);
        c.at(x, H - 1) = mix(c.at(x, H - 1), copper(0.6f), 0.8f * fade);
    }
    return c.to_picture();
}

}  // namespace artgen

namespace artgen {

RgbPicture make_selector_panel() {
    const int W = 640, H = 50;
    Canvas c(W, H);
    c.fill([](int x, int y) {
        const float t = static_cast<float>(y) / (H - 1);
        // The noise changes slowly along x but by more than a unit per row, which gives horizontal
        // brush lines. The two layers together reach about 0.04 either way, or 13% of brightness
        // after the factor of 3 below.
        const float brushed = (value_noise(x / 60.0f, y * 1.7f, 71) - 0.5f) * 0.06f +
                              (value_noise(x / 7.0f, y * 3.1f, 72) - 0.5f) * 0.025f;
        return mix(hex(0x34466a), hex(0x0c1222), std::pow(t, 0.8f)) * (1.0f + brushed * 3.0f);
    });
    // A bright lip under the white top line.
    for (int x = 0; x < W; ++x) {
        c.at(x, 1) = mix(c.at(x, 1), hex(0x8ea4d0), 0.5f);
        c.at(x, 2) = mix(c.at(x, 2), hex(0x5a6c98), 0.3f);
    }
    // Three columns of 213 pixels take up 639 of the 640.
    for (int k = 0; k < 3; ++k) {
        const int x0 = 213 * k;
        // Engraved separators between the songs.
        if (k > 0)
            for (int y = 3; y < H; ++y) {
                // A dark line beside a light one reads as a groove; both fade out from row 30 to
                // the bottom.
                const float fade = 1.0f - smoothstep(30.0f, 49.0f, static_cast<float>(y));
                c.at(x0 - 1, y) = mix(c.at(x0 - 1, y), hex(0x04060c), 0.8f * fade);
                c.at(x0, y) = mix(c.at(x0, y), hex(0x6a7ca8), 0.5f * fade);
            }
        // A level meter at the right of each column.
        Rng rng(80 + static_cast<uint64_t>(k));
        // Nine bars, five pixels wide and seven apart, run from 140 to 200 within the column,
        // short of the next separator at 213.
        for (int b = 0; b < 9; ++b) {
            const int bx = x0 + 140 + b * 7;
            const float level = 0.3f + 0.7f * std::fabs(std::sin(b * 0.9f + k * 2.0f)) * rng.range(0.6f, 1.0f);
            // The bars stand on row 43. A level of 1 gives 34 rows and a top at row 10.
            const int top = H - 6 - static_cast<int>(level * 34.0f);
            for (int y = top; y < H - 6; ++y) {
                if ((H - 6 - y) % 3 == 0) continue;  // segmented like a hardware meter
                const float v = static_cast<float>(H - 6 - y) / 34.0f;
                // The colour depends on the height above the foot, not on the bar's own length, so
                // short bars stay green and the tallest turn red.
                const Rgb led = ramp({hex(0x30ff70), hex(0xe0ff40), hex(0xff5020)}, v);
                for (int dx = 0; dx < 5; ++dx) c.blend(bx + dx, y, led, 0.28f);
            }
        }
    }
    return c.to_picture();
}

RgbPicture make_quit_panel() {
    const int W = 280, H = 80;
    Canvas c(W, H);
    c.fill([](int x, int y) {
        // The gradient runs from the top left to the bottom right. The weights let the 80 rows
        // count for 160 and the 280 columns for 168, so both directions matter about equally.
        const float t = clamp01((x * 0.6f + y * 2.0f) / (W * 0.6f + H * 2.0f));
        // One pixel in nine is lightened on each row, and the pattern moves two pixels left per
        // row, giving a slanted hatch.
        const float hatch = std::fmod(static_cast<float>(x + 2 * y), 9.0f) < 1.0f ? 0.05f : 0.0f;
        return mix(hex(0x40101e), hex(0x120a30), t) + hex(0x602040) * hatch;
    });
    // The question's band, lit from above.
    for (int y = 1; y < 15; ++y)
        for (int x = 0; x < W; ++x) {
            // Rows 1 to 14 run through the whole gradient, replacing the hatch beneath.
            const float t = static_cast<float>(y - 1) / 13.0f;
            c.at(x, y) = mix(hex(0x6a1a34), hex(0x2a0a1c), t);
        }
    TextOptions o;
    o.pixel_size = 78;
    const TextMask q = render_text(FontFace::SerifBold, "?", o);
    LogoStyle style{
        .outline = 0, .glow_radius = 6.0f, .glow_colour = hex(0xff3060), .glow_strength = 0.25f, .bevel = 2.0f};
    // The mark is painted at full strength on a copy and then mixed back at 35%, which makes fill
    // and glow translucent together. Mixing from row 15 down keeps it out of the question's band.
    Canvas mark = c;
    paint_logo(mark, q, W - 22 - q.mask.width, 14, style,
               [](float t, int, int) { return mix(hex(0xff90a0), hex(0x602040), t); });
    for (int y = 15; y < H; ++y)
        for (int x = 0; x < W; ++x) c.at(x, y) = mix(c.at(x, y), mark.at(x, y), 0.35f);
    // A soft vignette keeps the corners quiet.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The weights add up to 1 at the corners, which lose 35%; the middle of a side edge
            // loses 21%. It runs last, so the band and the mark are dimmed too.
            const float dx = (x - W / 2.0f) / (W / 2.0f), dy = (y - H / 2.0f) / (H / 2.0f);
            c.at(x, y) = c.at(x, y) * (1.0f - 0.35f * clamp01(dx * dx * 0.6f + dy * dy * 0.4f));
        }
    return c.to_picture();
}

RgbPicture make_contents_banner() {
    const int W = 640, H = 60;
    Canvas c(W, H);
    c.fill([](int x, int y) {
        const float band =
            std::exp(-std::pow((y - 30.0f) / 14.0f, 2.0f)) * std::exp(-std::pow((x - 320.0f) / 260.0f, 2.0f));
        return hex(0x0a0828) * 0.5f + hex(0x2a1060) * band * 0.6f;
    });
    paint_stars(c, 91, 0.8f, 0.5f, 0.0f);

    TextOptions o;
    o.pixel_size = 40;
    o.slant = 0.16f;
    o.tracking = 3.0f;
    const TextMask word = render_text(FontFace::SansBold, "CONTENTS", o);
    const int wx = (W - word.mask.width) / 2, wy = (H - word.mask.height) / 2;
    // Rules run out from either side of the word.
    for (int x = 0; x < W; ++x) {
        // The distance past the word's near side plus a 14-pixel margin, negative beneath the
        // word. With wx = 200, x = 150 gives 36. The rule is at full strength from 30 to 150 and
        // gone at 250.
        const float gap = static_cast<float>(std::max(wx - 14 - x, x - (wx + word.mask.width + 14)));
        if (gap < 0) continue;
        const float fade = smoothstep(0.0f, 30.0f, gap) * (1.0f - smoothstep(150.0f, 250.0f, gap));
        // Three copper rows from light to dark with a shadow row under them look like a raised
        // bar, at mid-height of the banner.
        c.at(x, 28) = mix(c.at(x, 28), copper(0.1f), 0.8f * fade);
        c.at(x, 29) = mix(c.at(x, 29), copper(0.5f), 0.9f * fade);
        c.at(x, 30) = mix(c.at(x, 30), copper(0.75f), 0.7f * fade);
        c.at(x, 31) = mix(c.at(x, 31), hex(0x000000), 0.5f * fade);
    }
    LogoStyle style{.outline = 2.0f,
                    .glow_radius = 5.0f,
                    .glow_colour = hex(0x5040ff),
                    .glow_strength = 1.0f,
                    .bevel = 1.5f,
                    .shadow = 3.0f};
    paint_logo(c, word, wx, wy, style, [](float t, int x, int) { return brushed_chrome(t, x, 0.9f, 93); });
    // Placed from the word's measured box, so the sparkles follow it if its size changes.
    paint_sparkle(c, wx + 8.0f, wy + 4.0f, 10.0f, hex(0xffffff) * 0.8f);
    paint_sparkle(c, wx + word.mask.width - 30.0f, wy + word.mask.height - 6.0f, 7.0f, hex(0xc0d8ff) * 0.6f);
    return c.to_picture();
}

RgbPicture make_icon(int size) {
    // Drawn four times as large (twice for the large ones) and averaged
    // down, so that even the smallest icon gets smooth edges; every measure
    // follows the size.
    const int SUPER = size >= 128 ? 2 : 4;
    // A 32-pixel icon is drawn at 128, a 128-pixel one at 256.
    const int n = size * SUPER;
    Canvas c = space_canvas(n, n, 11, hex(0x020108), hex(0x0e0826), 0.55f);
    // The masthead's planet rim, low behind the letter.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Centre and radius are fractions of n, so the arc sits alike at each size, with its
            // top at 0.6 of the height.
            const float dx = (x - 0.45f * n) / (0.95f * n), dy = (y - 1.55f * n) / (0.95f * n);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float rim = std::exp(-std::pow((d - 1.0f) * 22.0f, 2.0f));
            c.at(x, y) += hex(0x3aa0ff) * (rim * 0.55f);
        }
    // The "Q" fills about four fifths of the square (more in the smallest
    // icons): its ink in the masthead is measured and the masthead's
    // measures scaled to match.
    const TextMask probe = render_text(FontFace::SansBold, "Q", masthead_logo_options(1.0f));
    const float fill = size <= 24 ? 0.84f : 0.78f;
    // The longer side of the measured ink decides, so the letter fits both ways. For a 32-pixel
    // icon and a probe 70 pixels long, 0.78 * 128 / 70 gives a scale of about 1.43.
    const float scale =
        fill * static_cast<float>(n) / static_cast<float>(std::max(probe.mask.width, probe.mask.height));
    const TextMask q = render_text(FontFace::SansBold, "Q", masthead_logo_options(scale));
    LogoStyle style = masthead_logo_style(scale);
    // The dark rim keeps at least one pixel of the icon, so that the letter
    // stands out of the sky at the smallest sizes too.
    style.outline = std::max(style.outline, 1.0f * SUPER);
    // Moving up and left by half the shadow's offset centres letter and shadow together: a shadow
    // of 6 moves it by 3.
    const int qx = (n - q.mask.width) / 2 - static_cast<int>(style.shadow / 2);
    const int qy = (n - q.mask.height) / 2 - static_cast<int>(style.shadow / 2);
    // Dividing x by SUPER gives the streaks in final pixels; at full canvas resolution the
    // averaging below would largely smooth them away.
    paint_logo(c, q, qx, qy, style, [SUPER](float t, int x, int) { return masthead_chrome(t, x / SUPER); });
    return c.reduced(SUPER).to_picture();
}

}  // namespace artgen
