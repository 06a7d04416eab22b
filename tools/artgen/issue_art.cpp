// The whole set of issue six's pictures, by archive name.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/artgen/artgen.h"

namespace artgen {

// Builds each picture, encodes it at once as JPEG or PCX, and holds the set in memory as pairs of
// name and bytes. Writing starts only after generate_issue_art has returned, so an encoder that
// throws leaves the output directory untouched. The files then go out one by one in list order.
std::vector<ArtFile> generate_issue_art() {
    std::vector<ArtFile> files;
    auto jpeg = [&](const char* name, const RgbPicture& p) { files.push_back({name, encode_jpeg(p)}); };
    auto pcx = [&](const char* name, const IndexedPicture& p) { files.push_back({name, encode_pcx(p)}); };
    pcx("font3.pcx", make_font_sheet());
    jpeg("topa.jpg", make_masthead());
    jpeg("bunn6.jpg", make_bottom_strip());
    jpeg("sng1.jpg", make_song_title(0));
    jpeg("sng2.jpg", make_song_title(1));
    jpeg("sng3.jpg", make_song_title(2));
    jpeg("bak5.jpg", make_backdrop());
    jpeg("music.jpg", make_selector_panel());
    jpeg("quit.jpg", make_quit_panel());
    jpeg("over.jpg", make_contents_banner());
    pcx("knark.pcx", make_intro_picture());
    pcx("scroll.pcx", make_scroll_bar());
    pcx("dot.pcx", make_scroll_dot());
    jpeg("plasma.jpg", make_plasma());
    jpeg("tunnel.jpg", make_tunnel());
    jpeg("tracker.jpg", make_tracker());
    jpeg("party.jpg", make_party());
    jpeg("cube.jpg", make_cube());
    return files;
}

void write_issue_art(const std::string& directory) { write_art_files(directory, generate_issue_art()); }

// The directory must already exist, and a file of the same name is overwritten. The first failure
// throws and ends the loop, leaving the files before it in place.
void write_art_files(const std::string& directory, const std::vector<ArtFile>& files) {
    for (const ArtFile& file : files) {
        const std::string path = directory + "/" + file.name;
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) throw ArtError("cannot create " + path + ": " + std::strerror(errno));
        const size_t written = file.bytes.empty() ? 0 : std::fwrite(file.bytes.data(), 1, file.bytes.size(), out);
        // Closing flushes buffered bytes, so a full disk may show up only here. It runs before the
        // check so that a short write still releases the handle.
        const bool closed = std::fclose(out) == 0;
        if (written != file.bytes.size() || !closed) throw ArtError("cannot write " + path);
    }
}

}  // namespace artgen
