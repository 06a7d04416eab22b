// JPEG writing through libjpeg into memory.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "tools/artgen/artgen.h"

namespace artgen {

namespace {

// Turns an RGB picture into JPEG bytes held in memory. encode_jpeg checks the dimensions and byte
// count, then compress drives libjpeg through its fixed sequence of calls. A fatal library error
// reaches on_error, which saves the text and jumps back into compress, and that returns false.
// encode_jpeg then cleans up on both paths before it returns the bytes or throws.
struct ErrorManager {
    // Must stay the first member: on_error casts the library's pointer to this field back to the
    // whole ErrorManager.
    jpeg_error_mgr standard;
    jmp_buf recovery;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires error_exit not to return, hence the jump. The message is formatted first, while
// the failing state is still at hand.
void on_error(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    longjmp(manager->recovery, 1);
}

// The compressor's state lives here so that the recovery path after a
// non-local return touches nothing the jump may have left stale.
struct Compression {
    jpeg_compress_struct info{};
    ErrorManager errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

// Keep locals with destructors out of this function, since longjmp would skip them.
bool compress(Compression& c, const RgbPicture& picture, int quality) {
    c.info.err = jpeg_std_error(&c.errors.standard);
    c.errors.standard.error_exit = on_error;
    if (setjmp(c.errors.recovery)) return false;
    jpeg_create_compress(&c.info);
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    c.info.image_width = static_cast<JDIMENSION>(picture.width);
    c.info.image_height = static_cast<JDIMENSION>(picture.height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; quality and sampling come after
    // because this call would reset them.
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.optimize_coding = TRUE;
    for (int i = 0; i < c.info.num_components; ++i) {
        // Factors of 1 for every component keep colour at full resolution instead of the default
        // halved chroma, which would smear small coloured detail.
        c.info.comp_info[i].h_samp_factor = 1;
        c.info.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&c.info, TRUE);
    const size_t stride = static_cast<size_t>(picture.width) * 3;
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.rgb.data() + c.info.next_scanline * stride);
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_jpeg(const RgbPicture& picture, int quality) {
    if (picture.width < 1 || picture.height < 1 || picture.width > 65500 || picture.height > 65500)
        throw ArtError("JPEG picture size out of range");
    if (picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3)
        throw ArtError("JPEG picture has the wrong number of bytes");
    Compression c;
    const bool ok = compress(c, picture, quality);
    std::vector<uint8_t> out;
    if (ok) out.assign(c.buffer, c.buffer + c.size);
    // Also valid after a failed start, because info began zeroed.
    jpeg_destroy_compress(&c.info);
    std::free(c.buffer);
    if (!ok) throw ArtError(std::string("JPEG compression failed: ") + c.errors.message);
    return out;
}

}  // namespace artgen
