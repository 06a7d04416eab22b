// The per-frame region operations at the sizes the screens use them, and the
// JPEG loader, each timed beside a reference of the same work in the same
// run: memcpy of the same destination bytes for the region operations, a
// plain libjpeg decode of the same picture for the loader. The counter
// x_memcpy (x_libjpeg) is the operation's median time over the reference's.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/pixels.h"

namespace {

using bench::against;
using bench::against_memcpy;
using bench::noise;

constexpr uint32_t WINDOW_ROWS = 330;
constexpr uint32_t ROW = 1280;
constexpr uint32_t PAGE_PITCH = 19200;
constexpr size_t WINDOW_BYTES = static_cast<size_t>(WINDOW_ROWS) * ROW;

// The menu's layers: 330 rows of the contents list and of the backdrop into
// frame rows 100 to 429.
struct Layers {
    std::vector<uint8_t> list = noise(WINDOW_BYTES, 1);
    std::vector<uint8_t> backdrop = noise(WINDOW_BYTES, 2);
    std::vector<uint8_t> frame = std::vector<uint8_t>(WINDOW_BYTES);
};

void BM_add_buffers(benchmark::State& state) {
    Layers l;
    against_memcpy(state, WINDOW_BYTES,
                   [&] { add_buffers(WINDOW_ROWS, ROW, l.list.data(), l.backdrop.data(), l.frame.data()); });
}

void BM_add_buffers_mmx(benchmark::State& state) {
    Layers l;
    against_memcpy(state, WINDOW_BYTES,
                   [&] { add_buffers_mmx(WINDOW_ROWS, ROW, l.list.data(), l.backdrop.data(), l.frame.data()); });
}

void BM_copy_buffer(benchmark::State& state) {
    Layers l;
    against_memcpy(state, WINDOW_BYTES, [&] { copy_buffer(WINDOW_ROWS, ROW, l.list.data(), l.frame.data()); });
}

// The article strip: 330 rows of 19,200 bytes, the window 320 pixels in.
struct Page {
    std::vector<uint8_t> strip = noise(static_cast<size_t>(WINDOW_ROWS) * PAGE_PITCH, 3);
    std::vector<uint8_t> backdrop = noise(WINDOW_BYTES, 4);
    std::vector<uint8_t> frame = std::vector<uint8_t>(WINDOW_BYTES);
};

void BM_copy_page_window(benchmark::State& state) {
    Page p;
    against_memcpy(state, WINDOW_BYTES,
                   [&] { copy_page_window(WINDOW_ROWS, 320, ROW, PAGE_PITCH, p.strip.data(), p.frame.data()); });
}

void BM_add_page_window(benchmark::State& state) {
    Page p;
    against_memcpy(state, WINDOW_BYTES, [&] {
        add_page_window(WINDOW_ROWS, 320, ROW, PAGE_PITCH, p.strip.data(), p.backdrop.data(), p.frame.data());
    });
}

void BM_add_page_window_mmx(benchmark::State& state) {
    Page p;
    against_memcpy(state, WINDOW_BYTES, [&] {
        add_page_window_mmx(WINDOW_ROWS, 320, ROW, PAGE_PITCH, p.strip.data(), p.backdrop.data(), p.frame.data());
    });
}

// The contents list is halved whole when the menu opens: 2000 rows.
template <void (*halve)(uint32_t, uint32_t, void*)>
void BM_halve(benchmark::State& state) {
    const size_t bytes = 2000 * static_cast<size_t>(ROW);
    std::vector<uint8_t> list = noise(bytes, 5);
    against_memcpy(state, bytes, [&] { halve(2000, ROW, list.data()); });
}

// The present: the frame's 480 rows copied row by row into a surface whose
// rows are 1280 bytes apart.
void BM_present_copy(benchmark::State& state) {
    std::vector<uint8_t> frame = noise(FRAME_BYTES, 6), surface(FRAME_BYTES);
    against_memcpy(state, FRAME_BYTES,
                   [&] { copy_page_window(FRAME_HEIGHT, 0, FRAME_PITCH, 1280, frame.data(), surface.data()); });
}

// A 640 x 380 picture like the backdrop: smooth gradients with some grain,
// quality 90, the encoder's default 2 x 2 chroma sampling.
std::string write_backdrop_jpeg() {
    const int w = 640, h = 380;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    std::mt19937 rng(11);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            int grain = static_cast<int>(rng() % 24);
            p[0] = static_cast<uint8_t>(std::min(255, x * 255 / w + grain));
            p[1] = static_cast<uint8_t>(std::min(255, y * 255 / h + grain));
            p[2] = static_cast<uint8_t>(std::min(255, ((x ^ y) & 0x7F) + grain));
        }
    }
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    std::string path = "/tmp/qrx-bench-backdrop-" + std::to_string(getpid()) + ".jpg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(c.next_scanline) * w * 3];
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return path;
}

// libjpeg on its own: open, decode every row as RGB into one buffer, close.
void plain_decode(const char* path, std::vector<uint8_t>& rgb) {
    std::FILE* f = std::fopen(path, "rb");
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    rgb.resize(static_cast<size_t>(d.output_width) * d.output_height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(d.output_scanline) * d.output_width * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
}

void BM_load_jpeg_565(benchmark::State& state) {
    std::string path = write_backdrop_jpeg();
    Image image;
    std::vector<uint8_t> rgb;
    against(
        state, 640 * 380 * 2, "x_libjpeg", [&] { image.load_jpeg_565(path.c_str(), 0); },
        [&] { plain_decode(path.c_str(), rgb); });
    if (image.width() != 640 || image.height() != 380) state.SkipWithError("the picture did not load");
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_add_buffers)->UseManualTime();
BENCHMARK(BM_add_buffers_mmx)->UseManualTime();
BENCHMARK(BM_copy_buffer)->UseManualTime();
BENCHMARK(BM_copy_page_window)->UseManualTime();
BENCHMARK(BM_add_page_window)->UseManualTime();
BENCHMARK(BM_add_page_window_mmx)->UseManualTime();
BENCHMARK(BM_halve<halve_buffer_565>)->Name("BM_halve_buffer_565")->UseManualTime();
BENCHMARK(BM_halve<halve_buffer_555>)->Name("BM_halve_buffer_555")->UseManualTime();
BENCHMARK(BM_present_copy)->UseManualTime();
BENCHMARK(BM_load_jpeg_565)->UseManualTime()->Unit(benchmark::kMillisecond);
