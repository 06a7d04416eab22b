/*
 * Gives fuzz targets one scratch folder and runs viewer code on a freshly reset fake platform.
 * fuzz_write puts an input in that folder, and fuzz_guarded resets, runs the body and matches the
 * messages shown against how it ended.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/scratch_folder.h"
#include "tests/support/viewer_support.h"

const std::string& fuzz_folder() {
    static const qrxtest::ScratchFolder folder = [] {
        struct stat info {};
        const char* chosen = std::getenv("QRX_FUZZ_TMP");
        const std::string base = chosen != nullptr                                         ? chosen
                                 : ::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm"
                                                                                           : "/tmp";
        return qrxtest::ScratchFolder(qrxtest::Cwd::keep, base);
    }();
    return folder.path();
}

std::string fuzz_write(const std::string& name, const void* data, size_t size) {
    std::string path = fuzz_folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffered bytes, so a write that fails only then still shows in the
    // stream state tested next.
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

int fuzz_guarded(const std::function<void()>& body) {
    // Clears the messages of an earlier run, which would upset the count below. It also wipes
    // anything set on the fake beforehand, so the body does its own set-up.
    fuzz_reset_platform();
    const qrxtest::FatalEnd end = qrxtest::run_to_end(body);
    const size_t expected = end.ended ? 1 : 0;
    if (fake.messages.size() != expected) {
        std::fprintf(stderr, "fuzz: %zu messages shown, want %zu\n", fake.messages.size(), expected);
        std::abort();
    }
    return end.ended ? end.status : -1;
}
