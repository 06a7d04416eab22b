// The drawing kit: canvas, masks, noise, polygons and FreeType text.
#include "tools/artgen/raster.h"

#include <ft2build.h>

#include <map>
#include <memory>
#include FT_FREETYPE_H

namespace artgen {

// Builds pictures in floating point and turns them into 8-bit RGB at the end. Shapes and text
// become coverage masks, which can be blurred, dilated, padded or reduced before a canvas blends
// them in with paint or adds them as light with glow. Canvas values may rise above 1 while layers
// add up, and to_picture clamps them. Noise and random numbers depend only on arguments and seeds,
// so the same calls repeat the same picture. Text shares one process-wide set of FreeType faces,
// so render_text sets size and transform anew on each call.
Rgb ramp(const std::vector<Rgb>& stops, float t) {
    if (stops.empty()) return {};
    if (stops.size() == 1) return stops[0];
    // In units of segments: with three stops, t = 0.75 becomes 1.5, so i is 1 and the result lies
    // halfway between the second and third stops.
    t = clamp01(t) * static_cast<float>(stops.size() - 1);
    // The cap keeps i + 1 valid at t = 1, where the fraction passed to mix becomes 1 and gives the
    // last stop.
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - static_cast<float>(i));
}

// --- masks -----------------------------------------------------------------

Mask blurred(const Mask& m, float sigma) {
    // The kernel divides by sigma squared, so zero has to leave here.
    if (sigma <= 0.0f) return m;
    // Three sigmas a side hold nearly all of a Gaussian's weight; sigma 1.5 gives radius 5 and 11
    // taps.
    const int radius = static_cast<int>(std::ceil(sigma * 3.0f));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = std::exp(-0.5f * i * i / (sigma * sigma));
    // With weights summing to 1, flat areas away from the border keep their value despite the
    // cut-off tails.
    for (float& k : kernel) k /= sum;
    Mask tmp(m.width, m.height), out(m.width, m.height);
    // Rows first, then columns over tmp: a 2D Gaussian is the product of two 1D ones, so the cost
    // grows with the kernel width and not its square. Reads past the edge give 0, so coverage
    // fades near the border unless the mask is padded beforehand.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += kernel[i + radius] * m.at(x + i, y);
            tmp.ref(x, y) = s;
        }
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float s = 0;
            for (int i = -radius; i <= radius; ++i) s += kernel[i + radius] * tmp.at(x, y + i);
            out.ref(x, y) = s;
        }
    return out;
}

Mask dilated(const Mask& m, float radius) {
    const int r = static_cast<int>(std::ceil(radius));
    struct Tap {
        int dx, dy;
        float weight;
    };
    // The disc is worked out once as a list of weighted taps; each output pixel then takes its
    // largest weighted neighbour.
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // The weight falls from 1 to 0 across one pixel around the radius. For radius 1.5, a
            // tap at distance 1 weighs 1, the diagonal at 1.41 about 0.59, and one at distance 2
            // is left out.
            const float w = clamp01(radius + 0.5f - d);
            if (w > 0) taps.push_back({dx, dy, w});
        }
    Mask out(m.width, m.height);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            float best = 0;
            for (const Tap& t : taps) best = std::max(best, m.at(x + t.dx, y + t.dy) * t.weight);
            out.ref(x, y) = best;
        }
    return out;
}

// The content moves right and down by pad, so a caller has to subtract pad from the paint position
// to keep it in place.
Mask padded(const Mask& m, int pad) {
    Mask out(m.width + 2 * pad, m.height + 2 * pad);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) out.ref(x + pad, y + pad) = m.a[static_cast<size_t>(y) * m.width + x];
    return out;
}

Mask reduced(const Mask& m, int factor) {
    // Integer division drops an incomplete last block: width 10 with factor 4 gives 2 columns, and
    // the last two source columns go unread.
    Mask out(m.width / factor, m.height / factor);
    const float inv = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float s = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) s += m.at(x * factor + i, y * factor + j);
            out.ref(x, y) = s * inv;
        }
    return out;
}

// --- canvas ----------------------------------------------------------------

