#include "tools/qrx/archive_reader.h"

#include "common/file_io.h"
#include "tools/qrx/report.h"

bool OpenedArchive::open(const std::string& path) {
    path_ = path;
    std::string error;
    if (read_archive_directory(path.c_str(), directory_, error)) return true;
    report_failure(path, error);
    return false;
}

const ArchiveEntry* OpenedArchive::require(const std::string& name) const {
    int index = find_archive_entry(directory_, name.c_str());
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
