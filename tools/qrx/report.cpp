/*
 * Writes complaints to standard error and requested usage to standard output, and most functions
 * return the exit status so that a command can report and leave in one statement.
 */
#include "tools/qrx/report.h"

#include <cstdio>
#include <cstring>

#include "viewer/graphics/pcx.h"

int report_failure(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "qrx: %s: %s\n", file.c_str(), message.c_str());
    return 1;
}

int report_failure(const std::string& message) {
    std::fprintf(stderr, "qrx: %s\n", message.c_str());
    return 1;
}

// An empty problem, the default, becomes "wrong arguments".
int report_usage(const char* usage, const std::string& problem) {
    std::fprintf(stderr, "qrx: %s\n", problem.empty() ? "wrong arguments" : problem.c_str());
    std::fprintf(stderr, "usage: qrx %s\nTry 'qrx --help' for more.\n", usage);
    return 2;
}

void report_warning(const std::string& file, const std::string& message) {
    std::fprintf(stderr, "qrx: %s: warning: %s\n", file.c_str(), message.c_str());
}

// Starts at 0 because the command name is already gone from argv.
bool asks_for_help(int argc, char** argv) {
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

int print_usage(const char* usage) {
    std::printf("usage: qrx %s\n", usage);
    return 0;
}

// The header is tested first, since without it the other fields mean nothing. With 8 bits in one
// plane the layout is right, which leaves the palette as the reason; otherwise the layout is
// named, such as "1 bit in 4 planes".
std::string not_256_colour_reason(const PcxFormat& format) {
    std::string what;
    if (format.manufacturer != 0x0A)
        what = "no PCX header";
    else if (format.bits == 8 && format.planes == 1)
        what = "no 256-colour palette at its end";
    else
        what = std::to_string(format.bits) + (format.bits == 1 ? " bit in " : " bits in ") +
               std::to_string(format.planes) + (format.planes == 1 ? " plane" : " planes");
    return "not a 256-colour PCX (" + what + "); the viewer reads 8 bits in one plane";
}
