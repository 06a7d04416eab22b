// The error log of a start from the desktop, where nobody reads standard
// error: the launcher names it in QUORLIX6_ERROR_LOG (last-error.txt in the
// per-user folder, emptied on each start), and a message that reached no
// one else is kept there.
#pragma once
#include <string>

// Adds `report` (whole lines) to the log. One start may run the
// configurator and then the viewer, so each adds to what is there. Without
// the variable, or when the log cannot be written, nothing happens.
void keep_in_error_log(const std::string& report);
