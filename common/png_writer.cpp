/*
 * Turns pixels into a PNG that appears at its path only when complete. A 16-bit picture is first
 * widened into a packed RGB buffer and then takes the same route as an 8-bit one: a ReplacingFile
 * supplies the stream, libpng encodes into it, and commit renames the result. A libpng error jumps
 * back into the encoder, which turns it into a false return with a message.
 */
#include "common/png_writer.h"

#include <png.h>
#include <csetjmp>
#include <vector>

#include "common/file_io.h"

void widen_pixel(uint16_t pixel, PixelLayout layout, uint8_t rgb[3]) {
    // The top bits refill the low ones so that full scale stays full: 31 gives 248 | 7 = 255, and
    // 16 gives 128 | 4 = 132.
    auto widen5 = [](unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    auto widen6 = [](unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
    if (layout == PixelLayout::rgb565) {
        rgb[0] = widen5((pixel >> 11) & 0x1F);
        rgb[1] = widen6((pixel >> 5) & 0x3F);
    } else {
        rgb[0] = widen5((pixel >> 10) & 0x1F);
        rgb[1] = widen5((pixel >> 5) & 0x1F);
    }
    rgb[2] = widen5(pixel & 0x1F);
}

namespace {

struct PngFailure {
    std::string message;
};

// libpng requires that its error handler not return, so the message is saved first and control
// then jumps to the setjmp in encode_png.
void on_png_error(png_structp png, png_const_charp message) {
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Encodes into the open stream; false with a message when libpng refuses.
bool encode_png(FILE* stream, int width, int height, const uint8_t* rgb, std::string& error) {
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        error = "cannot start the PNG encoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called; after an error it returns a second time with 1, and this
    // branch frees the structs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        error = "cannot encode PNG: " + failure.message;
        return false;
    }
    png_init_io(png, stream);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool write_png_rgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string& error) {
    if (width < 1 || height < 1) {
        error = "cannot write an empty picture";
        return false;
    }
    ReplacingFile file;
    // Each step runs only if the one before succeeded; after a failure the destructor of file
    // removes the temporary.
    return file.open(path, error) && encode_png(file.stream(), width, height, rgb, error) && file.commit(error);
}

bool write_png_16(const std::string& path, int width, int height, const uint16_t* pixels, size_t pitch,
                  PixelLayout layout, std::string& error) {
    // Checked before the buffer size is worked out, because a negative int would turn into a huge
    // size_t.
    if (width < 1 || height < 1) {
        error = "cannot write an empty picture";
        return false;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            widen_pixel(pixels[static_cast<size_t>(y) * pitch + static_cast<size_t>(x)], layout,
                        &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3]);
    return write_png_rgb(path, width, height, rgb.data(), error);
}
