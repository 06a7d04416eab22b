// Shared by the reader's tests: fonts whose glyphs are solid blocks of their
// true widths, the converted text of a test, and catching the viewer's end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/viewer_support.h"
#include "viewer/graphics/fonts.h"
#include "viewer/reader/layout.h"

namespace reader_test {

// Cuts the three fonts from a 320 x 240 sheet on which every glyph rectangle
// except the spaces' is filled with `colour`.
inline void install_block_fonts(uint16_t colour = 0xFFFF) {
    std::vector<uint16_t> sheet(320 * 240, 0);
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& g = glyph_rects[i];
        if (g.code == ' ') continue;
        for (int y = g.y1; y <= g.y2; ++y)
            for (int x = g.x1; x <= g.x2; ++x) sheet[static_cast<size_t>(y) * 320 + x] = colour;
    }
    cut_fonts_from_sheet(sheet.data());
    fill_font_table();
}

// Runs `body`, which must end the viewer through fatal_error; returns the
// message it showed.
inline std::string fatal_message_of(const std::function<void()>& body) {
    const qrxtest::FatalEnd end = qrxtest::run_to_end(body);
    if (!end.ended) return "(the viewer went on)";
    EXPECT_EQ(end.status, 1);
    return end.message.empty() ? std::string("(no message)") : end.message;
}

// The drawn characters of a line.
inline std::string drawn(const ArticleLine& line) {
    return std::string(reinterpret_cast<const char*>(line.chars), static_cast<size_t>(line.length));
}

// Holds converted text for layout_lines, with the slack the viewer gives it.
class ConvertedText {
public:
    explicit ConvertedText(const std::string& text) : bytes_(text.begin(), text.end()) {
        bytes_.resize(text.size() + TEXT_SLACK, 0);
        converted_text = bytes_.data();
        size_ = text.size();
    }
    ~ConvertedText() { converted_text = nullptr; }
    ConvertedText(const ConvertedText&) = delete;
    ConvertedText& operator=(const ConvertedText&) = delete;
    size_t size() const { return size_; }

private:
    std::vector<uint8_t> bytes_;
    size_t size_ = 0;
};

// Converts source mark-up; the source buffer is exactly the text's size, so
// a look-ahead past its end would read outside it.
inline std::string convert(const std::string& source) {
    std::vector<uint8_t> in(source.begin(), source.end());
    std::vector<uint8_t> out(source.size() + 1, 0);
    converted_text = out.data();
    size_t n = convert_markup(in.data(), in.size());
    converted_text = nullptr;
    return std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace reader_test
