// The processor's scaler: where the frame lands, exact colours at whole
// multiples, black bars, and even lines at the sizes between.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "platform/scaler.h"

namespace {

struct PlaceCase {
    int32_t width, height;
    bool integer_scale;
    FramePlace expected;
};

const PlaceCase place_cases[] = {
    {1920, 1080, false, {240, 0, 1440, 1080, 2}}, {1920, 1080, true, {320, 60, 1280, 960, 2}},
    {1366, 768, false, {171, 0, 1024, 768, 1}},   {800, 600, false, {0, 0, 800, 600, 1}},
    {3840, 2160, false, {480, 0, 2880, 2160, 4}}, {1280, 960, false, {0, 0, 1280, 960, 2}},
    {1080, 1920, false, {0, 555, 1080, 810, 1}},  {640, 480, true, {0, 0, 640, 480, 1}},
    {600, 400, true, {33, 0, 533, 400, 1}},  // not even 640 x 480 fits: the sharp fit
};

struct Frame {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480, 0);
    uint16_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; }
};

struct Output {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Output(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xDEADBEEF) {}
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + static_cast<size_t>(x)]; }
};

Output scaled(const Frame& f, int32_t width, int32_t height, bool integer_scale, bool layout_565 = true) {
    FrameScaler s;
    s.configure(width, height, integer_scale, layout_565);
    Output o(width, height);
    s.scale(f.pixels.data(), 640, o.pixels.data(), static_cast<size_t>(width) * 4);
    return o;
}

uint32_t widened(uint16_t p, bool layout_565) {
    uint8_t rgb[3];
    widen_pixel(p, layout_565 ? PixelLayout::rgb565 : PixelLayout::rgb555, rgb);
    return (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
}

}  // namespace

TEST(Scaler, PlacesTheFrameCentredInFourToThree) {
    for (const PlaceCase& c : place_cases) {
        const FramePlace p = place_frame(c.width, c.height, c.integer_scale);
        const std::string at =
            std::to_string(c.width) + "x" + std::to_string(c.height) + (c.integer_scale ? " integer" : "");
        EXPECT_EQ(p.x, c.expected.x) << at;
        EXPECT_EQ(p.y, c.expected.y) << at;
        EXPECT_EQ(p.width, c.expected.width) << at;
        EXPECT_EQ(p.height, c.expected.height) << at;
        EXPECT_EQ(p.multiple, c.expected.multiple) << at;
    }
}

// At a whole multiple every frame pixel is a block of its own exact,
// widened colour, in either layout, and the border is black.
TEST(Scaler, WholeMultiplesRepeatEveryPixelInItsExactColour) {
    Frame f;
    std::mt19937 rng(7);
    for (uint16_t& p : f.pixels) p = static_cast<uint16_t>(rng());
    for (bool layout_565 : {true, false}) {
        const Output o = scaled(f, 1920, 1080, true, layout_565);
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x) {
                const bool inside = x >= 320 && x < 1600 && y >= 60 && y < 1020;
                const uint32_t want = inside ? widened(f.at((x - 320) / 2, (y - 60) / 2), layout_565) : 0;
                ASSERT_EQ(o.at(x, y), want) << x << "," << y << (layout_565 ? " 565" : " 555");
            }
    }
}

// A white frame fills its whole place, without a gap or a darker seam
// where the linear step blends, and nothing outside it.
TEST(Scaler, FillsItsPlaceAndBlacksTheBars) {
    Frame f;
    std::fill(f.pixels.begin(), f.pixels.end(), 0xFFFF);
    for (auto [w, h] : {std::pair{1920, 1080}, {1366, 768}, {1080, 1920}}) {
        const Output o = scaled(f, w, h, false);
        const FramePlace p = place_frame(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                ASSERT_EQ(o.at(x, y), inside ? 0xFFFFFFu : 0u) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

// The quit quiz's frame: one-pixel white lines at rows 160, 175 and 240 and
// columns 170 and 450. Scaled by a fraction, each must carry the same
// weight (the sum of its brightness across the line), where nearest
// neighbour alone would make some two screen pixels wide and others three.
TEST(Scaler, TheQuitQuizLinesHaveTheSameWeightAtEverySize) {
    Frame f;
    for (int y : {160, 175, 240})
        for (int x = 170; x <= 450; ++x) f.at(x, y) = 0xFFFF;
    for (int x : {170, 450})
        for (int y = 160; y <= 240; ++y) f.at(x, y) = 0xFFFF;
    for (auto [w, h] : {std::pair{1920, 1080}, {1366, 768}, {800, 600}, {3840, 2160}, {1024, 600}}) {
        const Output o = scaled(f, w, h, false);
        const FramePlace p = place_frame(w, h, false);
        auto to_x = [&](int fx) { return p.x + (2 * fx + 1) * p.width / 1280; };
        auto to_y = [&](int fy) { return p.y + (2 * fy + 1) * p.height / 960; };
        auto green = [&](int x, int y) { return ((o.at(x, y) >> 8) & 0xFF) / 255.0; };
        std::vector<double> weights;
        for (int fy : {160, 175, 240}) {
            // Down a column through the middle of the line, from the middle
            // of the frame row above to the middle of the one below.
            double sum = 0;
            for (int y = to_y(fy - 1); y <= to_y(fy + 1); ++y) sum += green(to_x(300), y);
            weights.push_back(sum);
        }
        for (int fx : {170, 450}) {
            double sum = 0;
            for (int x = to_x(fx - 1); x <= to_x(fx + 1); ++x) sum += green(x, to_y(200));
            weights.push_back(sum);
        }
        const auto [lightest, heaviest] = std::minmax_element(weights.begin(), weights.end());
        EXPECT_LE(*heaviest / *lightest, 1.15) << w << "x" << h << ": " << *lightest << " to " << *heaviest;
        // And each is as heavy as a frame pixel is wide on the screen.
        EXPECT_NEAR(*heaviest, p.width / 640.0, 0.2 * p.width / 640.0) << w << "x" << h;
    }
}
