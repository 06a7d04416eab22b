// File handling shared by the qrx commands and the viewer's screenshot: whole-file and ranged reads, and
// files that appear at their final path only once they are complete.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file written under a temporary name in the directory of its final path
// and renamed onto that path by commit(). Until then nothing exists at the
// final path (an older file there stays untouched); a ReplacingFile that is
// destroyed or abandoned without a successful commit removes its temporary.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { abandon(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary beside `path`. On failure returns false with a
    // message (without the path) in `error`.
    bool open(const std::string& path, std::string& error);
    FILE* stream() { return stream_; }
    bool write(const void* data, size_t size, std::string& error);
    // Flushes, syncs and closes the temporary, then renames it onto the path.
    bool commit(std::string& error);
    // Closes and removes the temporary, if there is one.
    void abandon();

private:
    std::string path_;
    std::string temporary_;
    FILE* stream_ = nullptr;
};

// Reads the whole file. On failure returns false with a message in `error`.
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Reads `size` bytes at `offset`; fails when the file is shorter.
bool read_file_range(const std::string& path, int64_t offset, int64_t size, std::vector<uint8_t>& bytes,
                     std::string& error);

// Writes the bytes to `path` through a ReplacingFile.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// The text of errno, for messages.
std::string system_error_text();
