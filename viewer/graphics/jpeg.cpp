#include "viewer/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

static_assert(JPEG_LIB_VERSION == 62, "the viewer decodes through the version 62 interface");

namespace {

// The library's standard error manager followed by the point that a failing
// decompression returns to. Every call keeps its own on its stack; nothing
// between the setjmp and the longjmp owns a resource with a destructor.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf recovery;
};

// The library's error exit: print its one-line message, then return to the
// recovery point of the object that failed. Never returns to the library.
void on_jpeg_error(j_common_ptr object) {
    (*object->err->output_message)(object);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(object->err)->recovery, 1);
}

std::FILE* open_at(const char* path, int32_t offset) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "can't open %s\n", path);
        return nullptr;
    }
    std::fseek(file, offset, SEEK_SET);
    return file;
}

// Opens the file at `offset`, starts a decompression with RGB output (so
// that greyscale pictures also give three samples a pixel) and hands it to
// use(object), which returns whether it got what it wanted. A library error
// anywhere in between comes back here through the recovery point; the object
// is destroyed and the stream closed on every path. False when the file
// cannot be opened, the library failed or `use` said so.
template <typename Use>
bool with_decompression(const char* path, int32_t offset, Use use) {
    std::FILE* file = open_at(path, offset);
    if (file == nullptr) return false;
    jpeg_decompress_struct object{};
    JpegErrorManager errors{};
    object.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = on_jpeg_error;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_decompress(&object);
        std::fclose(file);
        return false;
    }
    jpeg_CreateDecompress(&object, 62, sizeof(object));
    jpeg_stdio_src(&object, file);
    jpeg_read_header(&object, TRUE);
    object.out_color_space = JCS_RGB;
    jpeg_start_decompress(&object);
    bool complete = use(object);
    jpeg_destroy_decompress(&object);
    std::fclose(file);
    return complete;
}

}  // namespace

void read_jpeg_size(const char* path, int32_t offset, uint32_t* width, uint32_t* height) {
    *width = 0;
    *height = 0;
    with_decompression(path, offset, [&](jpeg_decompress_struct& object) {
        *width = object.output_width;
        *height = object.output_height;
        return true;
    });
}

bool decode_jpeg_bgr(const char* path, int32_t offset, uint8_t* buffer, size_t capacity) {
    return with_decompression(path, offset, [&](jpeg_decompress_struct& object) {
        const size_t width = object.output_width;
        const size_t row_bytes = width * 3;
        JSAMPARRAY row = (*object.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&object), JPOOL_IMAGE,
                                                     object.output_width * object.output_components, 1);
        while (object.output_scanline < object.output_height) {
            size_t y = object.output_scanline;
            if ((y + 1) * row_bytes > capacity) return false;  // no room for the rest of the picture
            jpeg_read_scanlines(&object, row, 1);
            const JSAMPLE* in = row[0];
            uint8_t* out = buffer + y * row_bytes;
            for (size_t x = 0; x < width; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        jpeg_finish_decompress(&object);
        return true;
    });
}
