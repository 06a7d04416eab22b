/*
 * Ties a uniquely named temporary folder, and optionally the working directory, to an object's
 * lifetime.
 */
#include "tests/support/scratch_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qrxtest {

ScratchFolder::ScratchFolder(Cwd cwd, const std::string& base) {
    std::string pattern = ((base.empty() ? fs::temp_directory_path() : fs::path(base)) / "qrx-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder from " + pattern);
    path_ = pattern;
    if (cwd == Cwd::enter) {
        previous_ = fs::current_path().string();
        fs::current_path(path_);
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The process leaves the folder before it is deleted; errors are swallowed because a
    // destructor must not throw.
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qrxtest
