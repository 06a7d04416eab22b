#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

std::string folder;

void remove_folder() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

}  // namespace

const std::string& fuzz_folder() {
    if (folder.empty()) {
        struct stat info {};
        const char* chosen = std::getenv("QRX_FUZZ_TMP");
        std::string base = chosen != nullptr                                       ? chosen
                           : ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm"
                                                                                      : "/tmp";
        std::string pattern = base + "/qrx-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("fuzz: mkdtemp");
            std::abort();
        }
        folder = pattern;
        std::atexit(remove_folder);
    }
    return folder;
}

std::string fuzz_write(const std::string& name, const void* data, size_t size) {
    std::string path = fuzz_folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void fuzz_reset_platform() {
    fake_reset();
    fake.exit_throws = true;
    fake.idle_reads_left = 0;
}
