/*
 * Builds an issue in memory and puts the viewer to work on it. The picture makers and the contents
 * table supply named entries, which a test may replace or remove before they are packed into one
 * archive and written to disk. Bringing up the screens then loads that archive from the working
 * directory into the viewer's program-wide state, which the picture decoder reads in turn. That
 * state outlives a single test, so it has to be reset between tests.
 */
#include "tests/flow/support/test_issue.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/fake/fake_platform.h"
#include "tests/unit/graphics_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/shell/display.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

std::string make_jpeg(int width, int height, const std::function<Rgb(int, int)>& colour, bool grey) {
    const int components = grey ? 1 : 3;
    gfx_test::Bytes samples;
    samples.reserve(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb p = colour ? colour(x, y) : Rgb{128, 128, 128};
            if (grey) {
                // Grey takes the green value alone, without weighing the channels: pure red comes
                // out as 0, pure green as 255.
                samples.push_back(p.g);
            } else {
                samples.insert(samples.end(), {p.r, p.g, p.b});
            }
        }
    gfx_test::Bytes jpeg = gfx_test::encode_jpeg(width, height, samples, components);
    return std::string(jpeg.begin(), jpeg.end());
}

std::string make_pcx(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette) {
    // The header is 128 bytes, and whatever is not set below stays zero.
    std::string out(128, '\0');
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    auto put16 = [&](size_t at, int v) {
        out[at] = static_cast<char>(v & 0xFF);
        out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // The header holds the last column and row, not the size, low byte first: a width of 320 is
    // stored as 319, bytes 0x3F 0x01.
    put16(8, width - 1);
    put16(10, height - 1);
    out[65] = 1;
    put16(66, width);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            uint8_t v = indices[static_cast<size_t>(y) * width + x];
            int n = 1;
            while (x + n < width && n < 63 && indices[static_cast<size_t>(y) * width + x + n] == v) ++n;
            // A byte from 0xC0 up would be read as a run length, so even a single such pixel gets
            // a length byte in front: 0xC5 is written as 0xC1 0xC5. Lower single values go out
            // bare.
            if (n > 1 || v >= 0xC0) out += static_cast<char>(0xC0 | n);
            out += static_cast<char>(v);
            x += n;
        }
    }
    // This marker byte must stand directly before the 768 palette bytes that end the file.
    out += static_cast<char>(0x0C);
    std::string pal(768, '\0');
    // A short palette leaves the remaining colours black; bytes past 768 are dropped.
    for (size_t i = 0; i < 768 && i < palette.size(); ++i) pal[i] = static_cast<char>(palette[i]);
    return out + pal;
}

namespace {

std::vector<uint8_t> grey_palette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i);
    // On the plain ramp index 1 would be nearly black, and the pictures below use it as their lit
    // colour.
    p[3] = p[4] = p[5] = 255;  // index 1 white
    return p;
}

std::string flat_pcx(int width, int height, uint8_t index) {
    return make_pcx(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, index), grey_palette());
}

Rgb gradient(int x, int y) {
    // The casts wrap at 256, so the colours repeat in bands: x = 86 gives 258, stored as 2.
    return Rgb{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(200)};
}

}  // namespace

std::string make_font_sheet() {
    std::vector<uint8_t> sheet(320 * 240, 0);
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& g = glyph_rects[i];
        // The space keeps index 0, so it stays blank while the other glyphs become blocks.
        if (g.code == ' ') continue;
        for (int y = g.y1; y <= g.y2; ++y)
            for (int x = g.x1; x <= g.x2; ++x) sheet[static_cast<size_t>(y) * 320 + x] = 1;
    }
    // The default glyph at the corner stays black.
    sheet[0] = sheet[1] = sheet[320] = sheet[321] = 0;
    return make_pcx(320, 240, sheet, grey_palette());
}