Canvas::Canvas(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Canvas::blend(int x, int y, Rgb c, float alpha) {
    if (!inside(x, y) || alpha <= 0) return;
    Rgb& p = at(x, y);
    // Only the upper end needs a cap, as alpha at or below 0 has returned already; above 1 the mix
    // would overshoot c.
    p = mix(p, c, std::min(alpha, 1.0f));
}

void Canvas::add(int x, int y, Rgb c) {
    // Sums are left unlimited so that overlapping lights keep their full strength until to_picture
    // clamps them.
    if (inside(x, y)) at(x, y) += c;
}

void Canvas::paint(const Mask& m, int ox, int oy, Rgb colour, float opacity) {
    paint_with(
        m, ox, oy, [&](int, int) { return colour; }, opacity);
}

void Canvas::glow(const Mask& m, int ox, int oy, Rgb colour, float strength) {
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // Unlike in paint, coverage times strength is not capped at 1, so a strength above 1
            // gives brighter light.
            const float a = m.a[static_cast<size_t>(y) * m.width + x] * strength;
            if (a > 0) add(ox + x, oy + y, colour * a);
        }
}

Canvas Canvas::reduced(int factor) const {
    Canvas out(w_ / factor, h_ / factor);
    const float inv = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < out.h_; ++y)
        for (int x = 0; x < out.w_; ++x) {
            Rgb s;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) s += at(x * factor + i, y * factor + j);
            // Averaging comes before any clamping, so bright samples count in full: with factor 2,
            // one sample of 4 among three of 0 gives 1.
            out.at(x, y) = s * inv;
        }
    return out;
}

RgbPicture Canvas::to_picture() const {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    RgbPicture out;
    out.width = w_;
    out.height = h_;
    out.rgb.resize(static_cast<size_t>(w_) * h_ * 3);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // The offset runs from 1/32 to 31/32, and adding it before the floor rounds up in
            // proportion to the fraction: a level of 100.25 becomes 101 in 4 of every 16 cells.
            // All three channels share it, so greys stay grey.
            const float d = (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
            const Rgb& c = at(x, y);
            const float ch[3] = {c.r, c.g, c.b};
            for (int k = 0; k < 3; ++k) {
                const float v = std::floor(clamp01(ch[k]) * 255.0f + d);
                out.rgb[(static_cast<size_t>(y) * w_ + x) * 3 + k] = static_cast<uint8_t>(std::min(v, 255.0f));
            }
        }
    return out;
}

// --- random numbers and noise ---------------------------------------------

Rng::Rng(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) { next(); }

uint32_t Rng::next() {
    // The output is made from the state before the step; its top five bits choose the rotation.
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The & 31 turns a left shift of 32 into 0 when rot is 0, since shifting a 32-bit value by 32
    // is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Only the top 24 bits are used, which a float holds exactly, so the result cannot round up to 1.
float Rng::uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float hash01(int x, int y, uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so negative coordinates are valid input too.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float value_noise(float x, float y, uint32_t seed) {
    // Floor and not a plain cast, so fractions stay in 0..1 below zero: x = -0.25 gives cell -1
    // and fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // This fade curve has zero first and second derivatives at 0 and 1, so neighbouring cells join
    // without a visible crease.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    const float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    const float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

float fbm(float x, float y, int octaves, uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // A separate seed per octave keeps the layers from repeating the same lattice values.
        sum += amplitude * value_noise(x, y, seed + static_cast<uint32_t>(i) * 1013u);
        total += amplitude;
        amplitude *= gain;
        // Rotate between octaves so the lattice does not show.
        const float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
        // Both new coordinates come from the old pair before either is replaced. The step also
        // doubles the frequency, as 1.6² + 1.2² = 4, and the offsets stop the origin from being a
        // lattice point in every octave.
        x = nx + 17.31f;
        y = ny + 5.77f;
    }
    // Dividing by the summed amplitudes normalises the result: three octaves at gain 0.5 divide by
    // 1.75. At least one octave is required, or this is 0 / 0.
    return sum / total;
}

// --- polygons and lines ----------------------------------------------------

namespace {

bool inside_polygon(const std::vector<std::pair<float, float>>& p, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Counts the edges crossed by a ray running right from the point. The one-sided comparison
        // counts a shared vertex consistently and skips horizontal edges, so the division never
        // meets a zero height.
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) + p[i].first)
            in = !in;
    }
    return in;
}

}  // namespace

