// qrx, the issue maker's tool: packs, lists and unpacks issue archives,
// exports pictures as the viewer shows them, and turns articles into the
// archive's text form.
#include <cstdio>
#include <cstring>

#include "tools/qrx/commands.h"
#include "tools/qrx/issue_text.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* synopsis;
    const char* summary;
};

const Command commands[] = {
    {"pack", qrx_pack, "pack OUT.qrx FILE...",
     "write an archive of the files, each named by its file name, in the order given\n"
     "(at most 36 entries, names of at most 255 bytes, below 2 GiB in all)"},
    {"list", qrx_list, "list ARCHIVE", "print each entry's name, data offset and size"},
    {"extract", qrx_extract, "extract ARCHIVE NAME [OUT]",
     "write the entry's bytes to OUT (a file or a directory), or to NAME here"},
    {"export", qrx_export, "export ARCHIVE NAME OUT.png [--layout 565|555]",
     "decode a JPEG or PCX entry as the viewer does, in its 16-bit layout\n"
     "(default 565), and write it as a PNG"},
    {"text", qrx_text, "text SOURCE.txt OUT.txt",
     "turn a UTF-8 article with LF line ends into Latin-1 with CR LF line ends"},
    {"lint", qrx_lint, "lint ARCHIVE [ARTICLE...]",
     "lay out every article of the contents (or the ones named) as the viewer does,\n"
     "and report each one the viewer would stop on; prints each article's page count"},
    {"render", qrx_render, "render ARCHIVE ARTICLE OUT.png [--layout 565|555]",
     "draw an article's pages as the viewer lays them out, at full brightness with\n"
     "its pictures, in the 16-bit layout (default 565), and write them as a PNG"},
};

void print_help() {
    std::printf("usage: qrx COMMAND ARGUMENTS...\n\n"
                "The issue maker's tool for quorlix6.qrx archives.\n\ncommands:\n");
    for (const Command& command : commands) {
        std::printf("  qrx %s\n", command.synopsis);
        for (const char* line = command.summary; *line;) {
            const char* end = std::strchr(line, '\n');
            int length = end ? static_cast<int>(end - line) : static_cast<int>(std::strlen(line));
            std::printf("      %.*s\n", length, line);
            line += length + (end ? 1 : 0);
        }
    }
    std::printf("\n'qrx COMMAND --help' shows one command's arguments.\n"
                "Exit status: 0 success, 1 failure, 2 wrong usage.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qrx COMMAND ARGUMENTS...\nTry 'qrx --help' for more.\n");
        return 2;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0) {
        print_help();
        return 0;
    }
    for (const Command& command : commands)
        if (std::strcmp(command.name, name) == 0) return command.run(argc - 2, argv + 2);
    std::fprintf(stderr, "qrx: unknown command \"%s\"\nTry 'qrx --help' for more.\n", name);
    return 2;
}
