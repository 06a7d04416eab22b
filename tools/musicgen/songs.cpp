/*
 * Builds each song in a fixed table and stores it on disk as an XM file. write_song_files walks
 * song_files in order, turns each module into bytes with write_xm and puts them in place through a
 * temporary file. The first failure ends the run, so songs finished before it stay on disk.
 */
#include "tools/musicgen/songs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace musicgen {

const SongFile song_files[SONG_FILE_COUNT] = {
    {"aurora.xm", build_aurora},
    {"lagoon.xm", build_lagoon},
    {"stomper.xm", build_stomper},
};

bool write_song_files(const std::string& directory, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec || !fs::is_directory(directory)) {
        *error = "cannot make directory " + directory + (ec ? ": " + ec.message() : "");
        return false;
    }
    for (const SongFile& song : song_files) {
        std::vector<uint8_t> bytes;
        try {
            bytes = write_xm(song.build());
        } catch (const std::exception& e) {
            *error = std::string(song.file_name) + ": " + e.what();
            return false;
        }
        // Written beside the target and renamed, so a reader never sees half a file.
        const fs::path target = fs::path(directory) / song.file_name;
        const fs::path partial = fs::path(directory) / (std::string(song.file_name) + ".part");
        {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // The close comes before the test because buffered bytes may only reach the disk here.
            // A failure at that point, such as a full disk, then shows in the stream state and the
            // partial file is removed instead of renamed.
            out.close();
            if (!out) {
                fs::remove(partial, ec);
                *error = "cannot write " + partial.string();
                return false;
            }
        }
        fs::rename(partial, target, ec);
        if (ec) {
            fs::remove(partial, ec);
            *error = "cannot write " + target.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace musicgen
