// qrx lint ARCHIVE [ARTICLE...]: checks an issue as the viewer will load
// it. Without article names: every picture the screens load (present, of
// the right kind, format and size, decoding without a warning of the JPEG
// library), the three modules beside the archive (each must load as the
// sound layer loads it), then every article of the contents, laid out with
// the viewer's own layout code and the archive's fonts. With names, only
// those articles. Each problem is one line "qrx: FILE: ENTRY: reason"; exit
// status 1 when there is any, after checking everything.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "platform/module_stream.h"
#include "tools/qrx/archive_reader.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"
#include "tools/qrx/viewer_session.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pcx.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/screen_pictures.h"

namespace {

constexpr const char* USAGE = "lint ARCHIVE [ARTICLE...]";
constexpr size_t PCX_HEADER_AND_PALETTE = 128 + 768;

// The article entries of the contents table, each once, in menu order.
std::vector<std::string> contents_articles() {
    std::vector<std::string> names;
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        bool seen = false;
        for (const std::string& name : names) seen = seen || name == row.file;
        if (!seen) names.emplace_back(row.file);
    }
    return names;
}

std::string range(int32_t low, int32_t high) {
    return low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
}

std::string size_text(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string needed_size(const PictureSlot& slot) {
    return range(slot.min_width, slot.max_width) + " x " + range(slot.min_height, slot.max_height);
}

class IssueLint {
public:
    explicit IssueLint(const OpenedArchive& archive) : archive_(archive) {}
    int failures() const { return failures_; }

    void fail(const std::string& entry, const std::string& reason) {
        report_failure(archive_.path(), entry + ": " + reason);
        ++failures_;
    }

    void check_picture(const PictureSlot& slot) {
        const int index = find_archive_entry(archive_.directory(), slot.name);
        if (index < 0) return fail(slot.name, "missing from the archive");
        const ArchiveEntry& entry = archive_.directory().entries[index];
        if (slot.kind == PICTURE_PCX)
            check_pcx(slot, entry);
        else
            check_jpeg(slot, entry);
    }

    // Every JPEG entry no screen loads (the articles' pictures) must decode
    // cleanly too; the layout checks their sizes.
    void check_other_jpegs(const std::vector<PictureSlot>& slots) {
        const ArchiveDirectory& directory = archive_.directory();
        for (int32_t i = 0; i < directory.count; ++i) {
            const ArchiveEntry& entry = directory.entries[i];
            bool on_a_screen = false;
            for (const PictureSlot& slot : slots) on_a_screen = on_a_screen || strings_equal(slot.name, entry.name);
            std::vector<uint8_t> start;
            std::string error;
            if (on_a_screen || entry.size < 3 || !read_file_range(archive_.path(), entry.offset, 3, start, error))
                continue;
            if (start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF) check_jpeg_decoding(entry.name, entry);
        }
    }

    void check_module(const std::string& path) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!read_whole_file(path, bytes, error)) {
            report_failure(path, error);
            ++failures_;
            return;
        }
        openmpt_module* module = open_module(bytes.data(), bytes.size(), &error);
        if (module == nullptr) {
            report_failure(path, "does not load as a module: " + error);
            ++failures_;
            return;
        }
        openmpt_module_destroy(module);
    }

