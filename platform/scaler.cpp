/*
 * Fits a 640 x 480 frame of 16-bit pixels into a 32-bit output, with black bars around it.
 * configure does the work that depends only on sizes and layout: the placement, a colour table and
 * one tap per output column and row. scale then walks the output rows, getting each needed frame
 * row widened and stretched across by scaled_row, and blends two such rows where the row tap has a
 * weight. configure must come before scale, and again whenever configured_for says no.
 */
#include "platform/scaler.h"

#include <algorithm>
#include <cstring>

#include "common/png_writer.h"

FramePlace place_frame(int32_t width, int32_t height, bool integer_scale) {
    FramePlace p;
    // For 1920 x 1080 this is min(3, 2) = 2, so integer scaling shows 1280 x 960 at (320, 60); the
    // 4:3 fit shows 1440 x 1080 at (240, 0), also with multiple 2.
    const int32_t whole = std::min(width / SCALER_FRAME_WIDTH, height / SCALER_FRAME_HEIGHT);
    if (integer_scale && whole >= 1) {
        p.width = SCALER_FRAME_WIDTH * whole;
        p.height = SCALER_FRAME_HEIGHT * whole;
    } else if (static_cast<int64_t>(width) * 3 >= static_cast<int64_t>(height) * 4) {
        p.height = height;
        p.width = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(height) * 4 / 3));
    } else {
        p.width = width;
        // A 1 x 1 output gives 3 / 4 = 0 here; the floor of 1 keeps the picture from vanishing.
        p.height = std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(width) * 3 / 4));
    }
    p.multiple = std::max<int32_t>(1, p.width / SCALER_FRAME_WIDTH);
    p.x = (width - p.width) / 2;
    p.y = (height - p.height) / 2;
    return p;
}

namespace {

// Weighted mean of two 0x00RRGGBB pixels, `weight` of 256 going to `b`.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    // Red and blue share one multiplication: the weights add up to 256, so blue's product stays
    // below bit 16 and red's within 32 bits.
    const uint32_t rb = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
    return rb | g;
}

// The same, byte by byte over whole rows: a loop the compiler turns into
// 16-bit vector arithmetic.
void mix_rows(const uint8_t* a, const uint8_t* b, uint32_t weight, uint8_t* out, size_t bytes) {
    // The largest sum is 255 * 256 = 65280, which still fits 16 bits.
    const uint16_t w = static_cast<uint16_t>(weight), keep = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint16_t>(a[i] * keep + b[i] * w) >> 8);
}

}  // namespace

// Output pixel i samples the k-times enlarged frame (size S k) linearly at
// its centre: u = (i + 1/2) S k / n - 1/2. Enlarged pixels j and j + 1 are
// frame pixels j / k and (j + 1) / k, the same one except at a block edge.
std::vector<FrameScaler::Tap> FrameScaler::taps(int32_t frame_size, int32_t multiple, int32_t out_size) {
    std::vector<Tap> out(static_cast<size_t>(out_size));
    const int64_t enlarged = static_cast<int64_t>(frame_size) * multiple, n2 = 2 * static_cast<int64_t>(out_size);
    for (int32_t i = 0; i < out_size; ++i) {
        // This is u times 2n, kept in integers. At 640 to 1440 with k = 2, i = 2 gives 5 * 1280 -
        // 1440 = 4960; over 2880 that is j = 1 and weight 185, a blend of frame pixels 0 and 1.
        const int64_t numerator = (2 * static_cast<int64_t>(i) + 1) * enlarged - out_size;
        int64_t j = 0, weight = 0;
        // Centres at or before the first enlarged pixel's stay on it with weight 0; a negative
        // remainder would make no valid weight.
        if (numerator > 0) {
            j = numerator / n2;
            weight = ((numerator % n2) * 256 + out_size) / n2;
            // Rounding to nearest can reach 256, which is the next pixel in full.
            if (weight == 256) {
                ++j;
                weight = 0;
            }
        }
        // The last pixel has no right neighbour; weight 0 keeps callers from reading source + 1
        // past the frame.
        if (j >= enlarged - 1) {
            j = enlarged - 1;
            weight = 0;
        }
        const int32_t source = static_cast<int32_t>(j / multiple);
        if (static_cast<int32_t>((j + 1) / multiple) == source) weight = 0;
        out[static_cast<size_t>(i)] = Tap{source, static_cast<uint32_t>(weight)};
    }
    return out;
}

