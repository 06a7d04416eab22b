/*
 * Lays out an archive in memory from a list of named entries, and edits such a list by name before
 * it is laid out.
 */
#include "tests/support/archive_builder.h"

namespace qrxtest {

Bytes make_archive(const Entries& entries) {
    // Data offsets count from the archive's start, so the directory is measured first: entries "a"
    // (3 bytes) and "bc" (5) give 4 + 13 + 14 = 31 for the first and 34 for the second.
    uint32_t offset = 4;
    for (const auto& [name, data] : entries) offset += 12 + static_cast<uint32_t>(name.size());
    Bytes out;
    put32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& [name, data] : entries) {
        put32(out, static_cast<uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        put32(out, offset);
        put32(out, static_cast<uint32_t>(data.size()));
        offset += static_cast<uint32_t>(data.size());
    }
    for (const auto& [name, data] : entries) out.insert(out.end(), data.begin(), data.end());
    return out;
}

void set_entry(Entries& entries, const std::string& name, Bytes data) {
    for (auto& [n, d] : entries)
        if (n == name) {
            // With duplicate names only the first entry changes.
            d = std::move(data);
            return;
        }
    entries.emplace_back(name, std::move(data));
}

void remove_entry(Entries& entries, const std::string& name) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->first == name) {
            entries.erase(it);
            return;
        }
}

}  // namespace qrxtest
