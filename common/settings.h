// The settings record both programs share through the 7-byte file qrx.cfg in
// the working directory: the sample-rate choice (4 bytes, little-endian two's
// complement), then one byte each for vsync, mmx and background.
#pragma once
#include <cstdint>

struct Settings {
    int32_t sample_rate_choice = 0;  // 0 44100Hz, 1 22050Hz, 2 11025Hz, 3 NO SOUND, -1 none
    uint8_t vsync = 0;
    uint8_t mmx = 0;
    uint8_t background = 0;
};

// The program's one record.
extern Settings settings;

// The file name, resolved against the working directory.
extern const char* const settings_path;

// Overlays the record with as many of the file's first 7 bytes as exist, in
// file order; bytes the file does not reach keep their values. Returns false,
// leaving the record as it was, when the file cannot be opened or is a
// folder.
bool read_settings_file(const char* path, Settings& record);

// Writes the record as exactly 7 bytes. The bytes go to a temporary file
// beside `path` that is then renamed over it, so the file is always either
// the old contents or the new ones. Returns false on failure (the callers do
// not report it).
bool write_settings_file(const char* path, const Settings& record);

// The configurator's pair: reads `settings_path` into `settings` (a missing
// file keeps the record) and writes it back.
void load_settings();
void save_settings();