void fill_polygon(Mask& m, const std::vector<std::pair<float, float>>& points, float value) {
    if (points.size() < 3) return;
    float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
    for (const auto& p : points) {
        x0 = std::min(x0, p.first);
        x1 = std::max(x1, p.first);
        y0 = std::min(y0, p.second);
        y1 = std::max(y1, p.second);
    }
    // Clipping to the mask is required because ref does no bounds check.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), ix1 = std::min(m.width - 1, static_cast<int>(x1));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0))), iy1 = std::min(m.height - 1, static_cast<int>(y1));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            int hits = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    hits += inside_polygon(points, x + (i + 0.5f) / 4.0f, y + (j + 0.5f) / 4.0f) ? 1 : 0;
            // Eight hits of 16 give half of value. Taking the maximum keeps overlapping shapes
            // from adding up.
            if (hits) m.ref(x, y) = std::max(m.ref(x, y), value * static_cast<float>(hits) / 16.0f);
        }
}

void fill_disc(Mask& m, float cx, float cy, float radius, float value) {
    // The box reaches a pixel past the radius to take in the soft edge, and is clipped for ref.
    const int x0 = std::max(0, static_cast<int>(cx - radius - 1)),
              x1 = std::min(m.width - 1, static_cast<int>(cx + radius + 1));
    const int y0 = std::max(0, static_cast<int>(cy - radius - 1)),
              y1 = std::min(m.height - 1, static_cast<int>(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage is half where a pixel's centre lies on the circle and ramps over half a
            // pixel to each side.
            const float a = clamp01(radius - d + 0.5f) * value;
            if (a > 0) m.ref(x, y) = std::max(m.ref(x, y), a);
        }
}

void draw_line(Mask& m, float x0, float y0, float x1, float y1, float width, float value) {
    const float half = width * 0.5f;
    const int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - half - 1));
    const int bx1 = std::min(m.width - 1, static_cast<int>(std::max(x0, x1) + half + 1));
    const int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - half - 1));
    const int by1 = std::min(m.height - 1, static_cast<int>(std::max(y0, y1) + half + 1));
    // The lower limit on len2 lets a zero-length line come out as a dot and avoids dividing by
    // zero.
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            const float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // Position of the nearest point along the segment; clamping it to the ends makes the
            // line's caps round.
            const float t = clamp01((px * dx + py * dy) / len2);
            const float d = std::hypot(px - t * dx, py - t * dy);
            const float a = clamp01(half - d + 0.5f) * value;
            if (a > 0) m.ref(x, y) = std::max(m.ref(x, y), a);
        }
}

// --- text ------------------------------------------------------------------

std::string font_path(FontFace face) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    switch (face) {
        case FontFace::Sans: return dir + "DejaVuSans.ttf";
        case FontFace::SansBold: return dir + "DejaVuSans-Bold.ttf";
        case FontFace::Mono: return dir + "DejaVuSansMono.ttf";
        case FontFace::MonoBold: return dir + "DejaVuSansMono-Bold.ttf";
        case FontFace::Serif: return dir + "DejaVuSerif.ttf";
        case FontFace::SerifBold: return dir + "DejaVuSerif-Bold.ttf";
    }
    return dir;
}

namespace {

// The FreeType library and the faces opened so far, for the process.
class FontLibrary {
public:
    FontLibrary() {
        if (FT_Init_FreeType(&library_) != 0) throw ArtError("cannot start FreeType");
    }
    ~FontLibrary() {
        // Faces belong to the library and have to be released before it.
        for (auto& [face_id, face] : faces_) FT_Done_Face(face);
        FT_Done_FreeType(library_);
    }
    // A copy would release the same handles twice.
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Opens a face on first use and hands out the same handle afterwards. This class keeps
    // ownership, so callers must not release it.
    FT_Face face(FontFace id) {
        auto found = faces_.find(id);
        if (found != faces_.end()) return found->second;
        FT_Face face = nullptr;
        const std::string path = font_path(id);
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0)
            throw ArtError("cannot load font " + path + " (package fonts-dejavu-core)");
        faces_[id] = face;
        return face;
    }

private:
    FT_Library library_ = nullptr;
    std::map<FontFace, FT_Face> faces_;
};

FontLibrary& fonts() {
    // FreeType starts at the first call; if the constructor throws, the next call tries again.
    static FontLibrary library;
    return library;
}

std::vector<uint32_t> decode_utf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int extra = 0;
        // The lead byte tells how many continuation bytes follow, each adding six bits: 0xC3 0xA9
        // starts as 3 and becomes 0xE9.
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        out.push_back(cp);
    }
    return out;
}

}  // namespace

