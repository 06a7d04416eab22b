#include "viewer/reader/layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/text_render.h"
#include "viewer/shell/fatal.h"

ArticleImage* article_images = nullptr;
int32_t article_image_count = 0;
std::string layout_picture;
uint8_t* converted_text = nullptr;

namespace {

// The 21st picture is read (and owned by the table) before the count check.
constexpr int IMAGE_TABLE_ROOM = MAX_IMAGES + 1;
constexpr int32_t PICTURE_MAX_WIDTH = 300;
constexpr int32_t PICTURE_GAP = 5;
// A picture name is at most 12 characters; with its ">" that is 13 bytes.
constexpr size_t PICTURE_NAME_BYTES = 13;
constexpr size_t PIXEL_SLACK = 4096;

// The names of the article's pictures, in the order of their records.
std::vector<std::string> picture_names;
constexpr int32_t LINE_HEIGHTS[3] = {15, 20, 45};

struct Tag {
    const char* text;
    uint8_t code;
};

// clang-format off
constexpr Tag TAGS[] = {
    {"<red>", CODE_RED},       {"</red>", CODE_RED_OFF},     {"<green>", CODE_GREEN}, {"</green>", CODE_GREEN_OFF},
    {"<blue>", CODE_BLUE},     {"</blue>", CODE_BLUE_OFF},   {"<white>", CODE_WHITE}, {"</white>", CODE_WHITE_OFF},
    {"<left>", CODE_LEFT},     {"<right>", CODE_RIGHT},      {"<br>", CODE_BREAK},    {"<tab>", CODE_TAB},
    {"<p>", CODE_PAGE},        {"<b>", CODE_BOLD},           {"</b>", CODE_BOLD_OFF}, {"<h1>", CODE_H1},
    {"<h2>", CODE_H2},         {"<eol>", CODE_EOL},          {"<c>", CODE_CENTRE},    {"</c>", CODE_CENTRE_OFF},
};
// clang-format on

// True when the tag stands at source[r], wholly inside the first `size` bytes.
bool tag_at(const uint8_t* source, size_t size, size_t r, const char* tag) {
    size_t length = std::strlen(tag);
    return size - r >= length && std::memcmp(source + r, tag, length) == 0;
}

[[noreturn]] void fatal_naming(const char* what, const char* name) {
    std::string message = std::string(what) + name;
    fatal_error(message.c_str());
}

// Reads the article entry into `bytes`, followed by TEXT_SLACK zero bytes;
// returns the entry's size.
size_t read_article(const char* file_name, std::vector<uint8_t>& bytes) {
    const ArchiveEntry& entry = require_archive_entry(file_name);
    const size_t size = static_cast<size_t>(entry.size);
    bytes.assign(size + TEXT_SLACK, 0);
    std::FILE* file = std::fopen(archive_path, "rb");
    bool complete = file != nullptr && std::fseek(file, entry.offset, SEEK_SET) == 0 &&
                    std::fread(bytes.data(), 1, size, file) == size;
    if (file != nullptr) std::fclose(file);
    if (!complete) fatal_naming("Can't read article ", file_name);
    return size;
}

// Points converted_text at a buffer for as long as it lives.
class ConvertedTextScope {
public:
    explicit ConvertedTextScope(uint8_t* buffer) { converted_text = buffer; }
    ~ConvertedTextScope() { converted_text = nullptr; }
    ConvertedTextScope(const ConvertedTextScope&) = delete;
    ConvertedTextScope& operator=(const ConvertedTextScope&) = delete;
};

struct BreakCandidate {
    bool set = false;
    int32_t count = 0;  // characters before the cut
    int32_t width = 0;  // their width
    size_t next = 0;    // where the next line would begin
};

enum class LineEnd { end_of_text, hard_break, overflow, eol };

// The layout of one article's converted text, line after line.
class LineLayout {
public:
    LineLayout(const uint8_t* text, size_t n) : text_(text), n_(n) {
        for (size_t i = 0; i < n; ++i)
            if (text[i] == CODE_PICTURE) picture_codes_.push_back(i);
    }

    ArticleLines run() {
        ArticleLines out;
        for (;;) {
            out.lines.push_back(std::make_unique<ArticleLine>());
            if (lay_out_line(*out.lines.back())) break;
        }
        out.last_page = page_;
        return out;
    }

private:
    const uint8_t* text_;
    size_t n_;
    size_t pos_ = 0;

