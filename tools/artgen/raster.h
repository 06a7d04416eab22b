// The drawing kit behind the generators: a floating-point RGB canvas,
// coverage masks with blur and dilation, deterministic noise, and text set
// through FreeType in the DejaVu faces.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/artgen/artgen.h"

namespace artgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Rgb operator*(float k, Rgb a) { return a * k; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb& operator+=(Rgb& a, Rgb b) { return a = a + b; }
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }
// 0xRRGGBB as a colour in 0..1.
inline Rgb hex(uint32_t v) { return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f}; }
inline float luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Colour ramp through evenly spaced stops, t in 0..1.
Rgb ramp(const std::vector<Rgb>& stops, float t);

// Coverage mask, 0..1 per pixel; reads outside give 0.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> a;

    Mask() = default;
    Mask(int w, int h) : width(w), height(h), a(static_cast<size_t>(w) * h, 0.0f) {}
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return a[static_cast<size_t>(y) * width + x];
    }
    float& ref(int x, int y) { return a[static_cast<size_t>(y) * width + x]; }
};

// Separable Gaussian blur (sigma in pixels); same size, zero outside.
Mask blurred(const Mask& m, float sigma);
// Disc-shaped maximum filter of the given radius.
Mask dilated(const Mask& m, float radius);
// The mask with `pad` empty pixels added on every side.
Mask padded(const Mask& m, int pad);
// Scales the mask down by an integer factor, averaging.
Mask reduced(const Mask& m, int factor);

class Canvas {
public:
    Canvas(int w, int h, Rgb fill = {});
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Rgb& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Alpha blend / add with clipping to the canvas.
    void blend(int x, int y, Rgb c, float alpha);
    void add(int x, int y, Rgb c);
    // Every pixel of the mask, placed with its top-left at (ox, oy), blended
    // with `colour` (a constant or a function of canvas x, y).
    void paint(const Mask& m, int ox, int oy, Rgb colour, float opacity = 1.0f);
    template <class F>
    void paint_with(const Mask& m, int ox, int oy, F colour, float opacity = 1.0f) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const float a = m.a[static_cast<size_t>(y) * m.width + x] * opacity;
                if (a > 0) blend(ox + x, oy + y, colour(ox + x, oy + y), a);
            }
    }
    void glow(const Mask& m, int ox, int oy, Rgb colour, float strength);
    // Fills every pixel with f(x, y).
    template <class F>
    void fill(F f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) at(x, y) = f(x, y);
    }
    // Averages factor x factor blocks.
    Canvas reduced(int factor) const;
    // Rounds to 8 bits with a faint ordered dither against banding.
    RgbPicture to_picture() const;

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// Deterministic pseudo-random numbers (PCG32).
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint32_t next();
    float uniform();  // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint64_t state_;
};

// Integer hash to [0, 1).
float hash01(int x, int y, uint32_t seed);
// Smooth value noise in 0..1 and its fractal sum (normalised to 0..1).
float value_noise(float x, float y, uint32_t seed);
float fbm(float x, float y, int octaves, uint32_t seed, float gain = 0.5f);

// Text. Faces of the DejaVu family.
enum class FontFace { Sans, SansBold, Mono, MonoBold, Serif, SerifBold };
std::string font_path(FontFace face);

struct TextOptions {
    float pixel_size = 16;
    float tracking = 0;  // extra pixels between glyphs
    float slant = 0;     // horizontal shear (0.2 for an oblique)
    float stretch = 1;   // horizontal scale
    float squash = 1;    // vertical scale about the baseline
    float rise = 0;      // pixels the ink is lifted after squashing
    float phase = 0;     // sub-pixel start of the pen, 0 to 1
    bool hinting = false;
    int pad = 0;  // empty border around the ink box
};
struct TextMask {
    Mask mask;
    int baseline = 0;   // mask row of the baseline
    int origin = 0;     // mask column of the pen's starting point
    float advance = 0;  // pen advance in pixels
};
// Sets a UTF-8 string on one line; the mask is cropped to the ink (plus pad).
TextMask render_text(FontFace face, const std::string& utf8, const TextOptions& options);
// Small print: hinted to the pixel grid, no other options.
TextMask hinted_text(FontFace face, float pixel_size, const std::string& utf8);

// Filled polygon coverage (even-odd, 4 x 4 samples a pixel) onto a mask.
void fill_polygon(Mask& m, const std::vector<std::pair<float, float>>& points, float value = 1.0f);
// Anti-aliased disc and line onto a mask.
void fill_disc(Mask& m, float cx, float cy, float radius, float value = 1.0f);
void draw_line(Mask& m, float x0, float y0, float x1, float y1, float width, float value = 1.0f);

}  // namespace artgen
