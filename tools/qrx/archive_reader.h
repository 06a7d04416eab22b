// An archive's directory as the qrx commands read it: through the viewer's
// own reader and checks, so that qrx accepts exactly what the viewer accepts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/graphics/archive.h"

// Why the archive at `path` could not be read: the system's reason when it
// cannot be opened (the viewer's own message names none), else the viewer's
// message about its directory.
std::string archive_problem(const std::string& path, const std::string& viewer_message);

class OpenedArchive {
public:
    // Reads the directory; on failure reports it (naming the archive) and
    // returns false.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    const ArchiveDirectory& directory() const { return directory_; }

    // The entry named exactly `name`, or null after reporting that the
    // archive has none.
    const ArchiveEntry* require(const std::string& name) const;
    // Reads the entry's bytes; on failure reports it and returns false.
    bool read(const ArchiveEntry& entry, std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
    ArchiveDirectory directory_;
};
