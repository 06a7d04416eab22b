// A small but complete issue for tests: every entry the viewer looks up, at
// the sizes its screens need, plus a short article for every article row of
// the contents table. Tests change single entries to show a fault.
#pragma once
#include <string>

#include "tests/support/archive_builder.h"

namespace qrxtest {

// The default entries, in archive order.
Entries test_issue_entries();
// Writes quorlix6.qrx (default entries) into `dir`.
void write_test_issue(const std::string& dir);

}  // namespace qrxtest