private:
    void check_pcx(const PictureSlot& slot, const ArchiveEntry& entry) {
        std::vector<uint8_t> bytes;
        if (!archive_.read(entry, bytes)) {
            ++failures_;
            return;
        }
        if (bytes.size() < PCX_HEADER_AND_PALETTE + 1)
            return fail(slot.name, "too short for a PCX header and a 256-colour palette (" +
                                       std::to_string(bytes.size()) + " bytes)");
        const PcxFormat format = pcx_format_of(bytes.data(), bytes.size());
        const int32_t width = slot.max_width, height = slot.max_height;
        switch (check_pcx_format(format, width, height)) {
            case PcxFault::none: break;
            case PcxFault::not_256_colour: return fail(slot.name, not_256_colour_reason(format));
            case PcxFault::wrong_size:
                return fail(slot.name, "the picture is " + size_text(format.width, format.height) +
                                           "; its screen needs " + needed_size(slot));
        }
        std::vector<uint8_t> indices(static_cast<size_t>(width) * height + 4096);
        const size_t decoded =
            decode_pcx_bytes(bytes.data(), bytes.size(), width, height, indices.data(), indices.size());
        if (decoded < static_cast<size_t>(width) * height)
            fail(slot.name, "its pixel data ends after " + std::to_string(decoded) + " of " +
                                std::to_string(static_cast<size_t>(width) * height) + " pixels");
    }

    void check_jpeg(const PictureSlot& slot, const ArchiveEntry& entry) {
        JpegDiagnostics diagnostics;
        jpeg_diagnostics = &diagnostics;
        uint32_t width = 0, height = 0;
        read_jpeg_size(archive_.path().c_str(), entry.offset, &width, &height);
        jpeg_diagnostics = nullptr;
        if (width == 0 || height == 0)
            return fail(slot.name, "not a JPEG picture the viewer can read: " + diagnostics.error);
        if (width < static_cast<uint32_t>(slot.min_width) || width > static_cast<uint32_t>(slot.max_width) ||
            height < static_cast<uint32_t>(slot.min_height) || height > static_cast<uint32_t>(slot.max_height))
            return fail(slot.name,
                        "the picture is " + size_text(width, height) + "; its screen needs " + needed_size(slot));
        check_jpeg_decoding(slot.name, entry);
    }

    // Decodes the whole JPEG entry as the viewer would, and reports the
    // library's error or each of its warnings.
    void check_jpeg_decoding(const std::string& name, const ArchiveEntry& entry) {
        JpegDiagnostics diagnostics;
        jpeg_diagnostics = &diagnostics;
        const bool complete = decode_jpeg_rows(
            archive_.path().c_str(), entry.offset, [](void*, uint32_t, const uint8_t*, uint32_t) { return true; },
            nullptr);
        jpeg_diagnostics = nullptr;
        if (!complete) return fail(name, "the JPEG picture does not decode: " + diagnostics.error);
        if (diagnostics.warnings.empty()) return;
        std::string warnings;
        for (const std::string& warning : diagnostics.warnings) warnings += (warnings.empty() ? "" : "; ") + warning;
        fail(name, "the JPEG library warns: " + warnings);
    }

    const OpenedArchive& archive_;
    int failures_ = 0;
};

}  // namespace

int qrx_lint(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc < 1) return report_usage(USAGE);
    const std::string archive = argv[0];
    std::vector<std::string> articles(argv + 1, argv + argc);
    const bool whole_issue = articles.empty();
    if (whole_issue) articles = contents_articles();

    OpenedArchive opened;
    if (!opened.open(archive)) return 1;
    IssueLint lint(opened);
    if (whole_issue) {
        const std::vector<PictureSlot> slots = screen_picture_slots();
        for (const PictureSlot& slot : slots) lint.check_picture(slot);
        lint.check_other_jpegs(slots);
        const std::filesystem::path folder = std::filesystem::path(archive).parent_path();
        for (const SongEntry& song : song_table) lint.check_module((folder / song.module_file).string());
    }

    ViewerSession session;
    std::string message;
    if (!session.open(archive, message)) {
        // Without the font sheet no article can be laid out; the picture
        // check above has said why when it was run.
        if (!whole_issue || lint.failures() == 0) report_failure(archive, message);
        return 1;
    }
    for (const std::string& article : articles) {
        int32_t last_page = 0;
        if (session.lay_out(article, last_page, message)) {
            std::printf("%s: %d %s\n", article.c_str(), last_page + 1, last_page == 0 ? "page" : "pages");
        } else {
            lint.fail(article, message);
        }
    }
    std::fflush(stdout);
    return lint.failures() == 0 ? 0 : 1;
}