    int32_t page_ = 0;
    int32_t left_ = PAGE_LEFT_MARGIN;
    int32_t right_ = PAGE_RIGHT_MARGIN;
    int32_t y_ = PAGE_TOP;
    bool red_ = false, green_ = false, blue_ = false, bold_ = false, white_ = true;
    bool centring_ = false;
    bool align_right_ = false;
    int32_t open_picture_ = -1;
    // Where each picture code stands: the k-th code is record k, however
    // often a cut line makes the scan pass it.
    std::vector<size_t> picture_codes_;

    // The line being scanned.
    int32_t font_ = 0;
    int32_t width_ = 0;
    int32_t count_ = 0;
    int32_t room_ = 0;
    BreakCandidate candidate_;

    uint8_t style_byte() const {
        return static_cast<uint8_t>((white_ ? STYLE_WHITE : 0) | (blue_ ? STYLE_BLUE : 0) | (green_ ? STYLE_GREEN : 0) |
                                    (red_ ? STYLE_RED : 0) | (bold_ ? STYLE_BOLD : 0));
    }

    int32_t advance(uint8_t c) const { return font_table[font_]->glyphs[c].width() + font_; }

    void plain_margins() {
        left_ = PAGE_WIDTH * page_ + PAGE_LEFT_MARGIN;
        right_ = PAGE_WIDTH * page_ + PAGE_RIGHT_MARGIN;
        open_picture_ = -1;
    }

    void skip_space() {
        if (pos_ < n_ && text_[pos_] == ' ') ++pos_;
    }

    // Style codes change the state and take no room; false for other bytes.
    bool apply_style(uint8_t b) {
        switch (b) {
            case CODE_RED: red_ = true, white_ = false; return true;
            case CODE_RED_OFF: red_ = false; return true;
            case CODE_GREEN: green_ = true, white_ = false; return true;
            case CODE_GREEN_OFF: green_ = false; return true;
            case CODE_BLUE: blue_ = true, white_ = false; return true;
            case CODE_BLUE_OFF: blue_ = false; return true;
            case CODE_WHITE: white_ = true, red_ = green_ = blue_ = false; return true;
            case CODE_WHITE_OFF: white_ = false; return true;
            case CODE_LEFT: align_right_ = false; return true;
            case CODE_RIGHT: align_right_ = true; return true;
            case CODE_BOLD: bold_ = true; return true;
            case CODE_BOLD_OFF: bold_ = false; return true;
            case CODE_CENTRE: centring_ = true; return true;
            case CODE_CENTRE_OFF: centring_ = false; return true;
            default: return false;
        }
    }

    // Stores c without consuming anything; false when it does not fit.
    bool put(ArticleLine& line, uint8_t c, uint8_t style) {
        int32_t a = advance(c);
        if (width_ + a > room_ || count_ >= LINE_CAPACITY) return false;
        line.chars[count_] = c;
        line.styles[count_] = style;
        ++count_;
        width_ += a;
        return true;
    }

    bool store(ArticleLine& line, uint8_t c) {
        if (!put(line, c, style_byte())) return false;
        ++pos_;
        return true;
    }

    // Four spaces in style 0, each a place to cut, then one in the current
    // style that consumes the tab. False when a space no longer fits.
    bool tab(ArticleLine& line) {
        for (int i = 0; i < 4; ++i) {
            if (!put(line, ' ', 0)) return false;
            candidate_ = {true, count_, width_, pos_ + 1};
        }
        return store(line, ' ');
    }

    void release_passed_picture() {
        if (open_picture_ < 0) return;
        const ArticleImage& picture = article_images[open_picture_];
        if (y_ > picture.y + picture.height) {
            plain_margins();
            room_ = right_ - left_;
        }
    }

