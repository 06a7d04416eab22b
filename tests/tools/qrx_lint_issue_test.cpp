// qrx lint on issue six as built, and on copies of it with one thing swapped:
// each fault the viewer would stop on, or show wrongly, is one line naming
// the archive, the entry and the reason.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/support/tool_support.h"
#include "tools/qrx/commands.h"
#include "viewer/graphics/archive.h"
#include "viewer/shell/issue_content.h"

using namespace qrxtest;

namespace {

// Reads the built issue into name and bytes pairs, lets a test change one of them, packs the list
// again in a scratch folder and runs the lint command on the result in-process. The repacked
// archive sits beside links to the issue's modules, so a fault reported there comes from the
// swapped entry or the module left out. The unchanged issue must give status 0 and nothing on
// standard error; a changed one must give status 1 and exactly one problem line.
const std::string issue_dir = QRX_ISSUE_DIR;

using NamedEntries = std::vector<std::pair<std::string, Bytes>>;

// An unreadable archive gives an empty list, which SetUp turns into a failed test.
NamedEntries read_issue() {
    ArchiveDirectory directory;
    std::string error;
    const std::string path = issue_dir + "/quorlix6.qrx";
    NamedEntries entries;
    if (!read_archive_directory(path.c_str(), directory, error)) return entries;
    const Bytes all = read_bytes(path);
    for (int32_t i = 0; i < directory.count; ++i) {
        const ArchiveEntry& e = directory.entries[i];
        // Offsets count from the start of the file, not from the end of the directory, so the
        // slice is taken from the whole file's bytes.
        entries.emplace_back(e.name, Bytes(all.begin() + e.offset, all.begin() + e.offset + e.size));
    }
    return entries;
}

// The reference points into `entries`, so adding or erasing entries can leave it dangling. An
// unknown name throws rather than letting a case run without its swap.
Bytes& entry_of(NamedEntries& entries, const std::string& name) {
    for (auto& [n, bytes] : entries)
        if (n == name) return bytes;
    throw std::runtime_error("issue six has no " + name);
}

// Moves the entry to the end of the archive with its second half cut off.
void cut_short_at_the_end(NamedEntries& entries, const std::string& name) {
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != name) continue;
        // Copied before the erase, which shifts the later entries down into this place.
        auto entry = entries[i];
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        entry.second.resize(entry.second.size() / 2);
        // Last in the list, so no other entry's bytes follow the cut.
        entries.push_back(entry);
        return;
    }
    throw std::runtime_error("issue six has no " + name);
}

// A CMYK JPEG, as print work flows write them.
Bytes cmyk_jpeg(int width, int height) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // Starting from null makes jpeg_mem_dest allocate the buffer itself and leaves freeing it to
    // the caller.
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &memory, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 4;
    // Set before jpeg_set_defaults, which picks the file's colour space from it; CMYK input stays
    // CMYK with four components.
    c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 4, 100);
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    // Flushes the last data and settles `memory` and `size`, so the copy has to come after it.
    jpeg_finish_compress(&c);
    Bytes out(memory, memory + size);
    jpeg_destroy_compress(&c);
    // jpeg_destroy_compress does not release the output buffer.
    free(memory);
    return out;
}

// Keeps the lines that begin with "qrx: " and drops other output. A last line without a newline is
// dropped too: "qrx: a\nnote\nqrx: b" gives just "qrx: a".
std::vector<std::string> problem_lines(const std::string& err) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
        if (err.compare(start, 5, "qrx: ") == 0) lines.push_back(err.substr(start, end - start));
    return lines;
}

