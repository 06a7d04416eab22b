#include "tools/qrx/viewer_session.h"

#include <cstring>

#include "platform/fake/fake_platform.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/shell/startup.h"

ViewerSession::ViewerSession(PixelLayout layout)
    : saved_archive_path_(archive_path), saved_pixel_format_(pixel_format) {
    pixel_format = layout == PixelLayout::rgb565 ? PIXEL_FORMAT_565 : PIXEL_FORMAT_555;
    sound_off = 1;  // the viewer's fatal path then leaves the sound library alone
}

ViewerSession::~ViewerSession() {
    release_article_images();
    archive_path = saved_archive_path_;
    pixel_format = saved_pixel_format_;
}

bool ViewerSession::open(const std::string& archive, std::string& message) {
    archive_ = archive;
    archive_path = archive_.c_str();
    if (!read_archive_directory(archive_path, archive_directory, message)) return false;
    return run(
        [] {
            cut_fonts();
            fill_font_table();
        },
        message);
}

// The viewer ends through fatal_error, which on the in-memory platform throws
// FakeExit once it has shown its message. Everything the article code holds
// while it runs is owned by objects that free it on the way out, and the one
// program-wide table it fills (article_images) is released before the next
// article, so catching the exit here leaves nothing behind.
bool ViewerSession::run(const std::function<void()>& body, std::string& message) {
    const bool saved_throws = fake.exit_throws;
    const bool saved_echo = fake.echo_messages;
    fake.exit_throws = true;
    fake.echo_messages = false;
    fake.messages.clear();
    bool completed = true;
    try {
        body();
    } catch (const FakeExit&) {
        completed = false;
        message = fake.messages.empty() ? std::string("the viewer would end here") : fake.messages.back().text;
        if (!message.empty() && message.back() == '\n') message.pop_back();
    }
    fake.exit_throws = saved_throws;
    fake.echo_messages = saved_echo;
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
