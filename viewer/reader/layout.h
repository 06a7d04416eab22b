// Articles: the tag language converted to one-byte codes, wrapped, justified
// and paged into lines, with inline pictures, drawn into the page strip.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum StyleBits : uint8_t {
    STYLE_BOLD = 1,
    STYLE_RED = 2,
    STYLE_GREEN = 4,
    STYLE_BLUE = 8,
    STYLE_WHITE = 16,
};

constexpr int LINE_CAPACITY = 8192;
constexpr int MAX_LINES = 4000;
constexpr int MAX_IMAGES = 20;
constexpr int MAX_PAGES = 10;

// Page p of an article occupies the strip columns 320 p to 320 p + 319; its
// text runs from column 320 p + 10 to 320 p + 300, its lines from row 10.
constexpr int32_t PAGE_WIDTH = 320;
constexpr int32_t PAGE_LEFT_MARGIN = 10;
constexpr int32_t PAGE_RIGHT_MARGIN = 300;
constexpr int32_t PAGE_TOP = 10;
// A line whose row would lie below this goes to the next page.
constexpr int32_t PAGE_LAST_ROW = 320;
// The source and the converted text carry this many zero bytes beyond the
// entry, so that every look-ahead past the text reads 0.
constexpr size_t TEXT_SLACK = 65536;

// The one-byte codes of converted_text; every other value is a character.
enum ArticleCode : uint8_t {
    CODE_RED = 1,
    CODE_RED_OFF = 2,
    CODE_GREEN = 3,
    CODE_GREEN_OFF = 4,
    CODE_BLUE = 5,
    CODE_BLUE_OFF = 6,
    CODE_WHITE = 7,
    CODE_WHITE_OFF = 8,
    CODE_LEFT = 9,
    CODE_RIGHT = 10,
    CODE_BREAK = 13,
    CODE_TAB = 14,
    CODE_PAGE = 15,
    CODE_BOLD = 16,
    CODE_BOLD_OFF = 17,
    CODE_H1 = 18,
    CODE_H2 = 19,
    CODE_EOL = 20,
    CODE_CENTRE = 21,
    CODE_CENTRE_OFF = 22,
    CODE_PICTURE = 23,
};

struct ArticleLine {
    int32_t y;
    int32_t x;
    int32_t length;
    int32_t font;
    float spacing;
    uint8_t chars[LINE_CAPACITY];
    uint8_t styles[LINE_CAPACITY];
    int32_t page_break;
};

struct ArticleImage {
    uint16_t* pixels;  // width x height in the current pixel_format; owned
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
};

extern ArticleImage* article_images;
extern int32_t article_image_count;

// The name of the picture the layout is reading or placing, so that a report
// of a condition it ended on there can say which picture it was about;
// empty while it handles no picture.
extern std::string layout_picture;

// The converted text of the article being laid out.
extern uint8_t* converted_text;

// Lays out and draws the article entry `file_name` into the page strip
// (page_pitch bytes a row); returns the number of the last page.
int32_t layout_article(const char* file_name, int32_t page_pitch, uint16_t* page);
// Fills converted_text (room for `size` bytes) from `size` source bytes;
// returns N. Picture tags load their pictures through read_image_tag.
size_t convert_markup(const uint8_t* source, size_t size);
// Reads the picture name starting at `position`, appends its record, and
// leaves `position` on the byte after the closing ">".
void read_image_tag(const uint8_t* source, size_t size, size_t& position);
// Starts an empty picture table (releasing any earlier one).
void start_article_images();
// Frees every record's pixels and the table.
void release_article_images();

// The laid-out lines of one article, each allocated as its line began, and
// the number of the page that holds the last one.
struct ArticleLines {
    std::vector<std::unique_ptr<ArticleLine>> lines;
    int32_t last_page = 0;
};

// Wraps, justifies and pages converted_text[0, n) against font_table, and
// places the pictures of article_images on the way. Fatal conditions end
// the viewer.
ArticleLines layout_lines(size_t n);
