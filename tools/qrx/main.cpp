// qrx, the issue maker's tool: packs, lists and unpacks issue archives,
// exports pictures as the viewer shows them, and turns articles into the
// archive's text form.
#include <cstdio>
#include <cstring>

#include "tools/qrx/commands.h"
#include "tools/qrx/issue_text.h"

namespace {

// One row serves both dispatch and help. main compares name exactly with the first argument, calls
// run with what follows it, and returns run's result as the exit status. synopsis leaves out the
// leading "qrx ", which the printing code adds.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* synopsis;
    const char* summary;  // one or two lines for the command list
    const char* details;  // the rest of 'qrx COMMAND --help': arguments and an example
};

// The rows are searched from the top and the command list prints them in the same order, so a new
// row is enough to make a command callable and documented. A summary has no final line feed,
// because print_indented ends each line itself; details must end with one, because they are
// printed as they stand.
const Command commands[] = {
    {"pack", qrx_pack, "pack OUT.qrx FILE...",
     "write an archive of the files, each named by its file name, in the order given\n"
     "(at most 36 entries, names of at most 255 bytes, below 2 GiB in all)",
     "arguments:\n"
     "  OUT.qrx   the archive to write; it appears only once it is complete, and an\n"
     "            older file of that name stays as it was when packing fails\n"
     "  FILE...   the entries, in archive order; each is named by its file name\n"
     "example:\n"
     "  qrx pack quorlix6.qrx font3.pcx knark.pcx topa.jpg editor.txt\n"},
    {"list", qrx_list, "list ARCHIVE", "print each entry's name, data offset and size",
     "arguments:\n"
     "  ARCHIVE   the archive to read\n"
     "example:\n"
     "  qrx list quorlix6.qrx\n"},
    {"extract", qrx_extract, "extract ARCHIVE NAME [OUT]",
     "write the entry's bytes to OUT (a file or a directory), or to NAME here",
     "arguments:\n"
     "  ARCHIVE   the archive to read\n"
     "  NAME      the entry, by its exact name\n"
     "  OUT       the file to write, or a directory to write NAME into\n"
     "            (default: NAME in the working directory)\n"
     "example:\n"
     "  qrx extract quorlix6.qrx editor.txt /tmp/\n"},
    {"export", qrx_export, "export ARCHIVE NAME OUT.png [--layout 565|555]",
     "decode a JPEG or PCX entry as the viewer does, in its 16-bit layout\n"
     "(default 565), and write it as a PNG",
     "arguments:\n"
     "  ARCHIVE   the archive to read\n"
     "  NAME      a JPEG entry, or a 256-colour PCX (8 bits in one plane)\n"
     "  OUT.png   the picture to write\n"
     "  --layout  the display's 16-bit layout the colours are reduced to:\n"
     "            565 (the default) or 555\n"
     "example:\n"
     "  qrx export quorlix6.qrx knark.pcx intro.png --layout 555\n"},
    {"text", qrx_text, "text SOURCE.txt OUT.txt",
     "turn a UTF-8 article with LF line ends into Latin-1 with CR LF line ends",
     "arguments:\n"
     "  SOURCE.txt  the article as written, UTF-8 with LF line ends; every character\n"
     "              must have a Latin-1 code\n"
     "  OUT.txt     the article as the archive holds it\n"
     "example:\n"
     "  qrx text issue/articles/editor.txt editor.txt\n"},
    {"lint", qrx_lint, "lint ARCHIVE [ARTICLE...]",
     "check the issue as the viewer will load it: every picture and the font sheet\n"
     "the screens load, every JPEG, the three modules beside the archive, and every\n"
     "article of the contents (or only the ones named) laid out as the viewer does",
     "arguments:\n"
     "  ARCHIVE     the archive; the modules are looked for in its folder\n"
     "  ARTICLE...  check only these articles, and nothing else\n"
     "Each problem is one line on standard error, 'qrx: FILE: ENTRY: reason';\n"
     "each article's page count goes to standard output.\n"
     "example:\n"
     "  qrx lint build/quorlix6/quorlix6.qrx\n"},
    {"render", qrx_render, "render ARCHIVE ARTICLE OUT.png [--layout 565|555]",
     "draw an article's pages as the viewer lays them out, at full brightness with\n"
     "its pictures, in the 16-bit layout (default 565), and write them as a PNG",
     "arguments:\n"
     "  ARCHIVE   the archive to read\n"
     "  ARTICLE   the article entry\n"
     "  OUT.png   the pages side by side, 320 pixels a page, 330 rows\n"
     "  --layout  565 (the default) or 555\n"
     "example:\n"
     "  qrx render quorlix6.qrx tagguide.txt tagguide.png\n"},
};

