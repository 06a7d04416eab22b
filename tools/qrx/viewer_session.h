// Running the viewer's own article code inside qrx: the archive's directory
// and fonts set up as the viewer has them, without a display, and every
// condition that would end the viewer caught and handed back as a message.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/png_writer.h"

class ViewerSession {
public:
    // The pictures and glyphs are made in `layout`.
    explicit ViewerSession(PixelLayout layout = PixelLayout::rgb565);
    ~ViewerSession();
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // Reads the archive's directory and cuts the fonts from its "font3.pcx";
    // on failure returns false with the message.
    bool open(const std::string& archive, std::string& message);

    // Runs `body` on the viewer's code. False, with the viewer's message (its
    // trailing line feed dropped), when the viewer would have ended. The
    // message names the picture the layout was handling when it ended, and
    // ends with the JPEG library's reason when the library refused it; the
    // library's messages go nowhere else.
    bool run(const std::function<void()>& body, std::string& message);

    // Lays the article out into a cleared page strip (kept by the session);
    // false with the viewer's message when the viewer would have ended. The
    // article's pictures stay in article_images until the next article.
    bool lay_out(const std::string& article, int32_t& last_page, std::string& message);
    const std::vector<uint16_t>& strip() const { return strip_; }
    std::vector<uint16_t>& strip() { return strip_; }

private:
    std::string archive_;
    const char* saved_archive_path_;
    int32_t saved_pixel_format_;
    std::vector<uint16_t> strip_;
};

// Parses "--layout 565|555" out of the arguments; the others are returned in
// `operands`. False with a message on a bad layout option.
bool parse_layout_option(int argc, char** argv, PixelLayout& layout, std::vector<std::string>& operands,
                         std::string& problem);
