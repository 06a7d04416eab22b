// JPEG entries: the size reader and the decoder with a capacity, the Image
// loaders, and the screens' checked loaders over an archive holding the
// input. The input is the JPEG file itself.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/support/archive_builder.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"

namespace {

// Pictures up to this many pixels are decoded whole; larger ones into a
// buffer of this size, which the decoder must respect.
constexpr size_t DECODE_PIXELS = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // At an offset behind a few bytes of junk, as inside the archive.
    const int32_t junk = static_cast<int32_t>(size % 5);
    qrxtest::Bytes file(static_cast<size_t>(junk), 0xFF);
    file.insert(file.end(), data, data + size);
    const std::string path = fuzz_write("picture.jpg", file);

    uint32_t width = 7, height = 7;
    read_jpeg_size(path.c_str(), junk, &width, &height);
    FUZZ_CHECK((width == 0) == (height == 0));
    if (width != 0) {
        const size_t whole = static_cast<size_t>(width) * height * 3;
        const size_t capacity = whole <= DECODE_PIXELS * 3 ? whole : DECODE_PIXELS * 3;
        // A short buffer on every other input, to hold the decoder to it.
        const size_t room = (size & 8) ? capacity / 2 + 1 : capacity;
        std::vector<uint8_t> bgr(room);
        const bool complete = decode_jpeg_bgr(path.c_str(), junk, bgr.data(), room);
        if (complete) FUZZ_CHECK(room >= whole);
        if (static_cast<size_t>(width) * height <= DECODE_PIXELS) {
            Image image;
            if (size & 16)
                image.load_jpeg_565(path.c_str(), junk);
            else
                image.load_jpeg_555(path.c_str(), junk);
            if (!image.empty())
                FUZZ_CHECK(static_cast<uint32_t>(image.width()) == width &&
                           static_cast<uint32_t>(image.height()) == height);
        }
    }

    // The screens' loaders, which bound the size before they decode.
    static std::string archive;
    archive = fuzz_write("quorlix6.qrx", qrxtest::make_archive({{"x.jpg", qrxtest::Bytes(data, data + size)}}));
    archive_path = archive.c_str();
    pixel_format = (size & 32) ? PIXEL_FORMAT_565 : PIXEL_FORMAT_555;
    load_archive_directory(archive_path);
    fuzz_guarded([&] {
        Image checked;
        load_jpeg_entry_checked(checked, "x.jpg", 1, 640, 1, 480);
        FUZZ_CHECK(!checked.empty() && checked.width() <= 640 && checked.height() <= 480);
    });
    fuzz_guarded([&] {
        static uint8_t buffer[640 * 100 * 3];
        decode_jpeg_entry_bgr("x.jpg", 640, 1, 100, buffer, sizeof buffer);
    });
    return 0;
}