Entries test_issue_entries() {
    Entries e;
    e.emplace_back("font3.pcx", make_font_sheet());
    std::vector<uint8_t> intro(320 * 200);
    // As 320 is not a multiple of 7, the lit pixels shift from row to row: row 0 starts at x = 0,
    // row 1 at x = 2.
    for (size_t i = 0; i < intro.size(); ++i) intro[i] = static_cast<uint8_t>(i % 7 == 0 ? 1 : 0);
    e.emplace_back("knark.pcx", make_pcx(320, 200, intro, grey_palette()));
    e.emplace_back("bak5.jpg", make_jpeg(640, 350, gradient));
    e.emplace_back("sng1.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{255, 0, 0}; }));
    e.emplace_back("sng2.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{0, 255, 0}; }));
    e.emplace_back("sng3.jpg", make_jpeg(40, 20, [](int, int) { return Rgb{0, 0, 255}; }));
    e.emplace_back("topa.jpg", make_jpeg(640, 100, [](int, int) { return Rgb{255, 255, 255}; }));
    e.emplace_back("bunn6.jpg", make_jpeg(640, 50, [](int, int) { return Rgb{0, 0, 0}; }));
    e.emplace_back("scroll.pcx", flat_pcx(80, 5, 1));
    e.emplace_back("dot.pcx", flat_pcx(4, 3, 1));
    e.emplace_back("music.jpg", make_jpeg(640, 50, gradient));
    e.emplace_back("quit.jpg", make_jpeg(280, 80, gradient));
    e.emplace_back("over.jpg", make_jpeg(640, 60, gradient));
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        bool known = false;
        // Rows may name the same file, or one already added above; the first entry stays and keeps
        // its text.
        for (const auto& [name, data] : e) known = known || name == row.file;
        if (!known) e.emplace_back(row.file, std::string("<h1>") + row.title + "<br>A short test article.\r\n");
    }
    return e;
}

void set_entry(Entries& entries, const std::string& name, std::string data) {
    for (auto& [n, d] : entries)
        if (n == name) {
            // Replacing in place keeps the entry's position in the archive; only an unknown name
            // goes to the end.
            d = std::move(data);
            return;
        }
    entries.emplace_back(name, std::move(data));
}

void remove_entry(Entries& entries, const std::string& name) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == name) {
            // Erasing invalidates the iterator, so the loop must not go on. Only the first match
            // goes, and an unknown name changes nothing.
            entries.erase(it);
            return;
        }
}

std::string archive_bytes(const Entries& entries) {
    std::vector<std::pair<std::string, gfx_test::Bytes>> as_bytes;
    for (const auto& [name, data] : entries) as_bytes.emplace_back(name, gfx_test::Bytes(data.begin(), data.end()));
    gfx_test::Bytes archive = gfx_test::make_archive(as_bytes);
    return std::string(archive.begin(), archive.end());
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A folder that does not exist already fails at the open, and this check reports it.
    if (!f) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_test_issue(const std::string& dir) { write_file(dir + "/quorlix6.qrx", archive_bytes(test_issue_entries())); }

void write_settings(const std::string& dir, const Settings& s) {
    uint32_t c = static_cast<uint32_t>(s.sample_rate_choice);
    // Seven bytes: the choice in four, low byte first, then one for each other setting. The braces
    // build the string byte by byte, so zeros are kept.
    std::string b = {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16),
                     static_cast<char>(c >> 24), static_cast<char>(s.vsync), static_cast<char>(s.mmx),
                     static_cast<char>(s.background)};
    write_file(dir + "/qrx.cfg", b);
}

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/qrx-test-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    // The old directory must be noted before the switch, as the destructor returns there.
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // With an error code the calls report failure without throwing, which a destructor must not
    // do. The folder is left before it is removed.
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

void reset_everything() {
    fake_reset();
    reset_viewer_state();
    for (Font* f : {&small_font, &medium_font, &large_font})
        for (Image& g : f->glyphs) g.release();
}

int run_viewer() {
    try {
        return viewer_main();
    } catch (const FakeExit& e) {
        // Only the fake platform's exit becomes a status; other exceptions pass on to the test.
        return e.status;
    }
}

void open_screens(const Settings& s, bool write_issue) {
    // The archive has to be on disk before its directory is read below.
    if (write_issue) write_test_issue(".");
    settings = s;
    load_archive_directory(archive_path);
    create_main_window();
    if (s.sample_rate_choice == 3)
        sound_off = 1;
    else
        start_music();
    init_keyboard();
    set_display_mode(640, 480, 16);
    create_primary_surface();
    clear_buffer(480, 1280, frame_buffer);
    cut_fonts();
    fill_font_table();
    load_screen_furniture();
    load_jpeg_entry_checked(top_banner, "topa.jpg", 1, 640, 1, 100);
    load_jpeg_entry_checked(bottom_strip, "bunn6.jpg", 1, 640, 1, 50);
    load_pcx_entry(scroll_bar_image, "scroll.pcx", 80, 5);
    load_pcx_entry(scroll_dot_image, "dot.pcx", 4, 3);
    top_banner.blit(0, 0, frame_pitch, frame_buffer);
    bottom_strip.blit(0, 430, frame_pitch, frame_buffer);
}

std::vector<uint16_t> decoded_picture_565(const char* name, uint32_t& width) {
    const ArchiveEntry& entry = archive_directory.entries[find_archive_entry(name)];
    uint32_t height = 0;
    read_jpeg_size(archive_path, entry.offset, &width, &height);
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    decode_jpeg_bgr(archive_path, entry.offset, bgr.data(), bgr.size());
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    // Pixel 1, for example, takes red from byte 5, green from 4 and blue from 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pack_rgb565(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
    return pixels;
}
