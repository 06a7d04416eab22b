// A small but complete issue for tests: every entry the viewer looks up, at
// the sizes its screens need, plus a short article for every article row of
// the contents table. Tests change single entries to show a fault.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/settings.h"

struct Rgb {
    uint8_t r, g, b;
};

using Entries = std::vector<std::pair<std::string, std::string>>;

// A baseline JPEG of the given size; `colour` gives each pixel (a flat grey
// when empty). With `grey` the file has one component.
std::string make_jpeg(int width, int height, const std::function<Rgb(int, int)>& colour = {}, bool grey = false);
// A 256-colour PCX with standard run-length data (runs stop at row ends).
std::string make_pcx(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette);
// A font sheet whose every glyph rectangle is filled with palette index 1
// (white), so each glyph is a solid block of its true width.
std::string make_font_sheet();

// The default entries, in archive order.
Entries test_issue_entries();
// Replaces (or appends) one entry.
void set_entry(Entries& entries, const std::string& name, std::string data);
void remove_entry(Entries& entries, const std::string& name);
// The archive file format: count, records, data.
std::string archive_bytes(const Entries& entries);
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// Writes quorlix6.qrx (default entries) into `dir`.
void write_test_issue(const std::string& dir);
void write_settings(const std::string& dir, const Settings& s);

// A temporary working directory for one test: made and entered on
// construction, left and removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

// Resets the fake platform and every program-wide value of the viewer.
void reset_everything();

// Runs the viewer's entry point until it exits (FakeExit) or returns;
// returns the exit status (the entry point's return value when it returns).
int run_viewer();

// Brings the viewer up as start-up does, short of the intro, the music and
// the main loop, so a test can run one screen: the test issue written into
// the working directory (unless `write_issue` is false: then the archive
// already there is used), the display (fake), keyboard, fonts and screen
// furniture. Sound is off unless the settings choose it (start_music runs).
void open_screens(const Settings& s = Settings{3, 0, 0, 0}, bool write_issue = true);

// The JPEG entry `name` of the archive the viewer has loaded, decoded as the
// viewer decodes it and packed with pack_rgb565, `width` pixels a row.
std::vector<uint16_t> decoded_picture_565(const char* name, uint32_t& width);
