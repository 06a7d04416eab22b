// The archive directory: the checked reader, the viewer's loader (which ends
// the viewer on a damaged archive) and the lookups over what was read.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"

namespace {

// Kept between inputs: the reader releases the names of the last one.
ArchiveDirectory directory;

const char* const looked_up[] = {"font3.pcx", "knark.pcx", "bak5.jpg", "FONT3.PCX", "font3", "font3.pcx ", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("quorlix6.qrx", data, size);
    std::string error;
    const bool read = read_archive_directory(path.c_str(), directory, error);
    if (!read) {
        FUZZ_CHECK(directory.count == 0 && !error.empty());
    } else {
        FUZZ_CHECK(directory.count >= 0 && directory.count <= ARCHIVE_CAPACITY);
        for (int i = 0; i < directory.count; ++i) {
            const ArchiveEntry& entry = directory.entries[i];
            FUZZ_CHECK(entry.name != nullptr);
            FUZZ_CHECK(entry.offset >= 0 && entry.size >= 0);
            FUZZ_CHECK(static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size) <= size);
            const int found = find_archive_entry(directory, entry.name);
            FUZZ_CHECK(found >= 0 && found <= i && strings_equal(directory.entries[found].name, entry.name));
        }
        for (const char* name : looked_up) {
            const int found = find_archive_entry(directory, name);
            FUZZ_CHECK(found >= -1 && found < directory.count);
            if (found >= 0) FUZZ_CHECK(std::strcmp(directory.entries[found].name, name) == 0);
        }
    }

    // The viewer's own steps: load the directory, then insist on the font.
    const int status = fuzz_guarded([&] {
        load_archive_directory(path.c_str());
        const ArchiveEntry& font = require_archive_entry("font3.pcx");
        FUZZ_CHECK(std::strcmp(font.name, "font3.pcx") == 0);
    });
    FUZZ_CHECK(status == -1 || status == 1);
    if (!read) FUZZ_CHECK(status == 1 && fake.messages[0].text.find(path) != std::string::npos);
    return 0;
}
