// decode_dump ARCHIVE OUT_DIR [MODULE...]: writes what the viewer's decoders
// make of issue six, one file per result, so that the native and the
// WebAssembly builds of the same code can be compared byte for byte:
//   NAME.bgr    a JPEG entry as libjpeg decodes it (blue, green, red bytes)
//   NAME.565    a JPEG or PCX entry as the viewer loads it, 5-6-5 pixels
//   NAME.555    the same in the 5-5-5 layout
//   MODULE.pcm  the first ten seconds of a module, 16-bit stereo at 44,100 Hz,
//               rendered without dither (its default dither is random)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/module_stream.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"

namespace {

constexpr int32_t RATE = 44100;
constexpr size_t SECONDS = 10;

bool ends_with(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool write_file(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::fprintf(stderr, "decode_dump: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

bool write_image(const std::string& path, const Image& image) {
    if (image.empty()) {
        std::fprintf(stderr, "decode_dump: %s: nothing decoded\n", path.c_str());
        return false;
    }
    return write_file(path, image.pixels(), static_cast<size_t>(image.width()) * image.height() * 2);
}

bool read_bytes(const char* path, int32_t offset, size_t size, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    bytes.resize(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return static_cast<bool>(in);
}

bool dump_jpeg(const char* archive, const ArchiveEntry& e, const std::string& out) {
    uint32_t width = 0, height = 0;
    read_jpeg_size(archive, e.offset, &width, &height);
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    if (bgr.empty() || !decode_jpeg_bgr(archive, e.offset, bgr.data(), bgr.size())) {
        std::fprintf(stderr, "decode_dump: %s does not decode\n", e.name);
        return false;
    }
    Image image565, image555;
    image565.load_jpeg_565(archive, e.offset);
    image555.load_jpeg_555(archive, e.offset);
    return write_file(out + ".bgr", bgr.data(), bgr.size()) && write_image(out + ".565", image565) &&
           write_image(out + ".555", image555);
}

// The size comes from the header's window (Xmin, Ymin, Xmax, Ymax at 4 to 11).
bool dump_pcx(const char* archive, const ArchiveEntry& e, const std::string& out) {
    std::vector<uint8_t> header;
    if (e.size < 128 || !read_bytes(archive, e.offset, 128, header)) return false;
    auto u16 = [&](size_t at) { return static_cast<int32_t>(header[at] | header[at + 1] << 8); };
    int32_t width = u16(8) - u16(4) + 1, height = u16(10) - u16(6) + 1;
    Image image565, image555;
    image565.load_pcx_565(archive, e.offset, e.size, width, height);
    image555.load_pcx_555(archive, e.offset, e.size, width, height);
    return write_image(out + ".565", image565) && write_image(out + ".555", image555);
}

bool dump_module(const char* path, const std::string& out) {
    LoadedModule m;
    if (!load_module_file(path, 0, 0, m)) return false;
    openmpt_module_ctl_set_integer(m.module, "dither", 0);
    std::vector<int16_t> pcm(2 * RATE * SECONDS);
    size_t frames = render_module(m.module, RATE, pcm.data(), RATE * SECONDS);
    openmpt_module_destroy(m.module);
    return write_file(out + ".pcm", pcm.data(), frames * 4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: decode_dump ARCHIVE OUT_DIR [MODULE...]\n");
        return 2;
    }
    const char* archive = argv[1];
    const std::string dir = std::string(argv[2]) + "/";
    ArchiveDirectory directory;
    std::string error;
    if (!read_archive_directory(archive, directory, error)) {
        std::fprintf(stderr, "decode_dump: %s: %s\n", archive, error.c_str());
        return 1;
    }
    int pictures = 0;
    bool ok = true;
    for (int i = 0; i < directory.count; ++i) {
        const ArchiveEntry& e = directory.entries[i];
        std::string name = e.name;
        if (ends_with(name, ".jpg")) {
            ok = dump_jpeg(archive, e, dir + name) && ok;
            ++pictures;
        } else if (ends_with(name, ".pcx")) {
            ok = dump_pcx(archive, e, dir + name) && ok;
            ++pictures;
        }
    }
    for (int i = 3; i < argc; ++i) {
        std::string name = argv[i];
        size_t slash = name.find_last_of('/');
        ok = dump_module(argv[i], dir + (slash == std::string::npos ? name : name.substr(slash + 1))) && ok;
    }
    std::printf("%d pictures, %d modules\n", pictures, argc - 3);
    return ok && pictures > 0 ? 0 : 1;
}
