// One frame of the contents menu as the menu draws it every pass (the list
// window summed with the backdrop, the scroll bar and dot, the selection
// bar; not the platform's present), beside memcpy of the 614,400-byte frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "common/settings.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/screen_furniture.h"

namespace {

struct MenuScreen {
    std::vector<uint8_t> frame = bench::noise(FRAME_BYTES, 1);
    std::vector<uint8_t> backdrop = bench::noise(FRAME_BYTES, 2);
    std::vector<uint8_t> list = bench::noise(2000u * FRAME_PITCH, 3);

    MenuScreen() {
        pixel_format = PIXEL_FORMAT_565;
        frame_buffer = reinterpret_cast<uint16_t*>(frame.data());
        frame_pitch = FRAME_PITCH;
        backdrop_buffer = reinterpret_cast<uint16_t*>(backdrop.data());
        halve_buffer_565(2000, FRAME_PITCH, list.data());
        halve_buffer_565(480, FRAME_PITCH, backdrop.data());
        scroll_bar_image.allocate(80, 5);
        scroll_dot_image.allocate(4, 3);
        std::memset(scroll_bar_image.pixels(), 0x5A, 80 * 5 * 2);
        std::memset(scroll_dot_image.pixels(), 0xA5, 4 * 3 * 2);
    }
    ~MenuScreen() {
        frame_buffer = nullptr;
        backdrop_buffer = nullptr;
        scroll_bar_image.release();
        scroll_dot_image.release();
    }
};

void BM_contents_menu_frame(benchmark::State& state) {
    MenuScreen screen;
    settings.mmx = static_cast<uint8_t>(state.range(0));
    settings.background = 1;
    int p = 0;
    bench::against_memcpy(state, FRAME_BYTES, [&] {
        benchmark::DoNotOptimize(draw_contents_frame(screen.list.data(), p));
        p = (p + 7) % 1521;
    });
    settings = Settings{};
}

}  // namespace

BENCHMARK(BM_contents_menu_frame)->ArgName("mmx")->Arg(0)->Arg(1)->UseManualTime();
