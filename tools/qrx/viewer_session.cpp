#include "tools/qrx/viewer_session.h"

#include <cstring>

#include "tools/qrx/archive_reader.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/shell/fatal.h"

namespace {

// Carries the viewer's message from its fatal-error routine back to run().
struct ViewerStopped {
    std::string message;
};

[[noreturn]] void throw_viewer_stopped(const char* message) { throw ViewerStopped{message}; }

}  // namespace

ViewerSession::ViewerSession(PixelLayout layout)
    : saved_archive_path_(archive_path), saved_pixel_format_(pixel_format) {
    pixel_format = layout == PixelLayout::rgb565 ? PIXEL_FORMAT_565 : PIXEL_FORMAT_555;
}

ViewerSession::~ViewerSession() {
    release_article_images();
    archive_path = saved_archive_path_;
    pixel_format = saved_pixel_format_;
}

bool ViewerSession::open(const std::string& archive, std::string& message) {
    archive_ = archive;
    archive_path = archive_.c_str();
    if (!read_archive_directory(archive_path, archive_directory, message)) {
        message = archive_problem(archive, message);
        return false;
    }
    return run(
        [] {
            cut_fonts();
            fill_font_table();
        },
        message);
}

// The viewer ends through its fatal-error routine, which here runs the exit
// steps and throws the message back instead of showing it and exiting.
// Everything the article code holds while it runs is owned by objects or
// exit steps that free it on the way out, and the one program-wide table it
// fills (article_images) is released before the next article, so catching
// the end here leaves nothing behind.
bool ViewerSession::run(const std::function<void()>& body, std::string& message) {
    set_fatal_catcher(throw_viewer_stopped);
    JpegDiagnostics diagnostics;
    JpegDiagnostics* const saved_diagnostics = jpeg_diagnostics;
    jpeg_diagnostics = &diagnostics;
    layout_picture.clear();
    bool completed = true;
    try {
        body();
    } catch (const ViewerStopped& stopped) {
        completed = false;
        message = stopped.message;
        if (!message.empty() && message.back() == '\n') message.pop_back();
        if (!layout_picture.empty()) {
            if (message.find(layout_picture) == std::string::npos) message += " (picture " + layout_picture + ")";
            if (!diagnostics.error.empty()) message += ": " + diagnostics.error;
        }
    }
    jpeg_diagnostics = saved_diagnostics;
    set_fatal_catcher(nullptr);
    return completed;
}

bool ViewerSession::lay_out(const std::string& article, int32_t& last_page, std::string& message) {
    release_article_images();
    strip_.assign(PAGE_STRIP_BYTES / 2, 0);
    return run([&] { last_page = layout_article(article.c_str(), PAGE_STRIP_PITCH, strip_.data()); }, message);
}

bool parse_layout_option(int argc, char** argv, PixelLayout& layout, std::vector<std::string>& operands,
                         std::string& problem) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--layout") != 0) {
            operands.push_back(argv[i]);
            continue;
        }
        const std::string value = i + 1 < argc ? argv[++i] : "";
        if (value == "565") {
            layout = PixelLayout::rgb565;
        } else if (value == "555") {
            layout = PixelLayout::rgb555;
        } else {
            problem = "--layout is 565 or 555" + (value.empty() ? std::string() : ", not \"" + value + "\"");
            return false;
        }
    }
    return true;
}
