#include "viewer/graphics/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

static_assert(JPEG_LIB_VERSION == 62, "the viewer decodes through the version 62 interface");

JpegDiagnostics* jpeg_diagnostics = nullptr;

namespace {

// What a damaged or hostile picture may cost: the memory the library may
// take for whole-image buffers (a progressive picture keeps all of its
// coefficients, so a frame header alone could ask for gigabytes), and the
// number of scans it reads (each one goes over the whole picture).
constexpr long JPEG_MEMORY_LIMIT = 64L << 20;
constexpr int JPEG_SCAN_LIMIT = 64;

// The library's standard error manager followed by the point that a failing
// decompression returns to. Every call keeps its own on its stack; nothing
// between the setjmp and the longjmp owns a resource with a destructor.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf recovery;
};

// One line on standard error, or the diagnostics' error while they are kept.
void report_error(const std::string& text) {
    if (jpeg_diagnostics != nullptr)
        jpeg_diagnostics->error = text;
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

std::string library_message(j_common_ptr object) {
    // The library's own text for a picture over the memory limit names its
    // missing temporary files; say what it is about instead.
    if (object->err->msg_code == JERR_NO_BACKING_STORE)
        return "JPEG picture needs more than " + std::to_string(JPEG_MEMORY_LIMIT >> 20) + " MB of memory";
    char text[JMSG_LENGTH_MAX];
    (*object->err->format_message)(object, text);
    return text;
}

// The library's error exit: print its one-line message (or keep it in the
// diagnostics), then return to the recovery point of the object that failed.
// Never returns to the library.
void on_jpeg_error(j_common_ptr object) {
    report_error(library_message(object));
    std::longjmp(reinterpret_cast<JpegErrorManager*>(object->err)->recovery, 1);
}

// The library's progress hook, called while it reads: a picture with too
// many scans ends like a library error, with one line on standard error.
void on_jpeg_progress(j_common_ptr object) {
    if (reinterpret_cast<j_decompress_ptr>(object)->input_scan_number <= JPEG_SCAN_LIMIT) return;
    report_error("JPEG picture has more than " + std::to_string(JPEG_SCAN_LIMIT) + " scans");
    std::longjmp(reinterpret_cast<JpegErrorManager*>(object->err)->recovery, 1);
}

// The library's message hook while diagnostics are collected: warnings
// (level -1) are kept and counted, trace messages dropped.
void on_jpeg_message(j_common_ptr object, int level) {
    if (level >= 0) return;
    jpeg_diagnostics->warnings.push_back(library_message(object));
    ++object->err->num_warnings;
}

std::FILE* open_at(const char* path, int32_t offset) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        report_error(std::string("can't open ") + path);
        return nullptr;
    }
    std::fseek(file, offset, SEEK_SET);
    return file;
}

// Copies `count` pixels of red, green, blue samples as blue, green, red.
// Every pixel but the last is moved as one 4-byte word whose top byte the
// next pixel overwrites, so nothing is read or written past the row.
void swap_red_blue(const JSAMPLE* in, uint8_t* out, size_t count) {
    size_t x = 0;
    for (; x + 1 < count; ++x, in += 3, out += 3) {
        uint32_t w;
        std::memcpy(&w, in, 4);
        w = (w & 0xFF00FF00u) | (w >> 16 & 0xFFu) | (w & 0xFFu) << 16;
        std::memcpy(out, &w, 4);
    }
    if (x < count) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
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
    if (jpeg_diagnostics != nullptr) errors.standard.emit_message = on_jpeg_message;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = on_jpeg_progress;
    if (setjmp(errors.recovery)) {
        jpeg_destroy_decompress(&object);
        std::fclose(file);
        return false;
    }
    jpeg_CreateDecompress(&object, 62, sizeof(object));
    object.mem->max_memory_to_use = JPEG_MEMORY_LIMIT;
    object.progress = &progress;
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

namespace {

// Runs every output row through sink(y, rgb samples, width) while it returns
// true, then finishes the decompression.
template <typename Sink>
bool decode_rows(const char* path, int32_t offset, Sink sink) {
    return with_decompression(path, offset, [&](jpeg_decompress_struct& object) {
        JSAMPARRAY row = (*object.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&object), JPOOL_IMAGE,
                                                     object.output_width * object.output_components, 1);
        while (object.output_scanline < object.output_height) {
            uint32_t y = object.output_scanline;
            jpeg_read_scanlines(&object, row, 1);
            if (!sink(y, row[0], static_cast<uint32_t>(object.output_width))) return false;
        }
        jpeg_finish_decompress(&object);
        return true;
    });
}

}  // namespace

bool decode_jpeg_bgr(const char* path, int32_t offset, uint8_t* buffer, size_t capacity) {
    return decode_rows(path, offset, [&](uint32_t y, const uint8_t* rgb, uint32_t width) {
        const size_t row_bytes = static_cast<size_t>(width) * 3;
        if ((y + 1) * row_bytes > capacity) return false;  // no room for the rest of the picture
        swap_red_blue(rgb, buffer + y * row_bytes, width);
        return true;
    });
}

bool decode_jpeg_rows(const char* path, int32_t offset, JpegRowSink sink, void* context) {
    return decode_rows(path, offset,
                       [&](uint32_t y, const uint8_t* rgb, uint32_t width) { return sink(context, y, rgb, width); });
}
