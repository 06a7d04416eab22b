/*
 * Opens an archive through the viewer's directory reader and reports failures under the archive's
 * path; require and read work from the path and directory that open stores, so it must succeed
 * first.
 */
#include "tools/qrx/archive_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/file_io.h"
#include "tools/qrx/report.h"

std::string archive_problem(const std::string& path, const std::string& viewer_message) {
    struct stat info {};
    // access runs only when stat has succeeded, so errno comes from the call that failed.
    if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0)
        return "cannot open: " + system_error_text();
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    return viewer_message;
}

bool OpenedArchive::open(const std::string& path) {
    path_ = path;
    std::string error;
    if (read_archive_directory(path.c_str(), directory_, error)) return true;
    report_failure(path, archive_problem(path, error));
    return false;
}

const ArchiveEntry* OpenedArchive::require(const std::string& name) const {
    int index = find_archive_entry(directory_, name.c_str());
    // Points into directory_, so it is good only while this object lives and is not opened again.
    if (index >= 0) return &directory_.entries[index];
    report_failure(path_, "no entry named \"" + name + "\"");
    return nullptr;
}

bool OpenedArchive::read(const ArchiveEntry& entry, std::vector<uint8_t>& bytes) const {
    std::string error;
    if (read_file_range(path_, entry.offset, entry.size, bytes, error)) return true;
    report_failure(path_, std::string(entry.name) + ": " + error);
    return false;
}
