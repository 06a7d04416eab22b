// qrx lint ARCHIVE [ARTICLE...]: lays out every article of the contents (or
// the named ones) with the viewer's own layout code and the archive's fonts,
// as the reading screen would, and reports each condition that would end the
// viewer. Exit status 1 when any article fails, after checking them all.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/qrx/commands.h"
#include "tools/qrx/report.h"
#include "tools/qrx/viewer_session.h"
#include "viewer/shell/issue_content.h"

namespace {

constexpr const char* USAGE = "lint ARCHIVE [ARTICLE...]";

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

}  // namespace

int qrx_lint(int argc, char** argv) {
    if (asks_for_help(argc, argv)) return print_usage(USAGE);
    if (argc < 1) return report_usage(USAGE);
    const std::string archive = argv[0];
    std::vector<std::string> articles(argv + 1, argv + argc);
    if (articles.empty()) articles = contents_articles();

    ViewerSession session;
    std::string message;
    if (!session.open(archive, message)) return report_failure(archive, message);

    int failures = 0;
    for (const std::string& article : articles) {
        int32_t last_page = 0;
        if (session.lay_out(article, last_page, message)) {
            std::printf("%s: %d %s\n", article.c_str(), last_page + 1, last_page == 0 ? "page" : "pages");
        } else {
            std::fprintf(stderr, "%s: %s\n", article.c_str(), message.c_str());
            ++failures;
        }
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
