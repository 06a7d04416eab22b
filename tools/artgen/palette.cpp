// Median cut, k-means refinement and serpentine Floyd-Steinberg dithering.
#include "tools/artgen/palette.h"

#include <array>

namespace artgen {

namespace {

using Colour = std::array<int, 3>;

// Reduces a canvas to 256 colours with one index per pixel. quantize rounds the pixels to 8 bits,
// splits them through Box into up to 255 groups, and takes the group means as entries 1 onward,
// with black at 0. Three k-means rounds then move those entries, using nearest to assign pixels.
// The last pass picks an index for each pixel and, when dithering, pushes the error on to pixels
// not yet visited.
struct Box {
    std::vector<Colour> colours;
    int axis = 0;   // the channel with the widest range
    int range = 0;  // that range

    explicit Box(std::vector<Colour> cs) : colours(std::move(cs)) {
        // Starting below zero lets a box of one colour record range 0. An empty box stays at -1,
        // and both are passed over when choosing a split. Equal ranges keep the earlier channel.
        range = -1;
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (const Colour& c : colours) {
                lo = std::min(lo, c[k]);
                hi = std::max(hi, c[k]);
            }
            if (hi - lo > range) {
                range = hi - lo;
                axis = k;
            }
        }
    }
};

Colour to_colour(const Rgb& c) {
    return {static_cast<int>(std::lround(clamp01(c.r) * 255.0f)), static_cast<int>(std::lround(clamp01(c.g) * 255.0f)),
            static_cast<int>(std::lround(clamp01(c.b) * 255.0f))};
}

// Squared and weighted, so only good for comparing. The largest value, 9 * 255 * 255 = 585225,
// fits an int easily.
int distance(const Colour& a, const std::array<float, 3>& b) {
    // Weighted toward the eye's sensitivity.
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return static_cast<int>(dr * dr * 3.0f + dg * dg * 4.0f + db * db * 2.0f);
}

// The palette must not be empty. Ties go to the lowest index, so a black pixel gets entry 0 even
// when later entries are black too.
int nearest(const std::vector<std::array<float, 3>>& palette, const Colour& c) {
    int best = 0, best_d = distance(c, palette[0]);
    for (size_t i = 1; i < palette.size(); ++i) {
        const int d = distance(c, palette[i]);
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

IndexedPicture quantize(const Canvas& canvas, bool dither) {
    const int w = canvas.width(), h = canvas.height();
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(to_colour(canvas.at(x, y)));

    // Median cut into 255 boxes: always split the box with the widest
    // range weighted by its share of pixels.
    std::vector<Box> boxes;
    boxes.emplace_back(pixels);
    while (boxes.size() < 255) {
        size_t pick = 0;
        double best = -1;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // The square root softens the pull of large areas: range 100 over 400 pixels scores
            // 2000, range 50 over 2500 pixels scores 2500 and is split first.
            const double score =
                static_cast<double>(boxes[i].range) * std::sqrt(static_cast<double>(boxes[i].colours.size()));
            if (boxes[i].colours.size() > 1 && boxes[i].range > 0 && score > best) {
                best = score;
                pick = i;
            }
        }
        // Every box now holds a single colour, so the picture needs fewer than 255 entries.
        if (best < 0) break;
        // The colours and axis are taken out before the box is replaced and the vector grows.
        std::vector<Colour> cs = std::move(boxes[pick].colours);
        const int axis = boxes[pick].axis;
        // Comparing whole colours on a tie makes the order, and so the palette, independent of how
        // the sort treats equal keys.
        std::sort(cs.begin(), cs.end(), [axis](const Colour& a, const Colour& b) {
            if (a[axis] != b[axis]) return a[axis] < b[axis];
            return a < b;
        });
        // Halved by pixel count, not by value: 5 pixels give 2 below and 3 above. Since the box
        // had at least two, neither half is empty.
        std::vector<Colour> upper(cs.begin() + static_cast<long>(cs.size() / 2), cs.end());
        cs.resize(cs.size() / 2);
        boxes[pick] = Box(std::move(cs));
        boxes.emplace_back(std::move(upper));
    }
    std::vector<std::array<float, 3>> palette(1, {0, 0, 0});
    for (const Box& b : boxes) {
        std::array<double, 3> sum{0, 0, 0};
        for (const Colour& c : b.colours)
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
        const double n = static_cast<double>(std::max<size_t>(1, b.colours.size()));
        palette.push_back(
            {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)});
    }
    while (palette.size() < 256) palette.push_back({0, 0, 0});

    // K-means rounds over every third pixel; entry 0 stays black.
    for (int round = 0; round < 3; ++round) {
        // Per entry: three channel sums and a pixel count. Entries that attract no sample keep
        // their colour, which also avoids dividing by zero.
        std::vector<std::array<double, 4>> acc(256, {0, 0, 0, 0});
        for (size_t k = 0; k < pixels.size(); k += 3) {
            const Colour& c = pixels[k];
            auto& a = acc[static_cast<size_t>(nearest(palette, c))];
            a[0] += c[0];
            a[1] += c[1];
            a[2] += c[2];
            a[3] += 1;
        }
        for (size_t i = 1; i < 256; ++i)
            if (acc[i][3] > 0)
                palette[i] = {static_cast<float>(acc[i][0] / acc[i][3]), static_cast<float>(acc[i][1] / acc[i][3]),
                              static_cast<float>(acc[i][2] / acc[i][3])};
    }

    IndexedPicture out;
    out.width = w;
    out.height = h;
    out.indices.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k)
            out.palette[i * 3 + k] =
                static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(palette[i][k])), 0, 255));
    // Errors are measured against the rounded colours that are stored, so the dithering also makes
    // up for the rounding of the palette.
    std::vector<std::array<float, 3>> exact(256);
    for (size_t i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) exact[i][k] = out.palette[i * 3 + k];

    // Serpentine Floyd-Steinberg over the 8-bit colours.
    std::vector<std::array<float, 3>> work(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < work.size(); ++i)
        for (int k = 0; k < 3; ++k) work[i][k] = static_cast<float>(pixels[i][k]);
    for (int y = 0; y < h; ++y) {
        const bool forward = (y % 2) == 0;
        for (int step = 0; step < w; ++step) {
            const int x = forward ? step : w - 1 - step;
            auto& p = work[static_cast<size_t>(y) * w + x];
            // Clamping before the error is taken drops any excess outside 0 to 255, so it cannot
            // build up across a region the palette can't match.
            const Colour c = {std::clamp(static_cast<int>(std::lround(p[0])), 0, 255),
                              std::clamp(static_cast<int>(std::lround(p[1])), 0, 255),
                              std::clamp(static_cast<int>(std::lround(p[2])), 0, 255)};
            const int index = nearest(exact, c);
            out.indices[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
            if (!dither) continue;
            // Odd rows run right to left and mirror the weights, so error always moves to
            // unvisited pixels and does not drift to one side.
            const int dir = forward ? 1 : -1;
            for (int k = 0; k < 3; ++k) {
                const float e = static_cast<float>(c[k]) - exact[static_cast<size_t>(index)][k];
                auto spread = [&](int dx, int dy, float weight) {
                    const int nx = x + dx, ny = y + dy;
                    // Shares falling off the sides or the bottom are dropped. dy is never
                    // negative, so the top needs no test.
                    if (nx < 0 || nx >= w || ny >= h) return;
                    work[static_cast<size_t>(ny) * w + nx][k] += e * weight;
                };
                // The weights add up to 1. A value of 100 matched to 92 leaves 8: 3.5 goes to the
                // next pixel, then 1.5, 2.5 and 0.5 to the row below.
                spread(dir, 0, 7.0f / 16.0f);
                spread(-dir, 1, 3.0f / 16.0f);
                spread(0, 1, 5.0f / 16.0f);
                spread(dir, 1, 1.0f / 16.0f);
            }
        }
    }
    return out;
}

}  // namespace artgen
