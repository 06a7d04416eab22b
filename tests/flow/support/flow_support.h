// The flow tests' way into the viewer: its entry point run to its end, and
// the viewer brought up to its screens on the test issue. The test-support
// headers come along.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/settings.h"
#include "tests/support/archive_builder.h"
#include "tests/support/expect_fatal.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/pcx_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_issue.h"
#include "tests/support/viewer_support.h"

namespace qrxtest {

// Runs the viewer's entry point until it exits or returns; returns the exit
// status (the entry point's return value when it returns).
int run_viewer();

// Brings the viewer up as start-up does, short of the intro, the music and
// the main loop, so a test can run one screen: the test issue written into
// the working directory (unless `write_issue` is false: then the archive
// already there is used), the display (fake), keyboard, fonts and screen
// furniture. Sound is off unless the settings choose it (start_music runs).
void open_screens(const Settings& s = Settings{3, 0, 0, 0}, bool write_issue = true);

// The JPEG entry `name` of the archive the viewer has loaded, decoded as the
// viewer decodes it and packed with pack_rgb565, `width` pixels a row.
std::vector<uint16_t> decoded_picture_565(const char* name, uint32_t& width);

}  // namespace qrxtest
