// The archive quorlix6.qrx: a 32-bit little-endian entry count, then
// that many directory records (name length, name bytes, data offset, data
// size), then the entries' data at their stated absolute offsets.
#pragma once
#include <cstdint>
#include <string>

struct ArchiveEntry {
    char* name = nullptr;  // owned, NUL-terminated copy of the name bytes
    int32_t offset = 0;
    int32_t size = 0;
};

constexpr int ARCHIVE_CAPACITY = 36;

// Owns its entries' names: they are freed when it is emptied or destroyed.
struct ArchiveDirectory {
    int32_t count = 0;
    ArchiveEntry entries[ARCHIVE_CAPACITY];

    ArchiveDirectory() = default;
    ~ArchiveDirectory() { clear(); }
    ArchiveDirectory(const ArchiveDirectory&) = delete;
    ArchiveDirectory& operator=(const ArchiveDirectory&) = delete;

    // Frees every name and leaves the directory empty.
    void clear();
};

// The program's one directory, filled once at start-up.
extern ArchiveDirectory archive_directory;

// "quorlix6.qrx", resolved against the working directory. The viewer never
// changes it; qrx points it at the archive it was given.
extern const char* archive_path;

// Reads and checks the directory of the archive at `path` into `out`: the
// file must open, hold at most 36 records, and every name, offset and size
// must lie inside the file. On failure returns false with a short message in
// `error` and leaves `out` empty. Used by the viewer and by qrx.
bool read_archive_directory(const char* path, ArchiveDirectory& out, std::string& error);
// How `error` begins when the file could not be opened at all.
constexpr const char* ARCHIVE_CANT_OPEN = "Can't open archive ";

// Index of the first entry named exactly `name`, or -1.
int find_archive_entry(const char* name);
int find_archive_entry(const ArchiveDirectory& directory, const char* name);

// 1 when both strings hold the same bytes (case-sensitive), else 0.
int strings_equal(const char* a, const char* b);