TextMask render_text(FontFace face_id, const std::string& utf8, const TextOptions& options) {
    FT_Face face = fonts().face(face_id);
    // Sizes are in 1/64 pixel, since at 72 dpi a point equals a pixel: pixel_size 8 is passed as
    // 512.
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(options.pixel_size * 64.0f)), 72, 72);
    FT_Matrix matrix;
    // Matrix entries are 16.16 fixed point, so 1.0 is 65536. The xy term shifts x in proportion to
    // height, which leans the glyphs.
    matrix.xx = static_cast<FT_Fixed>(std::lround(options.stretch * 65536.0f));
    matrix.xy = static_cast<FT_Fixed>(std::lround(options.slant * 65536.0f));
    matrix.yx = 0;
    matrix.yy = static_cast<FT_Fixed>(std::lround(options.squash * 65536.0f));
    const FT_Int32 flags = FT_LOAD_RENDER | (options.hinting ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);

    struct Placed {
        int x, y, w, h;  // y relative to the baseline, down positive
        std::vector<uint8_t> bits;
    };
    // Glyphs are first collected as separate bitmaps, because the mask's size is known only once
    // all of them are placed.
    std::vector<Placed> placed;
    float pen = options.phase;
    FT_UInt previous = 0;
    for (uint32_t cp : decode_utf8(utf8)) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            // Kerning comes back without the transform, so stretch is applied here.
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0)
                pen += static_cast<float>(kern.x) / 64.0f * options.stretch;
        }
        // Whole pixels go into the placement and the rest into the outline's shift: a pen at 12.25
        // gives 12 and a delta of 16/64.
        const float whole = std::floor(pen);
        FT_Vector delta;
        delta.x = static_cast<FT_Pos>(std::lround((pen - whole) * 64.0f));
        delta.y = static_cast<FT_Pos>(std::lround(options.rise * 64.0f));
        FT_Set_Transform(face, &matrix, &delta);
        if (FT_Load_Glyph(face, index, flags) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        Placed p;
        p.x = static_cast<int>(whole) + slot->bitmap_left;
        // FreeType measures bitmap_top upwards from the baseline, while mask rows run down.
        p.y = -slot->bitmap_top;
        p.w = static_cast<int>(slot->bitmap.width);
        p.h = static_cast<int>(slot->bitmap.rows);
        // The next load reuses the slot, so the pixels are copied out, stepping by pitch because
        // source rows may be padded.
        p.bits.resize(static_cast<size_t>(p.w) * p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                p.bits[static_cast<size_t>(y) * p.w + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        if (p.w > 0 && p.h > 0) placed.push_back(std::move(p));
        // The slot's advance has already been through the matrix, so stretch is not applied again.
        // Spaces have no bitmap but still move the pen here.
        pen += static_cast<float>(slot->advance.x) / 64.0f + options.tracking;
        previous = index;
    }
    // The face is cached and shared, so the transform must not stay on it.
    FT_Set_Transform(face, nullptr, nullptr);

    TextMask out;
    // Tracking after the last glyph is taken off: three advances of 8 with tracking 2 give 28.
    out.advance = pen - options.phase - options.tracking;
    if (placed.empty()) {
        // Text without ink still gets a valid blank mask that callers can paint as usual.
        out.mask = Mask(2 * options.pad + 1, 2 * options.pad + 1);
        out.baseline = options.pad;
        out.origin = options.pad;
        return out;
    }
    int x0 = placed[0].x, x1 = placed[0].x + placed[0].w, y0 = placed[0].y, y1 = placed[0].y + placed[0].h;
    for (const Placed& p : placed) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x + p.w);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y + p.h);
    }
    out.mask = Mask(x1 - x0 + 2 * options.pad, y1 - y0 + 2 * options.pad);
    // Ink from row -10 to 3 with pad 2 gives a mask 17 high with its baseline at row 12.
    out.baseline = options.pad - y0;
    out.origin = options.pad - x0;
    for (const Placed& p : placed)
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                float& a = out.mask.ref(p.x - x0 + options.pad + x, p.y - y0 + options.pad + y);
                // Neighbouring glyphs may share pixels, so their coverage is added and capped at
                // 1.
                a = std::min(1.0f, a + p.bits[static_cast<size_t>(y) * p.w + x] / 255.0f);
            }
    return out;
}

TextMask hinted_text(FontFace face, float pixel_size, const std::string& utf8) {
    TextOptions options;
    options.pixel_size = pixel_size;
    options.hinting = true;
    // The mask is cropped to the ink, so callers place it through origin and baseline, not its
    // corner.
    return render_text(face, utf8, options);
}

}  // namespace artgen