// The table is empty until the first configure, so a new scaler matches no request.
bool FrameScaler::configured_for(int32_t width, int32_t height, bool integer_scale, bool layout_565) const {
    return width == width_ && height == height_ && integer_scale == integer_scale_ && layout_565 == layout_565_ &&
           !widen_.empty();
}

void FrameScaler::configure(int32_t width, int32_t height, bool integer_scale, bool layout_565) {
    // Compared before layout_565_ is overwritten below; a mere change of size keeps the table.
    if (widen_.empty() || layout_565 != layout_565_) {
        widen_.resize(65536);
        const PixelLayout layout = layout_565 ? PixelLayout::rgb565 : PixelLayout::rgb555;
        for (uint32_t p = 0; p < 65536; ++p) {
            uint8_t rgb[3];
            widen_pixel(static_cast<uint16_t>(p), layout, rgb);
            widen_[p] = (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2];
        }
    }
    width_ = width;
    height_ = height;
    integer_scale_ = integer_scale;
    layout_565_ = layout_565;
    place_ = place_frame(width, height, integer_scale);
    columns_ = taps(SCALER_FRAME_WIDTH, place_.multiple, place_.width);
    rows_ = taps(SCALER_FRAME_HEIGHT, place_.multiple, place_.height);
    widened_.resize(SCALER_FRAME_WIDTH);
    for (int i = 0; i < 2; ++i) {
        scaled_[i].resize(static_cast<size_t>(place_.width));
        scaled_row_[i] = -1;
    }
}

// The pitch counts pixels, not bytes. The result lives in one shared buffer and holds only until
// the next call.
const uint32_t* FrameScaler::widened_row(const uint16_t* frame, size_t frame_pitch, int32_t row) {
    const uint16_t* in = frame + static_cast<size_t>(row) * frame_pitch;
    for (int32_t x = 0; x < SCALER_FRAME_WIDTH; ++x) widened_[static_cast<size_t>(x)] = widen_[in[x]];
    return widened_.data();
}

// Rows are asked for in rising order, and a row and the next one have
// different parities: a slot by parity keeps both of a blended pair.
const uint32_t* FrameScaler::scaled_row(const uint16_t* frame, size_t frame_pitch, int32_t row) {
    const int slot = row & 1;
    uint32_t* out = scaled_[slot].data();
    // When enlarging, several output rows share a frame row, which is then stretched only once.
    if (scaled_row_[slot] == row) return out;
    const uint32_t* in = widened_row(frame, frame_pitch, row);
    for (const Tap& t : columns_) {
        const uint32_t a = in[t.source];
        *out++ = t.weight ? mix(a, in[t.source + 1], t.weight) : a;
    }
    scaled_row_[slot] = row;
    return scaled_[slot].data();
}

void FrameScaler::scale(const uint16_t* frame, size_t frame_pitch, uint32_t* out, size_t out_pitch) {
    auto out_row = [&](int32_t y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(y) * out_pitch);
    };
    const size_t row_bytes = static_cast<size_t>(width_) * 4;
    for (int32_t y = 0; y < place_.y; ++y) std::memset(out_row(y), 0, row_bytes);
    for (int32_t y = place_.y + place_.height; y < height_; ++y) std::memset(out_row(y), 0, row_bytes);
    const size_t left = static_cast<size_t>(place_.x) * 4;
    const size_t right = static_cast<size_t>(width_ - place_.x - place_.width) * 4;
    const size_t picture_bytes = static_cast<size_t>(place_.width) * 4;
    // The slots are known by row number alone, so without this reset a new frame would show rows
    // of the previous one.
    scaled_row_[0] = scaled_row_[1] = -1;
    for (int32_t y = 0; y < place_.height; ++y) {
        uint32_t* d = out_row(place_.y + y);
        std::memset(d, 0, left);
        std::memset(d + place_.x + place_.width, 0, right);
        const Tap& t = rows_[static_cast<size_t>(y)];
        const uint32_t* a = scaled_row(frame, frame_pitch, t.source);
        if (t.weight == 0) {
            std::memcpy(d + place_.x, a, picture_bytes);
        } else {
            // Fetched only for a nonzero weight, so row 480 is never asked for.
            const uint32_t* b = scaled_row(frame, frame_pitch, t.source + 1);
            mix_rows(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), t.weight,
                     reinterpret_cast<uint8_t*>(d + place_.x), picture_bytes);
        }
    }
}
