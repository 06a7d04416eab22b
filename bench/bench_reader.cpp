// Opening the longest article of issue six as the reading screen does it:
// clear the page strip, read the entry, convert its mark-up (decoding its
// pictures), lay out and draw every line, halve the strip. Timed beside
// memcpy of the whole 6,720,000-byte page strip in the same run; the counter
// x_memcpy is the opening's median time over the copy's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/viewer_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"
#include "viewer/shell/issue_content.h"

namespace {

// Points the viewer at the built issue and cuts its fonts; the longest
// article entry of the contents, or null with the reason in `why`.
const char* prepare_issue(std::string& why) {
    static const std::string path = std::string(QRX_ISSUE_DIR) + "/quorlix6.qrx";
    if (::access(path.c_str(), R_OK) != 0) {
        why = "issue six is not built (" + path + ")";
        return nullptr;
    }
    archive_path = path.c_str();
    pixel_format = PIXEL_FORMAT_565;
    fake.exit_throws = true;
    if (!read_archive_directory(archive_path, archive_directory, why)) return nullptr;
    if (qrxtest::run_to_end([] {
            cut_fonts();
            fill_font_table();
        }).ended) {
        why = "the viewer cannot cut the fonts of " + path;
        return nullptr;
    }
    const char* longest = nullptr;
    int32_t longest_size = -1;
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        int index = find_archive_entry(row.file);
        if (index >= 0 && archive_directory.entries[index].size > longest_size) {
            longest = row.file;
            longest_size = archive_directory.entries[index].size;
        }
    }
    if (longest == nullptr) why = "issue six has no article entries";
    return longest;
}

void BM_OpenLongestArticle(benchmark::State& state) {
    std::string why;
    const char* article = prepare_issue(why);
    if (article == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::vector<uint16_t> strip(PAGE_STRIP_BYTES / 2);
    int32_t last_page = 0;
    auto open = [&] {
        clear_buffer(PAGE_STRIP_ROWS, PAGE_STRIP_PITCH, strip.data());
        last_page = layout_article(article, PAGE_STRIP_PITCH, strip.data());
        halve_buffer_565(VIEW_ROWS, PAGE_STRIP_PITCH, strip.data());
        release_article_images();
    };
    if (qrxtest::run_to_end(open).ended) {
        state.SkipWithError("the viewer would stop on the article");
        return;
    }
    bench::against_memcpy(state, PAGE_STRIP_BYTES, open);
    state.SetLabel(std::string(article) + ", " + std::to_string(last_page + 1) + " pages");
}

BENCHMARK(BM_OpenLongestArticle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
