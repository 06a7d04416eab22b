// qrx export ARCHIVE NAME OUT.png [--layout 565|555]: the picture as the
// viewer shows it. The entry goes through the viewer's own loaders into the
// chosen 16-bit layout, and each channel is widened back to 8 bits for the
// PNG, so the file holds exactly the colours the viewer can show.
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "tools/qrx/archive_reader.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"
#include "tools/qrx/viewer_session.h"
#include "viewer/graphics/image.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pcx.h"

namespace {

constexpr const char* USAGE = "export ARCHIVE NAME OUT.png [--layout 565|555]";
constexpr size_t PCX_HEADER_BYTES = 128;
constexpr size_t PCX_PALETTE_BYTES = 768;

unsigned read_u16(const std::vector<uint8_t>& bytes, size_t at) { return bytes[at] | bytes[at + 1] << 8; }

// Points the viewer's loaders at another archive for as long as it lives.
class ArchivePathOverride {
public:
    explicit ArchivePathOverride(const char* path) : saved_(archive_path) { archive_path = path; }
    ~ArchivePathOverride() { archive_path = saved_; }
    ArchivePathOverride(const ArchivePathOverride&) = delete;
    ArchivePathOverride& operator=(const ArchivePathOverride&) = delete;

private:
    const char* saved_;
};

bool load_jpeg(const ArchiveEntry& entry, PixelLayout layout, Image& image) {
    if (layout == PixelLayout::rgb565)
        image.load_jpeg_565(archive_path, entry.offset);
    else
        image.load_jpeg_555(archive_path, entry.offset);
    return !image.empty();
}

// The viewer's PCX loaders are told the picture's size by their callers; here
// it comes from the header's window (Xmin, Ymin, Xmax, Ymax at bytes 4 to 11).
bool load_pcx(const OpenedArchive& archive, const ArchiveEntry& entry, const std::vector<uint8_t>& bytes,
              PixelLayout layout, Image& image) {
    const std::string where = archive.path() + ": " + entry.name;
    if (bytes.size() < PCX_HEADER_BYTES + PCX_PALETTE_BYTES) {
        report_failure(where, "too short for a PCX header and a 256-colour palette");
        return false;
    }
    // The viewer's own check: the format first, then the size (which is the
    // header's window itself here).
    const PcxFormat format = pcx_format_of(bytes.data(), bytes.size());
    if (check_pcx_format(format, format.width, format.height) == PcxFault::not_256_colour) {
        report_failure(where, not_256_colour_reason(format));
        return false;
    }
    if (format.width == 0) {
        report_failure(where, "the PCX header's window is empty");
        return false;
    }
    const int32_t width = format.width, height = format.height;
    const unsigned row_bytes = read_u16(bytes, 66);
    if (row_bytes != static_cast<unsigned>(width))
        report_warning(where, "rows are stored as " + std::to_string(row_bytes) + " bytes, the viewer reads " +
                                  std::to_string(width));
    if (layout == PixelLayout::rgb565)
        image.load_pcx_565(archive_path, entry.offset, entry.size, width, height);
    else
        image.load_pcx_555(archive_path, entry.offset, entry.size, width, height);
    if (image.empty()) {
        report_failure(where, "the PCX entry could not be decoded");
        return false;
    }
    return true;
}

}  // namespace

int qrx_export(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    std::vector<std::string> operands;
    PixelLayout layout = PixelLayout::rgb565;
    std::string problem;
    if (!parse_layout_option(argc, argv, layout, operands, problem)) return report_usage(USAGE, problem);
    if (operands.size() != 3) return report_usage(USAGE);
    const std::string& out_path = operands[2];

    OpenedArchive archive;
    if (!archive.open(operands[0])) return 1;
    const ArchiveEntry* entry = archive.require(operands[1]);
    std::vector<uint8_t> bytes;
    if (!entry || !archive.read(*entry, bytes)) return 1;

    ArchivePathOverride path(archive.path().c_str());
    Image image;
    const std::string where = archive.path() + ": " + entry->name;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        JpegDiagnostics diagnostics;
        jpeg_diagnostics = &diagnostics;
        const bool loaded = load_jpeg(*entry, layout, image);
        jpeg_diagnostics = nullptr;
        if (!loaded) return report_failure(where, "the JPEG entry could not be decoded: " + diagnostics.error);
        for (const std::string& warning : diagnostics.warnings)
            report_warning(where, "the JPEG library warns: " + warning);
    } else if (!bytes.empty() && bytes[0] == 0x0A) {
        if (!load_pcx(archive, *entry, bytes, layout, image)) return 1;
    } else {
        return report_failure(where, "neither a JPEG nor a PCX picture");
    }

    std::string error;
    if (!write_png_16(out_path, image.width(), image.height(), image.pixels(), static_cast<size_t>(image.width()),
                      layout, error))
        return report_failure(out_path, error);
    return 0;
}
