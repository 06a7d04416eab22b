// Fixture builders for the graphics tests: a scratch working directory,
// archives, PCX entries and JPEG pictures made on the spot.
#pragma once
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"

namespace gfx_test {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An archive holding the entries in order, data right after the directory.
inline Bytes make_archive(const std::vector<std::pair<std::string, Bytes>>& entries) {
    uint32_t offset = 4;
    for (const auto& e : entries) offset += 12 + static_cast<uint32_t>(e.first.size());
    Bytes out;
    put32(out, static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        put32(out, static_cast<uint32_t>(e.first.size()));
        out.insert(out.end(), e.first.begin(), e.first.end());
        put32(out, offset);
        put32(out, static_cast<uint32_t>(e.second.size()));
        offset += static_cast<uint32_t>(e.second.size());
    }
    for (const auto& e : entries) out.insert(out.end(), e.second.begin(), e.second.end());
    return out;
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A 256-colour PCX entry: 128 header bytes, the run-length data, the
// palette marker and 768 palette bytes.
inline Bytes make_pcx(const Bytes& data, const Bytes& palette, uint8_t header_fill = 0x0A) {
    Bytes out(128, header_fill);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(0x0C);
    Bytes pal = palette;
    pal.resize(768, 0);
    out.insert(out.end(), pal.begin(), pal.end());
    return out;
}

// The PCX entry with a real header in place of its first 128 bytes: `bits`
// bits a pixel in `planes` planes, the window 0, 0 .. width - 1, height - 1.
inline Bytes with_pcx_header(Bytes entry, int width, int height, uint8_t bits = 8, uint8_t planes = 1) {
    std::fill(entry.begin(), entry.begin() + 128, 0);
    entry[0] = 0x0A;
    entry[1] = 5;
    entry[2] = 1;
    entry[3] = bits;
    entry[8] = static_cast<uint8_t>(width - 1);
    entry[9] = static_cast<uint8_t>((width - 1) >> 8);
    entry[10] = static_cast<uint8_t>(height - 1);
    entry[11] = static_cast<uint8_t>((height - 1) >> 8);
    entry[65] = planes;
    entry[66] = static_cast<uint8_t>(width);
    entry[67] = static_cast<uint8_t>(width >> 8);
    return entry;
}

// Encodes width x height pixels (components 3: RGB, 1: grey) as a baseline
// 4:4:4 JPEG at the given quality.
inline Bytes encode_jpeg(int width, int height, const Bytes& samples, int components = 3, int quality = 95) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    c.comp_info[0].h_samp_factor = 1;  // no chroma subsampling: single pixels keep their colour
    c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data() + static_cast<size_t>(c.next_scanline) * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(mem, mem + size);
    jpeg_destroy_compress(&c);
    std::free(mem);
    return out;
}

// What libjpeg itself decodes the picture to, as RGB rows.
inline Bytes library_decode_rgb(const Bytes& jpeg, unsigned* width = nullptr, unsigned* height = nullptr) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    Bytes out(static_cast<size_t>(d.output_width) * d.output_height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + static_cast<size_t>(d.output_scanline) * d.output_width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    if (width) *width = d.output_width;
    if (height) *height = d.output_height;
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// Solid-colour RGB samples.
inline Bytes solid_rgb(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Bytes out;
    for (int i = 0; i < width * height; ++i) {
        out.push_back(r);
        out.push_back(g);
        out.push_back(b);
    }
    return out;
}

// Every test runs in its own scratch directory, since the archive path is
// relative to the working directory, on a freshly reset fake platform.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        fake_reset();
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "qrx-gfx-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    // Writes the archive to quorlix6.qrx and loads its directory.
    void install_archive(const std::vector<std::pair<std::string, Bytes>>& entries) {
        write_file(archive_path, make_archive(entries));
        load_archive_directory(archive_path);
    }

    std::filesystem::path previous_;
    std::filesystem::path dir_;
};

}  // namespace gfx_test