    // The picture code at pos_. True when the scan goes on (text beside the
    // picture, or a code with no picture behind it); false when the picture
    // takes the whole room and the line ends with a hard break.
    bool place_picture() {
        const auto k = static_cast<int32_t>(std::lower_bound(picture_codes_.begin(), picture_codes_.end(), pos_) -
                                            picture_codes_.begin());
        if (k >= article_image_count) {
            ++pos_;
            return true;
        }
        // Records made without a tag (by hand, in the tests) have no name.
        if (static_cast<size_t>(k) < picture_names.size()) layout_picture = picture_names[static_cast<size_t>(k)];
        if (open_picture_ >= 0) fatal_error("Images to close (overwriting)\n");
        layout_picture.clear();
        ArticleImage& picture = article_images[k];
        picture.x = left_;
        picture.y = y_;
        left_ += picture.width + PICTURE_GAP;
        room_ = right_ - left_;
        ++pos_;
        skip_space();
        if (room_ > 0) {
            open_picture_ = k;
            return true;
        }
        // No text beside it: the next line lands on the first line position
        // at or below the picture's bottom.
        const int32_t h = LINE_HEIGHTS[font_];
        while (y_ < picture.y + picture.height) y_ += h;
        y_ -= h;
        if (y_ > PAGE_LAST_ROW) {
            ++page_;
            y_ = PAGE_TOP;
        }
        plain_margins();
        room_ = right_ - left_;
        return false;
    }

    LineEnd scan(ArticleLine& line) {
        while (pos_ < n_ && width_ < room_) {
            const uint8_t b = text_[pos_];
            if (apply_style(b)) {
                ++pos_;
                continue;
            }
            release_passed_picture();
            switch (b) {
                case CODE_PICTURE:
                    if (!place_picture()) return LineEnd::hard_break;
                    break;
                case ' ':
                    if (count_ == 0) {
                        ++pos_;
                        break;
                    }
                    candidate_ = {true, count_, width_, pos_ + 1};
                    if (!store(line, ' ')) return LineEnd::overflow;
                    break;
                case CODE_BREAK:
                case CODE_PAGE:
                    ++pos_;
                    skip_space();
                    if (b == CODE_PAGE) line.page_break = 1;
                    return LineEnd::hard_break;
                case CODE_EOL: {
                    size_t next = pos_ + 1;
                    if (next < n_ && text_[next] == ' ') ++next;
                    candidate_ = {true, count_, width_, next};
                    return LineEnd::eol;
                }
                case CODE_H1:
                    font_ = 2;
                    ++pos_;
                    break;
                case CODE_H2:
                    font_ = 1;
                    ++pos_;
                    break;
                case CODE_TAB:
                    if (!tab(line)) return LineEnd::overflow;
                    break;
                default:
                    if (!store(line, b)) return LineEnd::overflow;
                    break;
            }
        }
        return pos_ >= n_ ? LineEnd::end_of_text : LineEnd::overflow;
    }

    void place_vertically(ArticleLine& line) {
        const int32_t h = LINE_HEIGHTS[line.font];
        if (line.page_break || y_ > PAGE_LAST_ROW) {
            ++page_;
            plain_margins();
            line.y = PAGE_TOP;
            y_ = line.page_break ? PAGE_TOP : PAGE_TOP + h;
        } else {
            line.y = y_;
            y_ += h;
        }
    }

    void place_horizontally(ArticleLine& line, bool cut, bool last) {
        line.spacing = 0.0f;
        if (centring_) {
            // Centred in the margins the line was placed against, which are
            // the plain ones when it went to the next page beside a picture.
            const int32_t w = cut && line.length > 0 ? candidate_.width : width_;
            line.x = left_ + (right_ - left_ - w) / 2;
        } else if (cut && line.length > 0 && !last) {
            // Justified to the room its scan had.
            line.spacing = static_cast<float>(static_cast<double>(room_ - candidate_.width) / line.length);
            line.x = left_;
        } else {
            line.x = align_right_ ? right_ - width_ : left_;
        }
    }

    // Lays out one line; true when it is the last.
    bool lay_out_line(ArticleLine& line) {
        font_ = 0;
        width_ = 0;
        count_ = 0;
        candidate_ = {};
        room_ = right_ - left_;
        line.page_break = 0;

        LineEnd end = scan(line);
        if (pos_ >= n_) end = LineEnd::end_of_text;
        line.font = font_;

        bool cut = false;
        switch (end) {
            case LineEnd::end_of_text:
                // A text that ends with a line end leaves its last space undrawn.
                cut = count_ > 0 && line.chars[count_ - 1] == ' ' && candidate_.set;
                line.length = cut ? candidate_.count : count_;
                break;
            case LineEnd::hard_break: line.length = count_; break;
            case LineEnd::overflow:
                // Without a candidate a word wider than the room is split; the
                // next line begins at the first byte not consumed.
                cut = candidate_.set;
                line.length = cut ? candidate_.count : count_;
                if (cut) pos_ = candidate_.next;
                break;
            case LineEnd::eol:
                cut = true;
                line.length = candidate_.count;
                pos_ = candidate_.next;
                break;
        }

        place_vertically(line);
        place_horizontally(line, cut, end == LineEnd::end_of_text);
        if (page_ >= MAX_PAGES) fatal_error("To Many Pages\n");
        return end == LineEnd::end_of_text;
    }
};

}  // namespace

