/*
 * Reads whole files or ranges into memory, and writes files so that the final path holds either
 * its old content or the complete new one. A write goes through open, write and commit in that
 * order: the bytes gather in a temporary beside the target, and a rename puts them in place.
 * Messages for system failures are built from errno, so they are taken before another call can
 * change it.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

std::string system_error_text() { return std::strerror(errno); }

namespace {

// The temporary's name: a hidden file in the same directory, so that the
// final rename never crosses a file system.
std::string temporary_template(const std::string& path) {
    size_t slash = path.rfind('/');
    // The slash stays with the directory: "a/b.png" gives "a/.b.png.part-XXXXXX", and mkstemp
    // later fills in the six X.
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + base + ".part-XXXXXX";
}

// The folder the path names a file in ("." for a bare name).
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// umask can only be read by setting it, so it is cleared and put straight back. A mask of 022
// gives 0644.
mode_t creation_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool ReplacingFile::open(const std::string& path, std::string& error) {
    // An object opened again first drops its unfinished earlier temporary.
    abandon();
    if (path.empty() || path.back() == '/') {
        error = "not a file name";
        return false;
    }
    std::string name = temporary_template(path);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        // A folder can refuse a new file with "no such file" too (/proc).
        const int cause = errno;
        struct stat folder {};
        if (cause == ENOENT && stat(folder_of(path).c_str(), &folder) != 0) {
            error = "its folder does not exist";
        } else {
            // stat may have overwritten errno, and the message needs the cause mkstemp gave.
            errno = cause;
            error = "cannot create a file in its folder: " + system_error_text();
        }
        return false;
    }
    // mkstemp makes the file accessible to its owner alone; this gives it the mode an ordinary new
    // file would get.
    fchmod(fd, creation_mode());
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        error = "cannot write: " + system_error_text();
        ::close(fd);
        unlink(name.c_str());
        return false;
    }
    path_ = path;
    temporary_ = name;
    return true;
}

bool ReplacingFile::write(const void* data, size_t size, std::string& error) {
    if (!stream_) {
        error = "not open";
        return false;
    }
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size) {
        error = "cannot write: " + system_error_text();
        return false;
    }
    return true;
}

bool ReplacingFile::commit(std::string& error) {
    if (!stream_) {
        error = "not open";
        return false;
    }
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    bool written = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
    if (!written) error = "cannot write: " + system_error_text();
    int closed = std::fclose(stream_);
    // Cleared even when fclose fails: the stream is gone either way, and abandon must not close it
    // again.
    stream_ = nullptr;
    if (written && closed != 0) {
        error = "cannot write: " + system_error_text();
        written = false;
    }
    if (!written) {
        abandon();
        return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = "cannot replace: " + system_error_text();
        abandon();
        return false;
    }
    // The temporary name is gone after the rename; forgetting it keeps the destructor from
    // unlinking it.
    temporary_.clear();
    return true;
}

void ReplacingFile::abandon() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool read_file_range(const std::string& path, int64_t offset, int64_t size, std::vector<uint8_t>& bytes,
                     std::string& error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open: " + system_error_text();
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // pread may return fewer bytes than asked, so the loop goes on from done until the range is
    // full. A partial range is cleared, not handed back.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read: " + system_error_text();
            break;
        }
        if (got == 0) {
            error = "the file ends early";
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (done != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "cannot open: " + system_error_text();
        return false;
    }
    // st_size is a dependable length only for a regular file, so directories, pipes and devices
    // are refused.
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return read_file_range(path, 0, info.st_size, bytes, error);
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    ReplacingFile file;
    return file.open(path, error) && file.write(bytes.data(), bytes.size(), error) && file.commit(error);
}
