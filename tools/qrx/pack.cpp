// qrx pack OUT.qrx FILE...: one entry per file, named by the file's name, in
// the order given, with the data right after the directory in the same order.
#include <sys/stat.h>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"
#include "viewer/graphics/archive.h"

namespace {

constexpr const char* USAGE = "pack OUT.qrx FILE...";
// Counted in bytes, not characters. The number is also spelled out in the error message below and
// in pack's summary in the command table, so a change has to reach those too.
constexpr size_t MAX_NAME_BYTES = 255;
// Offsets and sizes are signed 32-bit file positions: the whole archive
// stays below 2^31 bytes.
constexpr uint64_t MAX_ARCHIVE_BYTES = uint64_t{1} << 31;

// The path is for opening the file and for messages, while the name goes into the directory. The
// size is measured once and used for both the directory and the copy, which keeps the two in step.
struct Source {
    std::string path;
    std::string name;
    uint64_t size = 0;
};

// "art/editor.txt" gives "editor.txt", and a path without a slash is returned whole.
std::string file_name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Appends the value lowest byte first, whatever the machine's own byte order: 258 becomes 02 01 00
// 00.
void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly the `size` bytes measured before the directory was written
// into the archive; reports the failure and returns 1 when that fails.
int copy_file_into(const Source& source, ReplacingFile& out, const std::string& out_path) {
    // Opened in binary mode so that the bytes counted are the bytes stored.
    FILE* in = std::fopen(source.path.c_str(), "rb");
    if (!in) return report_failure(source.path, "cannot open: " + system_error_text());
    std::vector<uint8_t> buffer(1 << 16);
    uint64_t left = source.size;
    std::string error;
    int status = 0;
    // Reads in pieces of at most 64 KiB: a file of 150000 bytes takes 65536, 65536 and 18928. An
    // empty file skips the loop.
    while (status == 0 && left > 0) {
        size_t want = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
        size_t got = std::fread(buffer.data(), 1, want, in);
        // A short count means a read error or an early end of file, and ferror tells which. Either
        // way the copy must stop, since the directory already promises the full size.
        if (got != want)
            status = report_failure(source.path, std::ferror(in) ? "cannot read: " + system_error_text()
                                                                 : "the file shrank while being packed");
        else if (!out.write(buffer.data(), got, error))
            status = report_failure(out_path, error);
        left -= got;
    }
    // One more read must find the end; a further byte means the entry would hold only the
    // beginning of the file.
    if (status == 0 && std::fgetc(in) != EOF) status = report_failure(source.path, "the file grew while being packed");
    std::fclose(in);
    return status;
}

}  // namespace

// Checks every input and builds the whole directory in memory before opening the output, so a bad
// argument is reported before anything is written.
int qrx_pack(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc < 2) return report_usage(USAGE, argc == 0 ? "pack needs an archive and files" : "pack needs files");
    const std::string out_path = argv[0];
    if (argc - 1 > ARCHIVE_CAPACITY)
        return report_failure(out_path, std::to_string(argc - 1) + " entries; an archive holds at most " +
                                            std::to_string(ARCHIVE_CAPACITY));

    std::vector<Source> sources;
    std::set<std::string> names;
    for (int i = 1; i < argc; ++i) {
        Source source;
        source.path = argv[i];
        source.name = file_name_of(source.path);
        if (source.name.size() > MAX_NAME_BYTES)
            return report_failure(source.path, "the entry name is " + std::to_string(source.name.size()) +
                                                   " bytes long; names have at most 255");
        struct stat info {};
        if (stat(source.path.c_str(), &info) != 0)
            return report_failure(source.path, "cannot open: " + system_error_text());
        if (!S_ISREG(info.st_mode)) return report_failure(source.path, "not a regular file");
        // Names must be unique after the folders are dropped: "a/x.txt" and "b/x.txt" collide.
        // insert reports a duplicate through second.
        if (!names.insert(source.name).second)
            return report_failure(source.path, "a second entry named \"" + source.name + "\" would never be found");
        source.size = static_cast<uint64_t>(info.st_size);
        sources.push_back(source);
    }

    // The directory's size: 4 bytes for the count, then per entry the name plus 12 for its length,
    // offset and size. A single "a.txt" makes 4 + 12 + 5 = 21, which is also where its data
    // starts. This sum must match what the loop below appends.
    uint64_t total = 4;
    for (const Source& source : sources) total += 12 + source.name.size();
    std::vector<uint8_t> directory;
    put_u32(directory, static_cast<uint32_t>(sources.size()));
    uint64_t offset = total;
    for (const Source& source : sources) {
        // Tested in 64 bits before the casts below, so neither the offset nor the size can be cut
        // short.
        if (offset + source.size >= MAX_ARCHIVE_BYTES)
            return report_failure(
                out_path, "the archive would reach 2 GiB (offsets are 31-bit); " + source.path + " does not fit");
        put_u32(directory, static_cast<uint32_t>(source.name.size()));
        directory.insert(directory.end(), source.name.begin(), source.name.end());
        put_u32(directory, static_cast<uint32_t>(offset));
        put_u32(directory, static_cast<uint32_t>(source.size));
        // The next entry starts right after this one without padding; after an empty file it has
        // the same offset.
        offset += source.size;
    }

    ReplacingFile out;
    std::string error;
    if (!out.open(out_path, error) || !out.write(directory.data(), directory.size(), error))
        return report_failure(out_path, error);
    // Copies in directory order, as the offsets require. A failure has already been reported, so
    // its status is passed on and commit is not reached.
    for (const Source& source : sources)
        if (int status = copy_file_into(source, out, out_path)) return status;
    if (!out.commit(error)) return report_failure(out_path, error);
    return 0;
}
