/*
 * Turns the argument list into a CommandLine, reading from left to right. Display options
 * accumulate and a later one overrides an earlier one, while help, version or the first error ends
 * the parse at once.
 */
#include "viewer/shell/command_line.h"

#include <cstdlib>
#include <cstring>

const char* const VIEWER_USAGE =
    "Usage: viewer [OPTION]...\n"
    "Shows Quorlix issue six from the current folder (quorlix6.qrx, the songs\n"
    "and qrx.cfg).\n"
    "\n"
    "  --fullscreen     full screen (the default)\n"
    "  --window         in a window, the largest whole multiple of 640 x 480\n"
    "                   that fits the desktop\n"
    "  --display N      on monitor N, counted from 0\n"
    "  --integer-scale  whole multiples only, in a black border\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "F11 switches between full screen and the window; F12 saves the screen as a\n"
    "PNG in the pictures folder.\n";

namespace {

// Accepts 0 to 63 and leaves `monitor` untouched on failure.
bool parse_monitor(const char* text, int32_t& monitor) {
    if (!text || !*text) return false;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // strtol alone would accept leading spaces or a sign, hence the check on the first character;
    // the end check refuses "1x". A number too large for long comes back as LONG_MAX and fails the
    // range.
    if (*end != '\0' || n < 0 || n > 63 || !(*text >= '0' && *text <= '9')) return false;
    monitor = static_cast<int32_t>(n);
    return true;
}

// Starts from a fresh CommandLine, so display options read before the error are dropped.
CommandLine bad(std::string error) {
    CommandLine c;
    c.action = CommandLine::BAD;
    c.error = std::move(error);
    return c;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            c.action = CommandLine::HELP;
            return c;
        }
        if (a == "--version") {
            c.action = CommandLine::VERSION;
            return c;
        }
        if (a == "--fullscreen") {
            c.display.window = false;
        } else if (a == "--window") {
            c.display.window = true;
        } else if (a == "--integer-scale") {
            c.display.integer_scale = true;
        } else if (a == "--display" || a.rfind("--display=", 0) == 0) {
            // The separate form consumes the next argument, or passes null when there is none,
            // which parse_monitor refuses. The joined form skips the 10 characters of
            // "--display=".
            const char* n = a == "--display" ? (i + 1 < argc ? argv[++i] : nullptr) : argv[i] + 10;
            if (!parse_monitor(n, c.display.monitor)) return bad("--display needs a monitor number from 0");
        } else {
            return bad("unknown option " + a);
        }
    }
    return c;
}
