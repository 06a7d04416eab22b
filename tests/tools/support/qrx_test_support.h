// Helpers for the tests of qrx and the built issue: a scratch folder, running
// a qrx command in-process with its output captured, PCX pictures with a real
// header, and a PNG reader. Archives and JPEGs come from the graphics tests'
// builders.
#pragma once
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/unit/graphics_support.h"

namespace qrxtest {

using Bytes = std::vector<uint8_t>;
using gfx_test::encode_jpeg;
using gfx_test::make_archive;

// A fresh folder under the system's temporary folder, removed with all its
// contents on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string path_;
};

inline ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrx-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

inline ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

inline std::vector<std::string> ScratchFolder::files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline Bytes read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

struct CommandRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Calls a qrx command with the arguments after its name, capturing standard
// output and standard error.
inline CommandRun run_command(int (*command)(int, char**), const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    CommandRun run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.status = command(static_cast<int>(copies.size()), argv.data());
    std::fflush(stdout);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

// A colour JPEG, full-resolution chroma, quality 100, with each pixel's
// colour given by `colour`.
inline Bytes make_jpeg(int width, int height, const std::function<void(int x, int y, uint8_t rgb[3])>& colour) {
    Bytes samples(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) colour(x, y, &samples[(static_cast<size_t>(y) * width + x) * 3]);
    return encode_jpeg(width, height, samples, 3, 100);
}

struct Png {
    int width = 0;
    int height = 0;
    Bytes rgb;  // three bytes a pixel
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

namespace detail {
inline void put_u16(Bytes& out, size_t at, unsigned value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}
}  // namespace detail

// An 8-bit single-plane PCX whose header window is x_min, y_min .. x_max,
// y_max (so x_max - x_min + 1 wide), rows run-length coded within the row.
inline Bytes make_pcx(int x_min, int y_min, int x_max, int y_max, const Bytes& indices, const Bytes& palette) {
    int width = x_max - x_min + 1, height = y_max - y_min + 1;
    Bytes out(128, 0);
    out[0] = 0x0A;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    detail::put_u16(out, 4, static_cast<unsigned>(x_min));
    detail::put_u16(out, 6, static_cast<unsigned>(y_min));
    detail::put_u16(out, 8, static_cast<unsigned>(x_max));
    detail::put_u16(out, 10, static_cast<unsigned>(y_max));
    out[65] = 1;
    detail::put_u16(out, 66, static_cast<unsigned>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            uint8_t value = indices[static_cast<size_t>(y) * width + x];
            int run = 1;
            while (x + run < width && run < 63 && indices[static_cast<size_t>(y) * width + x + run] == value) ++run;
            if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette.begin(), palette.end());
    out.resize(out.size() + (768 - palette.size()), 0);
    return out;
}

// Reads a PNG as 8-bit RGB; width 0 when it cannot be read.
inline Png read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return png;
    image.format = PNG_FORMAT_RGB;
    Bytes rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return png;
    }
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb = std::move(rgb);
    return png;
}

}  // namespace qrxtest
