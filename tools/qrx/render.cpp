// qrx render ARCHIVE ARTICLE OUT.png [--layout 565|555]: the article's pages
// as the reader lays them out, for proofreading. The page strip is drawn at
// full brightness (the reading screen halves it), with the pictures at their
// places over the text, and written from column 0 to the right edge of the
// last page, rows 0 to 329 (what the view shows).
#include <cstdio>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"
#include "tools/qrx/viewer_session.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"

namespace {
constexpr const char* USAGE = "render ARCHIVE ARTICLE OUT.png [--layout 565|555]";
}  // namespace

int qrx_render(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    PixelLayout layout = PixelLayout::rgb565;
    std::vector<std::string> operands;
    std::string problem;
    if (!parse_layout_option(argc, argv, layout, operands, problem)) return report_usage(USAGE, problem);
    if (operands.size() != 3) return report_usage(USAGE);
    const std::string& archive = operands[0];
    const std::string& article = operands[1];
    const std::string& out_path = operands[2];

    ViewerSession session(layout);
    std::string message;
    if (!session.open(archive, message)) return report_failure(archive, message);
    int32_t last_page = 0;
    if (!session.lay_out(article, last_page, message)) {
        return report_failure(archive, article + ": " + message);
    }

    // The pictures go into the strip under the view's clipping rule, but over
    // the whole strip's width.
    std::vector<uint16_t>& strip = session.strip();
    for (int32_t k = 0; k < article_image_count; ++k)
        draw_article_image_clipped(k, article_images[k].x, article_images[k].y, PAGE_STRIP_PITCH, strip.data(),
                                   PAGE_STRIP_WIDTH, VIEW_ROWS);

    std::string error;
    if (!write_png_16(out_path, PAGE_WIDTH * (last_page + 1), VIEW_ROWS, strip.data(), PAGE_STRIP_WIDTH, layout, error))
        return report_failure(out_path, error);
    return 0;
}
