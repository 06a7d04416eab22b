// Articles: the tag language converted to one-byte codes, wrapped, justified
// and paged into lines, with inline pictures, drawn into the page strip.
#pragma once
#include <cstddef>
#include <cstdint>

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

// The converted text of the article being laid out.
extern uint8_t* converted_text;

// Lays out and draws the article entry `file_name` into the page strip
// (page_pitch bytes a row); returns the number of the last page.
int32_t layout_article(const char* file_name, int32_t page_pitch, uint16_t* page);
// Fills converted_text from `size` source bytes; returns N.
size_t convert_markup(const uint8_t* source, size_t size);
// Reads the picture name starting at `position`, appends its record, and
// leaves `position` on the byte after the closing ">".
void read_image_tag(const uint8_t* source, size_t size, size_t& position);
// Frees every record's pixels and the table.
void release_article_images();
