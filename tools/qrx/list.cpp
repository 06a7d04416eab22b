// qrx list ARCHIVE: one line per entry, in directory order: the name, the
// data offset and the data size in bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/qrx/archive_reader.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"

namespace {
constexpr const char* USAGE = "list ARCHIVE";
}

int qrx_list(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc != 1) return report_usage(USAGE);
    OpenedArchive archive;
    if (!archive.open(argv[0])) return 1;
    const ArchiveDirectory& directory = archive.directory();
    int width = 4;
    for (int i = 0; i < directory.count; ++i)
        width = std::max(width, static_cast<int>(std::strlen(directory.entries[i].name)));
    for (int i = 0; i < directory.count; ++i) {
        const ArchiveEntry& entry = directory.entries[i];
        std::printf("%-*s %10d %10d\n", width, entry.name, entry.offset, entry.size);
    }
    return std::fflush(stdout) == 0 ? 0 : report_failure("cannot write the listing");
}
