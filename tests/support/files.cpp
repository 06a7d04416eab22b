/*
 * Moves whole files between disk and byte vectors, converts text to bytes and back, and appends
 * little-endian numbers. Writers turn a failure into an exception, so a test stops there and does
 * not go on with a missing or partial file.
 */
#include "tests/support/files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qrxtest {

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a failure that appears only then is caught by the
    // check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

void write_settings(const std::string& folder, const Settings& settings) {
    const std::string path = folder + "/" + settings_path;
    if (!write_settings_file(path.c_str(), settings)) throw std::runtime_error("cannot write " + path);
}

void put16(Bytes& out, uint32_t value) {
    // Bits above the low 16 are dropped: 0x12345 is appended as 45 23.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace qrxtest
