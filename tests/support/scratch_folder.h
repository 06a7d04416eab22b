// A fresh folder for one test (or one process), removed with everything in
// it when the owner goes. With `Cwd::enter` it is also the working directory
// meanwhile (the programs find qrx.cfg and the archive by bare name), and the
// previous one comes back at the end.
#pragma once
#include <string>
#include <vector>

namespace qrxtest {

enum class Cwd { keep, enter };

class ScratchFolder {
public:
    // Made under `base`, the system's temporary folder when empty. Throws
    // std::runtime_error when it cannot be made.
    explicit ScratchFolder(Cwd cwd = Cwd::keep, const std::string& base = {});
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string path_;
    std::string previous_;  // the working directory to return to; empty with Cwd::keep
};

}  // namespace qrxtest
