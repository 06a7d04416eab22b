// The viewer program: the magazine on the real platform.
#include <cstdio>

#include "platform/display.h"
#include "viewer/shell/command_line.h"
#include "viewer/shell/startup.h"

int main(int argc, char** argv) {
    const CommandLine c = parse_command_line(argc, argv);
    switch (c.action) {
        case CommandLine::HELP: std::fputs(VIEWER_USAGE, stdout); return 0;
        case CommandLine::VERSION: std::printf("viewer (Quorlix issue six) %s\n", QRX_VERSION); return 0;
        case CommandLine::BAD: std::fprintf(stderr, "viewer: %s\n%s", c.error.c_str(), VIEWER_USAGE); return 2;
        case CommandLine::RUN: break;
    }
    display_set_options(c.display);
    return viewer_main();
}
