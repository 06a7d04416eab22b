// The intro's work and the music's: the intro's preparation (fade table and
// doubling) and one fade frame, each beside memcpy of the same destination
// bytes in the same run (counter x_memcpy: the operation's median time over
// the copy's); and 60 seconds of each of issue six's modules rendered
// offline the way the sound layer renders them, 1,024 stereo frames at a
// time at 44,100 Hz (counter core_pct: the render time as a share of 60
// seconds of one core; the target is under 2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/module_stream.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/intro.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::nano>(b - a).count();
}

struct IntroSource {
    std::vector<uint8_t> indices = std::vector<uint8_t>(320 * 200);
    std::vector<uint8_t> palette = std::vector<uint8_t>(768);
    IntroSource() {
        std::mt19937 rng(6);
        for (auto& i : indices) i = static_cast<uint8_t>(rng());
        for (auto& p : palette) p = static_cast<uint8_t>(rng());
    }
};

void BM_intro_preparation(benchmark::State& state) {
    IntroSource source;
    std::vector<uint16_t> table(FADE_LEVELS * FADE_ENTRIES);
    std::vector<uint16_t> picture(FRAME_BYTES / 2);
    bench::against_memcpy(state, FADE_TABLE_BYTES + FRAME_BYTES, [&] {
        build_fade_table_565(table.data());
        clear_buffer(FRAME_HEIGHT, FRAME_PITCH, picture.data());
        double_intro_picture_565(source.indices.data(), source.palette.data(), picture.data());
    });
}

void BM_intro_fade_frame(benchmark::State& state) {
    IntroSource source;
    std::vector<uint16_t> table(FADE_LEVELS * FADE_ENTRIES);
    std::vector<uint16_t> picture(FRAME_BYTES / 2, 0), frame(FRAME_BYTES / 2);
    build_fade_table_565(table.data());
    double_intro_picture_565(source.indices.data(), source.palette.data(), picture.data());
    bench::against_memcpy(state, FRAME_BYTES,
                          [&] { fade_intro_frame(table.data(), 15, picture.data(), frame.data()); });
}

void BM_module_sixty_seconds(benchmark::State& state, const char* name) {
    const std::string path = std::string(QRX_ISSUE_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        state.SkipWithError(("the module is not built (" + path + ")").c_str());
        return;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    openmpt_module* module = open_module(bytes.data(), bytes.size(), &error);
    if (!module) {
        state.SkipWithError((path + ": " + error).c_str());
        return;
    }
    constexpr int32_t RATE = 44100;
    constexpr size_t BLOCK = 1024;
    constexpr size_t FRAMES = 60 * static_cast<size_t>(RATE);
    std::vector<int16_t> out(2 * BLOCK);
    std::vector<double> render_ns;
    for (auto _ : state) {
        auto t0 = Clock::now();
        size_t done = 0;
        while (done < FRAMES) {
            size_t n = render_module(module, RATE, out.data(), std::min(BLOCK, FRAMES - done));
            if (n == 0) break;
            done += n;
        }
        benchmark::DoNotOptimize(out.data());
        render_ns.push_back(ns_between(t0, Clock::now()));
        if (done < FRAMES) {
            state.SkipWithError("the module ended before 60 seconds");
            break;
        }
    }
    openmpt_module_destroy(module);
    if (render_ns.empty()) return;
    state.counters["core_pct"] = bench::median(render_ns) / 60e9 * 100;
}

BENCHMARK_CAPTURE(BM_module_sixty_seconds, aurora, "aurora.xm")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_module_sixty_seconds, lagoon, "lagoon.xm")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_module_sixty_seconds, stomper, "stomper.xm")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK(BM_intro_preparation)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_intro_fade_frame)->UseManualTime();
