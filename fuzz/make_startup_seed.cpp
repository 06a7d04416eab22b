// Writes the start-up target's smallest seed: every entry start-up, the
// intro and the contents list read, at the sizes they need, as flat
// pictures (so the seed stays a few kilobytes and mutations reach the
// directory and the headers rather than picture data). No articles.
//   make_startup_seed FILE
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/archive_builder.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/pcx_builder.h"

using namespace qrxtest;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_startup_seed FILE\n");
        return 2;
    }
    std::vector<uint8_t> palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i / 3);
    Entries e;
    // The glyphs' rectangles are fixed, so a blank sheet cuts into fonts too.
    e.emplace_back("font3.pcx", make_pcx(320, 240, std::vector<uint8_t>(320 * 240, 0), palette));
    e.emplace_back("knark.pcx", make_pcx(320, 200, std::vector<uint8_t>(320 * 200, 9), palette));
    e.emplace_back("bak5.jpg", make_jpeg(640, 350));
    for (const char* name : {"sng1.jpg", "sng2.jpg", "sng3.jpg"}) e.emplace_back(name, make_jpeg(40, 20));
    e.emplace_back("topa.jpg", make_jpeg(640, 100));
    e.emplace_back("bunn6.jpg", make_jpeg(640, 50));
    e.emplace_back("scroll.pcx", make_pcx(80, 5, std::vector<uint8_t>(80 * 5, 1), palette));
    e.emplace_back("dot.pcx", make_pcx(4, 3, std::vector<uint8_t>(4 * 3, 1), palette));
    e.emplace_back("music.jpg", make_jpeg(640, 50));
    e.emplace_back("quit.jpg", make_jpeg(280, 80));
    e.emplace_back("over.jpg", make_jpeg(640, 60));
    write_bytes(argv[1], make_archive(e));
    return 0;
}
