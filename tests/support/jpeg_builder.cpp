/*
 * Makes JPEG pictures in memory with libjpeg and decodes them with it again. A colour function is
 * first sampled into packed rows, which then go through the encoder. Encoding keeps libjpeg's
 * standard error handler, which ends the process, while decoding replaces it with a jump back, so
 * that a refused picture becomes a result the test can look at.
 */
#include "tests/support/jpeg_builder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace qrxtest {

Bytes encode_jpeg(int width, int height, const Bytes& samples, int components, int quality) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from a null pointer makes libjpeg allocate the buffer and enlarge it as needed; the
    // caller owns it afterwards and releases it with free.
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // The defaults sample the first component of a colour picture at 2 x 2, which halves the
    // chroma in both directions. Setting it to 1 x 1 puts all components on the same grid, and has
    // to come after jpeg_set_defaults, which would overwrite it.
    c.comp_info[0].h_samp_factor = 1;
    c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // `samples` must hold width * height * components bytes with no padding between rows;
        // nothing here checks its size.
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + static_cast<size_t>(c.next_scanline) * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

Bytes make_jpeg(int width, int height, const std::function<Rgb(int x, int y)>& colour, bool grey, int quality) {
    const int components = grey ? 1 : 3;
    Bytes samples;
    samples.reserve(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = colour ? colour(x, y) : Rgb{128, 128, 128};
            if (grey)
                samples.push_back(p.g);
            else
                samples.insert(samples.end(), {p.r, p.g, p.b});
        }
    return encode_jpeg(width, height, samples, components, quality);
}

Bytes solid_rgb(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes out;
    out.reserve(static_cast<size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) out.insert(out.end(), {r, g, b});
    return out;
}

namespace {

// `standard` must stay the first member: libjpeg hands back only a pointer to it, and recover
// casts that to the whole struct.
struct Recovery {
    jpeg_error_mgr standard;
    std::jmp_buf back;
};

[[noreturn]] void recover(j_common_ptr info) { std::longjmp(reinterpret_cast<Recovery*>(info->err)->back, 1); }

}  // namespace

LibraryDecoding library_decode(const Bytes& jpeg, bool as_rgb) {
    LibraryDecoding out;
    jpeg_decompress_struct d{};
    Recovery errors{};
    d.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = recover;
    // The jump target is set before the first libjpeg call that can fail. `d` starts zeroed, so
    // destroying it is valid even if creation itself failed.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&d);
        return LibraryDecoding{};
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    // The output format can be chosen only between reading the header, which sets a default, and
    // starting the decompression, which fixes the output size and component count read below.
    if (as_rgb) d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.width = static_cast<int>(d.output_width);
    out.height = static_cast<int>(d.output_height);
    out.components = d.output_components;
    out.samples.resize(static_cast<size_t>(out.width) * out.height * out.components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.samples.data() + static_cast<size_t>(d.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    out.ok = true;
    return out;
}

}  // namespace qrxtest
