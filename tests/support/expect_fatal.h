// A test's way to run viewer code that must end through the fatal path.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <source_location>

#include "tests/support/viewer_support.h"

namespace qrxtest {

// Runs `body` (see run_to_end); a body that returns is a failure of the
// calling test, reported at the call.
inline FatalEnd expect_fatal(const std::function<void()>& body,
                             std::source_location where = std::source_location::current()) {
    FatalEnd end = run_to_end(body);
    if (!end.ended) ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "the viewer went on";
    return end;
}

}  // namespace qrxtest
