// Helpers for the tests of qrx and the built issue: running a qrx command
// in-process with its output captured, and a PNG reader. The test-support
// headers come along.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/archive_builder.h"
#include "tests/support/files.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/pcx_builder.h"
#include "tests/support/scratch_folder.h"

namespace qrxtest {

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

struct Png {
    int width = 0;
    int height = 0;
    Bytes rgb;  // three bytes a pixel
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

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
