// artgen OUT_DIR: writes issue six's pictures and font sheet into OUT_DIR.
#include <cstdio>
#include <filesystem>

#include "tools/artgen/artgen.h"

// Takes one argument, an existing directory, and writes the whole set there. Exits with 2 for
// wrong usage and 1 for a bad directory or an ArtError.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUT_DIR\n");
        return 2;
    }
    // With an error_code, a failed lookup gives false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(argv[1], error)) {
        std::fprintf(stderr, "artgen: %s is not a directory\n", argv[1]);
        return 1;
    }
    try {
        artgen::write_issue_art(argv[1]);
    } catch (const artgen::ArtError& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
