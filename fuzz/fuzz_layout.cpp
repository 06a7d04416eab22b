// Articles: the fuzzed input is an article entry of a small archive with the
// test font sheet and a few pictures (the names issue six's articles use,
// plus a too wide, a very tall, a greyscale and a broken one). The article
// is laid out and drawn into a page strip of the viewer's size, its pictures
// are drawn over every view of it, and its mark-up is converted once more
// from a buffer that ends exactly at the entry's end. The layout's fatal
// conditions end in FakeExit, with one message.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/archive_builder.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/viewer_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"

using namespace qrxtest;

namespace {

Rgb stripes(int x, int y) {
    return Rgb{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 3), static_cast<uint8_t>((x ^ y) * 5)};
}

Entries fixed_entries() {
    Entries e;
    e.emplace_back("font3.pcx", make_font_sheet());
    e.emplace_back("plasma.jpg", make_jpeg(140, 100, stripes));
    e.emplace_back("tunnel.jpg", make_jpeg(284, 60, stripes));
    e.emplace_back("tracker.jpg", make_jpeg(285, 50, stripes));
    e.emplace_back("party.jpg", make_jpeg(300, 120, stripes));
    e.emplace_back("cube.jpg", make_jpeg(100, 100, stripes, true));
    e.emplace_back("wide.jpg", make_jpeg(301, 8, stripes));
    e.emplace_back("tall.jpg", make_jpeg(40, 700, stripes));
    e.emplace_back("bad.jpg", bytes_of("this is no picture"));
    e.emplace_back("empty.jpg", Bytes{});
    return e;
}

struct Setup {
    Entries entries = fixed_entries();
    std::string path;
    uint16_t* strip = nullptr;
    std::vector<uint16_t> view;

    Setup() {
        path = fuzz_write("quorlix6.qrx", make_archive(entries));
        archive_path = path.c_str();
        pixel_format = PIXEL_FORMAT_565;
        fuzz_guarded([] {
            load_archive_directory(archive_path);
            cut_fonts();
            fill_font_table();
        });
        // No slack: the layout must keep inside the strip's rows. What the
        // strip held before does not matter to the layout.
        strip = static_cast<uint16_t*>(std::malloc(PAGE_STRIP_BYTES));
        view.resize(static_cast<size_t>(VIEW_WIDTH) * VIEW_ROWS);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    Entries entries = setup.entries;
    entries.emplace_back("a.txt", Bytes(data, data + size));
    fuzz_write("quorlix6.qrx", make_archive(entries));
    pixel_format = (size & 1) ? PIXEL_FORMAT_555 : PIXEL_FORMAT_565;

    int32_t last_page = -1;
    fuzz_guarded([&] {
        load_archive_directory(archive_path);
        last_page = layout_article("a.txt", PAGE_STRIP_PITCH, setup.strip);
    });
    if (last_page >= 0) {
        FUZZ_CHECK(last_page < MAX_PAGES);
        FUZZ_CHECK(article_image_count >= 0 && article_image_count <= MAX_IMAGES);
        for (int32_t p = 0; p <= last_page; ++p) draw_article_images(PAGE_WIDTH * p, VIEW_WIDTH * 2, setup.view.data());
        // Halfway through a slide, too.
        draw_article_images(PAGE_WIDTH * last_page - 160, VIEW_WIDTH * 2, setup.view.data());
    }
    release_article_images();

    // The conversion alone, from a source that ends at the entry's end.
    std::vector<uint8_t> source(data, data + size);
    std::vector<uint8_t> converted(size + 1);
    fuzz_guarded([&] {
        start_article_images();
        converted_text = converted.data();
        const size_t n = convert_markup(source.data(), size);
        FUZZ_CHECK(n <= size);
    });
    converted_text = nullptr;
    release_article_images();
    return 0;
}
