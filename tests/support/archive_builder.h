// Archives made on the spot: a count, one record per entry (name length,
// name, offset, size) and the entries' data right after the directory.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace qrxtest {

// Named entries in archive order.
using Entries = std::vector<std::pair<std::string, Bytes>>;

Bytes make_archive(const Entries& entries);

// Replaces the entry of that name, or appends it.
void set_entry(Entries& entries, const std::string& name, Bytes data);
// Removes the first entry of that name, if there is one.
void remove_entry(Entries& entries, const std::string& name);

}  // namespace qrxtest