// Prints the text line by line with the indent before each, so "a\nb" gives two indented lines.
// Empty text prints nothing, and a line feed at the very end adds no blank line.
void print_indented(const char* text, const char* indent) {
    for (const char* line = text; *line;) {
        // Null on a last line without a line feed; its length then runs to the terminating zero.
        // The length is an int because the %.*s below takes its precision as one.
        const char* end = std::strchr(line, '\n');
        int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
        std::printf("%s%.*s\n", indent, length, line);
        // Steps over the line feed when there was one. Without one, line must stop on the
        // terminating zero that ends the loop; one more step would read past the string.
        line += length + (end ? 1 : 0);
    }
}

// Builds the command list from the table, each summary indented under its synopsis. It goes to
// standard output, as help that was asked for, while the complaints in main go to standard error.
void print_help() {
    std::printf(
        "usage: qrx COMMAND ARGUMENTS...\n\n"
        "The issue maker's tool for quorlix6.qrx archives.\n\ncommands:\n");
    for (const Command& command : commands) {
        std::printf("  qrx %s\n", command.synopsis);
        print_indented(command.summary, "      ");
    }
    std::printf(
        "\n'qrx COMMAND --help' shows one command's arguments and an example;\n"
        "'qrx --version' the version.\n"
        "Exit status: 0 success, 1 failure, 2 wrong usage.\n");
}

// Prints the same summary as the command list, here without an indent, then the details, which
// bring their own indentation and final line feed.
void print_command_help(const Command& command) {
    std::printf("usage: qrx %s\n\n", command.synopsis);
    print_indented(command.summary, "");
    std::printf("\n%s", command.details);
}

// Covers the two dashed spellings; the bare word "help" counts only in the command's place, where
// main tests for it, so an archive entry called "help" can still be an argument.
bool is_help(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

}  // namespace

int main(int argc, char** argv) {
    // Must come before argv[1] is used as a string: with no arguments that element is the null
    // pointer ending the array.
    if (argc < 2) {
        std::fprintf(stderr, "qrx: no command given\nusage: qrx COMMAND ARGUMENTS...\nTry 'qrx --help' for more.\n");
        return 2;
    }
    const char* name = argv[1];
    if (is_help(name) || std::strcmp(name, "help") == 0) {
        print_help();
        return 0;
    }
    if (std::strcmp(name, "--version") == 0) {
        std::printf("qrx (Quorlix issue six) %s\n", QRX_VERSION);
        return 0;
    }
    for (const Command& command : commands) {
        if (std::strcmp(command.name, name) != 0) continue;
        // Looks through all the command's arguments before running it, so "qrx pack a.qrx --help"
        // prints the help and writes no archive.
        for (int i = 2; i < argc; ++i) {
            if (!is_help(argv[i])) continue;
            print_command_help(command);
            return 0;
        }
        // Drops the program and command names: for "qrx list a.qrx", argc is 3 and the command
        // receives a count of 1 with "a.qrx" as its argv[0].
        return command.run(argc - 2, argv + 2);
    }
    // Reached when no row matched; the status is 2, as for other wrong usage.
    std::fprintf(stderr, "qrx: unknown command \"%s\"\nTry 'qrx --help' for more.\n", name);
    return 2;
}
