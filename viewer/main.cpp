// The viewer program: the magazine on the real platform.
#include <malloc.h>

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
    // The screens' large buffers (the contents list, an article's page strip,
    // the intro's fade table, a song's file) come and go all through a read.
    // A fixed threshold keeps each of them in pages of its own, given back
    // when it is freed; the allocator's own sliding threshold would move
    // them into the heap after the first one was freed, where over a long
    // read the gaps between them grow the resident memory.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    display_set_options(c.display);
    return viewer_main();
}
