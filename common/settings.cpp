#include "common/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/error_log.h"

Settings settings;
const char* const settings_path = "qrx.cfg";

namespace {

// Reads up to n bytes; a short read fills only what the file holds.
void read_into(int fd, uint8_t* dst, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, dst + got, n - got);
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
}

bool write_all(int fd, const uint8_t* src, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, src + done, n - done);
        if (w <= 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

bool read_settings_file(const char* path, Settings& record) {
    // Only a regular file is a settings file. A folder opens like a file and
    // reads as nothing; a named pipe would block the open until a writer
    // came, and a device reads whatever it gives. The open does not wait
    // (the flag does nothing to a regular file's reads), and the check is
    // made on what was opened, so nothing can be swapped in between.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    // Four reads in file order; each overlays only the bytes it gets.
    uint8_t choice[4];
    for (int i = 0; i < 4; ++i)
        choice[i] = static_cast<uint8_t>(static_cast<uint32_t>(record.sample_rate_choice) >> (8 * i));
    uint8_t got[4] = {choice[0], choice[1], choice[2], choice[3]};
    read_into(fd, got, 4);
    record.sample_rate_choice =
        static_cast<int32_t>(static_cast<uint32_t>(got[0]) | static_cast<uint32_t>(got[1]) << 8 |
                             static_cast<uint32_t>(got[2]) << 16 | static_cast<uint32_t>(got[3]) << 24);
    read_into(fd, &record.vsync, 1);
    read_into(fd, &record.mmx, 1);
    read_into(fd, &record.background, 1);
    ::close(fd);
    return true;
}

bool write_settings_file(const char* path, const Settings& record) {
    uint32_t c = static_cast<uint32_t>(record.sample_rate_choice);
    const uint8_t bytes[7] = {static_cast<uint8_t>(c),
                              static_cast<uint8_t>(c >> 8),
                              static_cast<uint8_t>(c >> 16),
                              static_cast<uint8_t>(c >> 24),
                              record.vsync,
                              record.mmx,
                              record.background};
    std::string temp = std::string(path) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes, sizeof bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

void load_settings() { read_settings_file(settings_path, settings); }

void save_settings() {
    if (write_settings_file(settings_path, settings)) return;
    // The dialog goes on as if it had been written; the reader is told once.
    static bool reported = false;
    if (reported) return;
    reported = true;
    const int error = errno;
    char folder[PATH_MAX];
    const std::string report = std::string("configurator: cannot write ") + settings_path + " in " +
                               (::getcwd(folder, sizeof folder) ? folder : "the working folder") + ": " +
                               std::strerror(error) + "; the settings were not saved\n";
    std::fputs(report.c_str(), stderr);
    keep_in_error_log(report);
}
