// The three songs and the file names the viewer opens them by.
#pragma once
#include <string>

#include "tools/musicgen/xm_writer.h"

namespace musicgen {

XmModule build_aurora();   // "Aurora Drive" by Vektor
XmModule build_lagoon();   // "Lagoon Lounge" by Mistral
XmModule build_stomper();  // "Stomper" by Krakelur

struct SongFile {
    const char* file_name;
    XmModule (*build)();
};
constexpr int SONG_FILE_COUNT = 3;
extern const SongFile song_files[SONG_FILE_COUNT];

// Writes every song into `directory` (made if missing). On failure returns
// false with a message in `error`.
bool write_song_files(const std::string& directory, std::string* error);

}  // namespace musicgen
