// Issue six's pictures and font sheet, generated procedurally: the PCX
// encoder and JPEG writer, one generator per picture, and the whole set as
// named files. Every generator is deterministic: the same build gives the
// same bytes on every run.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace artgen {

// 24-bit picture: rows from the top, three bytes a pixel (red, green, blue).
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// 256-colour picture: one palette index a pixel, rows from the top, and a
// palette of 256 red, green, blue triples, entry 0 first.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
    std::array<uint8_t, 768> palette{};
};

// Raised for anything the generators cannot go on from (a font that cannot
// be loaded, a picture the encoders refuse, a file that cannot be written).
struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 8-bit, one-plane PCX (version 5): 128-byte header with the window
// 0, 0 .. width-1, height-1 and bytes per line = width, run-length rows whose
// runs never cross a row end and hold at most 63 pixels, then the byte 0x0C
// and the 768-byte palette. The width must be even and both sizes 1 to 65535.
std::vector<uint8_t> encode_pcx(const IndexedPicture& picture);

// Baseline JPEG through libjpeg, no chroma subsampling.
std::vector<uint8_t> encode_jpeg(const RgbPicture& picture, int quality = 90);

// Where the song title pictures are drawn in the bottom strip, by song.
constexpr int SONG_TITLE_X[3] = {22, 77, 131};

// The font sheet "font3.pcx": 320 x 240, a grey ramp (index i is grey i),
// every glyph of the three fonts drawn light on black into its rectangle,
// and a blob in the top-left corner that codes without a glyph draw as.
IndexedPicture make_font_sheet();

// Screen furniture.
RgbPicture make_masthead();            // "topa.jpg", 640 x 100
RgbPicture make_bottom_strip();        // "bunn6.jpg", 640 x 50
RgbPicture make_song_title(int song);  // "sng1.jpg".."sng3.jpg", song 0 to 2
RgbPicture make_backdrop();            // "bak5.jpg", 640 x 350
RgbPicture make_selector_panel();      // "music.jpg", 640 x 50
RgbPicture make_quit_panel();          // "quit.jpg", 280 x 80
RgbPicture make_contents_banner();     // "over.jpg", 640 x 60
// The desktop icon at `size` x `size` pixels: the masthead's "Q" in its
// chrome and glow on the masthead's sky, drawn for that size.
RgbPicture make_icon(int size);
IndexedPicture make_intro_picture();  // "knark.pcx", 320 x 200
IndexedPicture make_scroll_bar();     // "scroll.pcx", 80 x 5
IndexedPicture make_scroll_dot();     // "dot.pcx", 4 x 3

// Inline article pictures.
RgbPicture make_plasma();   // "plasma.jpg", 140 x 105
RgbPicture make_tunnel();   // "tunnel.jpg", 290 x 120
RgbPicture make_tracker();  // "tracker.jpg", 300 x 130
RgbPicture make_party();    // "party.jpg", 130 x 110
RgbPicture make_cube();     // "cube.jpg", 120 x 120

struct ArtFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Every picture and the font sheet, encoded, in a fixed order.
std::vector<ArtFile> generate_issue_art();
// Writes the files into an existing directory.
void write_art_files(const std::string& directory, const std::vector<ArtFile>& files);
// Writes generate_issue_art() into an existing directory.
void write_issue_art(const std::string& directory);

}  // namespace artgen
