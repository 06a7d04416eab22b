// Showing the 640 x 480 frame on a screen of any size, by the processor:
// the frame keeps its 4:3 shape, centred with black bars, and every frame
// pixel covers the same screen area. The frame is first enlarged by nearest
// neighbour to a whole multiple (each pixel a k x k block), then brought to
// the final size by one linear step, so edges stay sharp and no row or
// column is thicker than its neighbours. With integer scaling only the
// whole multiple is shown, in a black border. The output is 32-bit pixels
// 0x00RRGGBB, each channel widened from 16 bits as the screenshot and
// `qrx export` widen it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t SCALER_FRAME_WIDTH = 640;
constexpr int32_t SCALER_FRAME_HEIGHT = 480;

// Where the frame lands in an output of width x height.
struct FramePlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t multiple = 1;  // the whole multiple the frame is enlarged to first
};

// The largest 4:3 rectangle that fits, centred; with `integer_scale` the
// largest whole multiple of 640 x 480 that fits (the sharp fit when not
// even 640 x 480 fits).
FramePlace place_frame(int32_t width, int32_t height, bool integer_scale);

class FrameScaler {
public:
    // Prepares for frames of the given layout (5-6-5, else 5-5-5) into an
    // output of width x height.
    void configure(int32_t width, int32_t height, bool integer_scale, bool layout_565);
    bool configured_for(int32_t width, int32_t height, bool integer_scale, bool layout_565) const;
    const FramePlace& place() const { return place_; }

    // Scales the frame (`frame_pitch` pixels a row) into `out`, rows
    // `out_pitch` bytes apart, bars included.
    void scale(const uint16_t* frame, size_t frame_pitch, uint32_t* out, size_t out_pitch);

private:
    // One output column or row: the frame pixel it starts from and the
    // weight (0 to 255, of 256) of the next one.
    struct Tap {
        int32_t source;
        uint32_t weight;
    };
    static std::vector<Tap> taps(int32_t frame_size, int32_t multiple, int32_t out_size);
    const uint32_t* widened_row(const uint16_t* frame, size_t frame_pitch, int32_t row);
    const uint32_t* scaled_row(const uint16_t* frame, size_t frame_pitch, int32_t row);

    int32_t width_ = 0, height_ = 0;
    bool integer_scale_ = false, layout_565_ = true;
    FramePlace place_;
    std::vector<Tap> columns_, rows_;
    std::vector<uint32_t> widen_;      // 65536 entries, 16-bit pixel to 0x00RRGGBB
    std::vector<uint32_t> widened_;    // one frame row, widened
    std::vector<uint32_t> scaled_[2];  // the last two frame rows scaled across
    int32_t scaled_row_[2] = {-1, -1};
};
