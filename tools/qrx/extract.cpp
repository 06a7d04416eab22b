// qrx extract ARCHIVE NAME [OUT]: writes the entry's bytes unchanged to OUT,
// or to NAME in the working directory. An entry name is never allowed to
// choose a place of its own: without OUT (or with OUT a directory) NAME must
// be a plain file name, so "../x" or "a/b" cannot reach outside.
#include <sys/stat.h>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "tools/qrx/archive_reader.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"

namespace {

constexpr const char* USAGE = "extract ARCHIVE NAME [OUT]";

bool is_plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int qrx_extract(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc != 2 && argc != 3) return report_usage(USAGE);
    const std::string name = argv[1];

    std::string out_path;
    if (argc == 3 && !is_directory(argv[2])) {
        out_path = argv[2];
    } else {
        if (!is_plain_file_name(name))
            return report_failure(
                argv[0], "the entry name \"" + name + "\" is not a plain file name; give the file to write as OUT");
        out_path = argc == 3 ? std::string(argv[2]) + "/" + name : name;
    }

    OpenedArchive archive;
    if (!archive.open(argv[0])) return 1;
    const ArchiveEntry* entry = archive.require(name);
    std::vector<uint8_t> bytes;
    if (!entry || !archive.read(*entry, bytes)) return 1;
    std::string error;
    if (!write_whole_file(out_path, bytes, error)) return report_failure(out_path, error);
    return 0;
}
