// icongen: the desktop icons, each drawn for its own size from the
// masthead's artwork (its "Q" in chrome and glow), as OUT_DIR/quorlix6-N.png
// for every size the desktop asks for.
#include <cstdio>
#include <string>

#include "common/png_writer.h"
#include "tools/artgen/artgen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icongen OUT_DIR\n");
        return 2;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const artgen::RgbPicture icon = artgen::make_icon(size);
        const std::string path = std::string(argv[1]) + "/quorlix6-" + std::to_string(size) + ".png";
        std::string error;
        if (!write_png_rgb(path, icon.width, icon.height, icon.rgb.data(), error)) {
            std::fprintf(stderr, "icongen: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