void start_article_images() {
    release_article_images();
    article_images = new ArticleImage[IMAGE_TABLE_ROOM]{};
    picture_names.clear();
    layout_picture.clear();
    article_image_count = 0;
}

void release_article_images() {
    if (article_images != nullptr) {
        for (int32_t k = 0; k < article_image_count; ++k) std::free(article_images[k].pixels);
        delete[] article_images;
    }
    article_images = nullptr;
    article_image_count = 0;
}

void read_image_tag(const uint8_t* source, size_t size, size_t& position) {
    char name[16] = {};
    size_t length = 0;
    for (;;) {
        // Past the text the source holds only zero bytes, never a ">".
        const uint8_t b = position < size ? source[position] : 0;
        ++position;
        if (b == '>') break;
        if (length == PICTURE_NAME_BYTES - 1) {
            layout_picture = name;
            fatal_error("Error in image tag (filename to long?)\n");
        }
        name[length++] = static_cast<char>(b);
    }
    layout_picture = name;
    picture_names.emplace_back(name);

    const ArchiveEntry& entry = require_archive_entry(name);
    uint32_t width = 0, height = 0;
    read_jpeg_size(archive_path, entry.offset, &width, &height);
    if (width == 0 || height == 0) fatal_naming("Can't read picture ", name);
    if (width > static_cast<uint32_t>(PICTURE_MAX_WIDTH)) fatal_error("Image to wide\n");

    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> bgr(pixels * 3 + PIXEL_SLACK, 0);  // rows a damaged picture lacks stay black
    decode_jpeg_bgr(archive_path, entry.offset, bgr.data(), bgr.size());
    auto* converted = static_cast<uint16_t*>(std::malloc(pixels * 2 + PIXEL_SLACK));
    if (converted == nullptr) fatal_naming("Not enough memory for picture ", name);
    pack_bgr_row(bgr.data(), converted, pixels);

    ArticleImage& record = article_images[article_image_count];
    record = ArticleImage{converted, static_cast<int32_t>(width), static_cast<int32_t>(height), 0, 0};
    ++article_image_count;
    if (article_image_count > MAX_IMAGES) fatal_error("To many images in article (max 20)\n");
    layout_picture.clear();
}

size_t convert_markup(const uint8_t* source, size_t size) {
    size_t r = 0, w = 0;
    while (r < size) {
        const uint8_t b = source[r];
        if (b == '\r') {
            // CR LF is one space; a CR on its own is a space too.
            converted_text[w++] = ' ';
            r += (r + 1 < size && source[r + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (b == CODE_PICTURE) {
            // A raw picture code has no picture behind it: it is dropped, so
            // that it cannot take the picture of a later tag.
            ++r;
            continue;
        }
        if (b == '<') {
            if (tag_at(source, size, r, "<i=")) {
                converted_text[w++] = CODE_PICTURE;
                r += 3;
                read_image_tag(source, size, r);
                continue;
            }
            bool matched = false;
            for (const Tag& tag : TAGS) {
                if (tag_at(source, size, r, tag.text)) {
                    converted_text[w++] = tag.code;
                    r += std::strlen(tag.text);
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
            // A "<" that begins no tag stays a "<".
        }
        converted_text[w++] = b;
        ++r;
    }
    return w;
}

ArticleLines layout_lines(size_t n) { return LineLayout(converted_text, n).run(); }

int32_t layout_article(const char* file_name, int32_t page_pitch, uint16_t* page) {
    start_article_images();
    std::vector<uint8_t> source;
    const size_t size = read_article(file_name, source);
    std::vector<uint8_t> converted(size + TEXT_SLACK, 0);
    ConvertedTextScope scope(converted.data());
    const size_t n = convert_markup(source.data(), size);
    ArticleLines laid = layout_lines(n);
    for (const auto& line : laid.lines) draw_text_line(*line, page_pitch, page);
    return laid.last_page;
}
