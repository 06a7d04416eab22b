// The software path's scaling step: the 640 x 480 frame onto a whole screen
// (bars included), beside memcpy of the screen's bytes in the same run. The
// counter frame_share is the step's median time as a share of one frame at
// 60 frames a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "platform/scaler.h"

namespace {

void BM_scale_frame(benchmark::State& state) {
    const auto width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
    const bool integer_scale = state.range(2) != 0;
    const std::vector<uint8_t> frame_bytes = bench::noise(640 * 480 * 2, 3);
    std::vector<uint16_t> frame(640 * 480);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint16_t>(frame_bytes[2 * i] | (frame_bytes[2 * i + 1] << 8));
    std::vector<uint32_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height));
    FrameScaler scaler;
    scaler.configure(width, height, integer_scale, true);
    const size_t bytes = screen.size() * 4;
    bench::against_memcpy(state, bytes, [&] {
        scaler.scale(frame.data(), 640, screen.data(), static_cast<size_t>(width) * 4);
        benchmark::DoNotOptimize(screen.data());
    });
    state.counters["frame_share"] = state.counters["op_us"] / (1e6 / 60);
}

}  // namespace

BENCHMARK(BM_scale_frame)
    ->ArgNames({"width", "height", "integer"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({1366, 768, 0})
    ->Args({3840, 2160, 0})
    ->UseManualTime();
