// Bytes and files for the tests: the one byte type, reading and writing whole
// files, and the settings file as the programs write it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"

namespace qrxtest {

using Bytes = std::vector<uint8_t>;

// The bytes of a text.
Bytes bytes_of(std::string_view text);
// The bytes as text (for comparing with expected text and printing).
std::string text_of(const Bytes& bytes);

// The whole file; empty when it cannot be read.
Bytes read_bytes(const std::string& path);
// Replaces the file with `bytes`; throws std::runtime_error when it cannot.
void write_bytes(const std::string& path, const Bytes& bytes);

bool file_exists(const std::string& path);

// Writes qrx.cfg into `folder` with the programs' own writer; throws
// std::runtime_error when it cannot.
void write_settings(const std::string& folder, const Settings& settings);

// Appends `value` little-endian, in 2 or 4 bytes.
void put16(Bytes& out, uint32_t value);
void put32(Bytes& out, uint32_t value);

}  // namespace qrxtest
