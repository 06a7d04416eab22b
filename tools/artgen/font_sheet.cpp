// The font sheet: every glyph of the three fonts set through FreeType into
// its rectangle, light on black, as grey levels that the viewer's channel
// blits can colour.
#include "tools/artgen/font_sheet.h"

#include <cmath>

namespace artgen {

namespace {

constexpr int SHEET_W = 320;
constexpr int SHEET_H = 240;
constexpr int DEFAULT_GLYPH_SIZE = 2;

std::string utf8_of(uint32_t cp) {
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    if (cp < 0x800) return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

// The hinter lines stems up with the rows but not with the columns, so a
// stem can fall across two columns as two grey ones. Of four sub-pixel
// starts, take the one whose ink is crispest (most coverage in fewest pixels).
TextMask sharpest(FontFace face, const std::string& text, TextOptions options) {
    TextMask best;
    float best_score = -1;
    for (int k = 0; k < 4; ++k) {
        options.phase = static_cast<float>(k) * 0.25f;
        TextMask t = render_text(face, text, options);
        float sum = 0, squares = 0;
        for (float a : t.mask.a) {
            sum += a;
            squares += a * a;
        }
        const float score = sum > 0 ? squares / sum : 0;
        if (score > best_score + 1e-4f) {
            best_score = score;
            best = std::move(t);
        }
    }
    return best;
}

// Sets one character so that it fits `room` columns and `rows` rows below
// the rectangle's top, with its baseline `baseline` rows down: too wide, it
// is set narrower; reaching below the last row (the descender of a J or a
// parenthesis in a capitals-high rectangle), it is shortened from the
// bottom, its top staying where it was.
TextMask fit_character(const FontStyle& style, uint32_t cp, int room, int rows, float* stretch_out) {
    TextOptions options;
    options.pixel_size = style.pixel_size;
    options.hinting = true;
    const std::string text = utf8_of(cp);
    TextMask t = sharpest(style.face, text, options);
    for (int i = 0; i < 12 && t.mask.width > room; ++i) {
        options.stretch *= std::min(0.97f, static_cast<float>(room) / static_cast<float>(t.mask.width));
        t = sharpest(style.face, text, options);
    }
    const int top = style.baseline - t.baseline;
    const int bottom = top + t.mask.height - 1;
    if (bottom >= rows && top >= 0) {
        // Cap height c above the baseline stays; the ink below shrinks.
        const float c = static_cast<float>(t.baseline);
        const float height = static_cast<float>(t.mask.height);
        const float wanted = static_cast<float>(rows - top) - 0.5f;
        options.squash = wanted / height;
        options.rise = c * (1.0f - options.squash);
        t = sharpest(style.face, text, options);
    }
    *stretch_out = options.stretch;
    return t;
}

}  // namespace

const FontStyle FONT_STYLES[3] = {
    // small: body text, 15-pixel lines. Capitals 9 rows on 12-row
    // rectangles, x-height 7, descenders in rows 10 to 12 (13 for the g).
    {FontFace::Sans, 12.0f, 10, 0.7f},
    // medium: titles and second-level headings, 20-pixel lines. Capitals
    // 12 rows on 14-row rectangles, descenders in rows 13 to 16.
    {FontFace::Sans, 16.0f, 13, 0.8f},
    // large: headings, 45-pixel lines. Capitals 19 rows on 22-row
    // rectangles, descenders down to row 27 of the lower-case rectangles.
    {FontFace::Sans, 26.0f, 20, 0.9f},
};

GlyphSetting glyph_setting(const GlyphRect& rect) {
    const FontStyle& style = FONT_STYLES[rect.font];
    const int room = rect.x2 - rect.x1 + 1;
    const int rows = rect.y2 - rect.y1 + 1;
    GlyphSetting setting;
    if (rect.code == 229) {
        // The ring of the å sits right on the a, where the a's ascender
        // room would otherwise cut it off.
        float ring_stretch = 1.0f;
        const TextMask a = fit_character(style, 'a', room, rows, &setting.stretch);
        FontStyle ring_style = style;
        ring_style.pixel_size = style.pixel_size * 1.35f;
        const TextMask ring = fit_character(ring_style, 0x02DA, room, rows, &ring_stretch);
        const int a_top = style.baseline - a.baseline;
        const int ring_top = std::max(0, a_top - ring.mask.height);
        const int height = style.baseline - ring_top + (a.mask.height - a.baseline);
        setting.text.mask = Mask(std::max(a.mask.width, ring.mask.width), height);
        setting.text.baseline = style.baseline - ring_top;
        const int ax = (setting.text.mask.width - a.mask.width) / 2;
        const int rx = (setting.text.mask.width - ring.mask.width + 1) / 2;
        for (int y = 0; y < a.mask.height; ++y)
            for (int x = 0; x < a.mask.width; ++x)
                setting.text.mask.ref(ax + x, a_top - ring_top + y) = a.mask.at(x, y);
        for (int y = 0; y < ring.mask.height; ++y)
            for (int x = 0; x < ring.mask.width; ++x) {
                float& v = setting.text.mask.ref(rx + x, y);
                v = std::max(v, ring.mask.at(x, y));
            }
    } else if (rect.font == 1 && rect.code == '*') {
        // The medium font's asterisk is a 20 x 20 ornament: as large as its
        // square allows, centred both ways.
        FontStyle big = style;
        for (big.pixel_size = 40.0f; big.pixel_size > style.pixel_size; big.pixel_size -= 1.0f) {
            setting.text = fit_character(big, '*', room, rows, &setting.stretch);
            if (setting.text.mask.width <= room - 2 && setting.text.mask.height <= rows - 2) break;
        }
        setting.x = rect.x1 + (room - setting.text.mask.width) / 2;
        setting.y = rect.y1 + (rows - setting.text.mask.height) / 2;
        return setting;
    } else {
        setting.text = fit_character(style, rect.code, room, rows, &setting.stretch);
    }
    setting.x = rect.x1 + (room - setting.text.mask.width) / 2;
    setting.y = rect.y1 + style.baseline - setting.text.baseline;
    return setting;
}

IndexedPicture make_font_sheet() {
    IndexedPicture sheet;
    sheet.width = SHEET_W;
    sheet.height = SHEET_H;
    sheet.indices.assign(static_cast<size_t>(SHEET_W) * SHEET_H, 0);
    for (int i = 0; i < 256; ++i)
        sheet.palette[3 * i] = sheet.palette[3 * i + 1] = sheet.palette[3 * i + 2] = static_cast<uint8_t>(i);

    for (int g = 0; g < glyph_rect_count; ++g) {
        const GlyphRect& rect = glyph_rects[g];
        if (rect.code == ' ') continue;
        const FontStyle& style = FONT_STYLES[rect.font];
        const GlyphSetting s = glyph_setting(rect);
        for (int y = 0; y < s.text.mask.height; ++y)
            for (int x = 0; x < s.text.mask.width; ++x) {
                const int sx = s.x + x, sy = s.y + y;
                if (sx < rect.x1 || sx > rect.x2 || sy < rect.y1 || sy > rect.y2) continue;
                const float coverage = std::pow(clamp01(s.text.mask.at(x, y)), style.gamma);
                const auto level = static_cast<uint8_t>(std::lround(coverage * 255.0f));
                uint8_t& cell = sheet.indices[static_cast<size_t>(sy) * SHEET_W + sx];
                if (level > cell) cell = level;
            }
    }
    // Every code without a glyph of its own (; = @ [ ] $ and the rest) is
    // cut from the 2 x 2 corner: it draws as a small blob. Its right column
    // is also the first column of the small a, which must stay dark, so the
    // blob is the left column alone.
    for (int y = 0; y < DEFAULT_GLYPH_SIZE; ++y) {
        sheet.indices[static_cast<size_t>(y) * SHEET_W] = 255;
        sheet.indices[static_cast<size_t>(y) * SHEET_W + 1] = 0;
    }
    return sheet;
}

}  // namespace artgen
