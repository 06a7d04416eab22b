// The viewer's command line: how to show the magazine, or a word about it.
#pragma once
#include <string>

#include "platform/display.h"

struct CommandLine {
    enum Action { RUN, HELP, VERSION, BAD } action = RUN;
    DisplayOptions display;  // for RUN
    std::string error;       // for BAD: what was wrong, without the usage
};

CommandLine parse_command_line(int argc, const char* const* argv);

// The usage text, several lines ending in a line feed.
extern const char* const VIEWER_USAGE;
