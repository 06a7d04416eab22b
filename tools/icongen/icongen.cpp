// icongen: the desktop icons, cut from the masthead. Reads a JPEG, takes the
// square of `size` pixels at (x, y) and writes it box-filtered down (or
// repeated up) to every icon size as OUT_DIR/quorlix6-N.png.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "common/png_writer.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_jpeg(const char* path, Picture& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.width = static_cast<int>(d.output_width);
    out.height = static_cast<int>(d.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(d.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return true;
}

// Each output pixel is the average of the source pixels its area covers.
std::vector<uint8_t> scale(const Picture& p, int x0, int y0, int size, int to) {
    std::vector<uint8_t> out(static_cast<size_t>(to) * to * 3);
    for (int y = 0; y < to; ++y)
        for (int x = 0; x < to; ++x) {
            int sx0 = x0 + x * size / to, sx1 = x0 + std::max((x + 1) * size / to, x * size / to + 1);
            int sy0 = y0 + y * size / to, sy1 = y0 + std::max((y + 1) * size / to, y * size / to + 1);
            unsigned sum[3] = {0, 0, 0}, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += p.rgb[(static_cast<size_t>(sy) * p.width + sx) * 3 + c];
            for (int c = 0; c < 3; ++c) out[(static_cast<size_t>(y) * to + x) * 3 + c] = static_cast<uint8_t>(sum[c] / n);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: icongen PICTURE.jpg X Y SIZE OUT_DIR\n");
        return 2;
    }
    Picture p;
    if (!read_jpeg(argv[1], p)) {
        std::fprintf(stderr, "icongen: cannot read %s\n", argv[1]);
        return 1;
    }
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]), size = std::atoi(argv[4]);
    if (size <= 0 || x < 0 || y < 0 || x + size > p.width || y + size > p.height) {
        std::fprintf(stderr, "icongen: the square %d x %d at (%d, %d) is not inside %s (%d x %d)\n", size, size, x,
                     y, argv[1], p.width, p.height);
        return 1;
    }
    for (int to : {16, 24, 32, 48, 64, 128, 256}) {
        std::vector<uint8_t> icon = scale(p, x, y, size, to);
        std::string path = std::string(argv[5]) + "/quorlix6-" + std::to_string(to) + ".png";
        std::string error;
        if (!write_png_rgb(path, to, to, icon.data(), error)) {
            std::fprintf(stderr, "icongen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
