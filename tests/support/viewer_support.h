// The viewer's code on the fake platform: a fresh start for each test, a run
// caught at its end, and the font sheet the test issues use.
#pragma once
#include <functional>
#include <string>

#include "tests/support/files.h"

namespace qrxtest {

// Resets the fake platform and every program-wide value of the viewer.
void reset_everything();

// How a run of viewer code ended.
struct FatalEnd {
    bool ended = false;   // it ended through sys_exit (the fake's FakeExit); false when it returned
    int status = -1;      // the exit status
    std::string message;  // the last message shown ("" when none)
    std::string caption;  // and its caption
};

// Runs `body` on the fake platform, whose sys_exit throws, and tells how it
// ended. The one place that catches the fake's exit.
FatalEnd run_to_end(const std::function<void()>& body);

// A 256-colour font sheet whose every glyph rectangle except the spaces' is
// filled with palette index 1 (white on grey_palette()), so each glyph is a
// solid block of its true width; the default glyph at the corner stays black.
Bytes make_font_sheet();

}  // namespace qrxtest