class LintIssueSix : public testing::Test {
protected:
    void SetUp() override {
        entries = read_issue();
        // A fatal failure in SetUp makes googletest skip the test body.
        ASSERT_FALSE(entries.empty()) << "issue six is not built";
    }
    // The archive in the scratch folder with the issue's modules beside it,
    // all but `missing_module`.
    void write_issue(const NamedEntries& swapped, const std::string& missing_module = "") {
        write_bytes(archive, make_archive(swapped));
        // create_symlink throws if the link exists, so the folder must hold no modules when this
        // is called. The link target is used as written, so a relative issue folder would be
        // looked up from the scratch folder.
        for (const SongEntry& song : song_table)
            if (song.module_file != missing_module)
                std::filesystem::create_symlink(issue_dir + "/" + song.module_file, folder / song.module_file);
    }
    NamedEntries entries;
    // Declared before `archive`, whose initialiser uses it.
    ScratchFolder folder;
    std::string archive = folder / "quorlix6.qrx";
};

TEST_F(LintIssueSix, TheBuiltIssueLintsClean) {
    write_issue(entries);
    CommandRun run = run_command(qrx_lint, {archive});
    EXPECT_EQ(run.status, 0) << run.err;
    // Compares all of standard error, so even a line without the "qrx: " prefix fails the test.
    EXPECT_EQ(run.err, "");
}

TEST_F(LintIssueSix, EachSwappedEntryIsReportedWithItsNameAndReason) {
    // 256 colours of three bytes.
    const Bytes palette(768, 7);
    struct Case {
        const char* what;
        std::function<void(NamedEntries&)> swap;
        std::string missing_module;
        std::string line;  // after "qrx: "
    };
    const std::string in = archive + ": ";
    const Case cases[] = {
        {"24-bit PCX", [](NamedEntries& e) { entry_of(e, "knark.pcx")[65] = 3; }, "",
         in + "knark.pcx: not a 256-colour PCX (8 bits in 3 planes); the viewer reads 8 bits in one plane"},
        {"64 x 64 PCX",
         [&](NamedEntries& e) {
             // Window edges are inclusive, so 0 to 63 is 64 pixels each way.
             entry_of(e, "dot.pcx") = make_pcx(PcxWindow{0, 0, 63, 63}, Bytes(64 * 64, 1), palette);
         },
         "", in + "dot.pcx: the picture is 64 x 64; its screen needs 4 x 3"},
        {"JPEG of the wrong size",
         [](NamedEntries& e) {
             entry_of(e, "bunn6.jpg") = make_jpeg(
                 640, 51,
                 [](int, int) {
                     return Rgb{9, 9, 9};
                 },
                 false, 100);
         },
         "", in + "bunn6.jpg: the picture is 640 x 51; its screen needs 1 to 640 x 1 to 50"},
        // Cut short as the archive's last entry, where the library meets the
        // end of the file and reads on with a warning: a screen's picture,
        // and an article's, whose layout goes on.
        {"truncated JPEG", [](NamedEntries& e) { cut_short_at_the_end(e, "quit.jpg"); }, "",
         in + "quit.jpg: the JPEG library warns: Premature end of JPEG file; Corrupt JPEG data: premature end of data "
              "segment"},
        {"truncated article picture", [](NamedEntries& e) { cut_short_at_the_end(e, "plasma.jpg"); }, "",
         in + "plasma.jpg: the JPEG library warns: Premature end of JPEG file; Corrupt JPEG data: premature end of "
              "data segment"},
        {"CMYK JPEG", [](NamedEntries& e) { entry_of(e, "topa.jpg") = cmyk_jpeg(64, 16); }, "",
         in + "topa.jpg: not a JPEG picture the viewer can read: Unsupported color conversion request"},
        {"missing module", [](NamedEntries&) {}, "lagoon.xm",
         folder / "lagoon.xm: cannot open: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder so the links of the previous case do not clash and a module left out
        // now is really absent.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directory(folder.path());
        // A fresh copy for each case, so swaps do not add up.
        NamedEntries swapped = entries;
        c.swap(swapped);
        write_issue(swapped, c.missing_module);
        CommandRun run = run_command(qrx_lint, {archive});
        EXPECT_EQ(run.status, 1);
        // Comparing the whole list catches a second, unexpected problem line as well as a missing
        // one.
        EXPECT_EQ(problem_lines(run.err), std::vector<std::string>{"qrx: " + c.line}) << run.err;
    }
}

}  // namespace
