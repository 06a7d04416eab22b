// musicgen OUT_DIR: writes the three tracker modules into OUT_DIR.
#include <cstdio>
#include <string>

#include "tools/musicgen/songs.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: musicgen OUT_DIR\n");
        return 2;
    }
    std::string error;
    if (!musicgen::write_song_files(argv[1], &error)) {
        std::fprintf(stderr, "musicgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
