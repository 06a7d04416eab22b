/*
 * Loads an archive's table of entries into memory and looks entries up by name.
 * read_archive_directory opens the file and hands the descriptor to read_records, which fills the
 * table record by record; after a fault the half-filled table is emptied again. The lookup that
 * takes just a name searches the shared archive_directory, so that one must be filled first.
 */
#include "viewer/graphics/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

ArchiveDirectory archive_directory;
const char* archive_path = "quorlix6.qrx";

void ArchiveDirectory::clear() {
    // Walks all the slots, not just the first `count`; unused ones hold null, which delete[]
    // accepts.
    for (ArchiveEntry& entry : entries) {
        delete[] entry.name;
        entry = ArchiveEntry{};
    }
    count = 0;
}

namespace {

// Reads exactly `length` bytes; false on a short read or an error.
bool read_exact(int fd, void* into, size_t length) {
    auto* at = static_cast<uint8_t*>(into);
    while (length > 0) {
        ssize_t got = ::read(fd, at, length);
        // Zero means the file ended before `length` bytes arrived.
        if (got <= 0) return false;
        at += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

bool read_int32(int fd, int32_t& value) {
    uint8_t bytes[4];
    if (!read_exact(fd, bytes, 4)) return false;
    // Assembled byte by byte, so the host's byte order does not matter: 24 01 00 00 (hex) gives
    // 0x124, or 292.
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

enum class DirectoryFault { none, too_many, damaged };

// Reads the records after the count into `out`, checking every name, offset
// and size against the file's length.
DirectoryFault read_records(int fd, int64_t file_size, int32_t count, ArchiveDirectory& out) {
    if (count <= 0) return DirectoryFault::none;  // zero or negative: an empty directory
    if (count > ARCHIVE_CAPACITY) return DirectoryFault::too_many;
    int64_t position = 4;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (!read_int32(fd, length) || length < 0) return DirectoryFault::damaged;
        position += 4;
        // The 8 covers the offset and size after the name. Testing before the allocation keeps a
        // damaged length from requesting a huge block. In a 100-byte file at position 8, length 84
        // just fits and 85 is refused.
        if (position + length + 8 > file_size) return DirectoryFault::damaged;
        ArchiveEntry& entry = out.entries[i];
        entry.name = new char[static_cast<size_t>(length) + 1];
        entry.name[length] = '\0';
        out.count = i + 1;  // the name is now owned by the table, even if the rest fails
        if (!read_exact(fd, entry.name, static_cast<size_t>(length))) return DirectoryFault::damaged;
        if (!read_int32(fd, entry.offset) || !read_int32(fd, entry.size)) return DirectoryFault::damaged;
        position += length + 8;
        // Added in 64 bits, because offset 2147483647 plus size 1 would overflow 32.
        if (entry.offset < 0 || entry.size < 0 || static_cast<int64_t>(entry.offset) + entry.size > file_size) {
            return DirectoryFault::damaged;
        }
    }
    return DirectoryFault::none;
}

}  // namespace

bool read_archive_directory(const char* path, ArchiveDirectory& out, std::string& error) {
    out.clear();
    int fd = ::open(path, O_RDONLY);
    struct stat info {};
    // Opening a folder read-only can succeed, hence the test for a regular file; the descriptor
    // may then be open and need closing.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        error = std::string(ARCHIVE_CANT_OPEN) + path;
        return false;
    }
    int32_t count = 0;
    // Stays in force when the file is too short to hold even the count.
    DirectoryFault fault = DirectoryFault::damaged;
    if (read_int32(fd, count)) fault = read_records(fd, static_cast<int64_t>(info.st_size), count, out);
    ::close(fd);
    if (fault == DirectoryFault::none) return true;
    out.clear();
    error = fault == DirectoryFault::too_many ? std::string("Archive ") + path + " has too many entries"
                                              : std::string("Archive ") + path + " is damaged";
    return false;
}

int find_archive_entry(const ArchiveDirectory& directory, const char* name) {
    for (int i = 0; i < directory.count; ++i) {
        if (strings_equal(name, directory.entries[i].name)) return i;
    }
    return -1;
}

int find_archive_entry(const char* name) { return find_archive_entry(archive_directory, name); }

int strings_equal(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }
