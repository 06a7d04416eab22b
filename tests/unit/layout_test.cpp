// Articles from mark-up to placed lines: the codes of the tag language, the
// wrapping, justification, alignment and paging of lines, inline pictures,
// and the limits that end the viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/archive_builder.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/scratch_folder.h"
#include "tests/unit/reader_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/pixels.h"
#include "viewer/reader/layout.h"

using namespace qrxtest;
using namespace reader_test;

namespace {

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Glyph widths of the small font: a 8, b 7, c 7, i 2, space 6.
constexpr int A = 8, B = 7, SPACE = 6;

// Both texts are std::string because converted text may contain a zero byte. The row with \000
// passes the length 9 explicitly, since a plain literal would end at that byte.
struct ConversionCase {
    const char* name;
    std::string source;
    std::string converted;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {
protected:
    void SetUp() override { reset_everything(); }
};

// The EveryTag row is the key to the codes in the tests below: 0x0D is the hard break, \025 turns
// centring on, and the codes run from 0x01 to 0x0A and from 0x0D to 0x16. 0x17, or \027, stands
// for a picture and is written for picture tags.
TEST_P(Conversion, GivesTheBytes) { EXPECT_EQ(convert(GetParam().source), GetParam().converted); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Markup, Conversion,
    ::testing::Values(
        ConversionCase{"BoldInTheMiddle", "A<b>B</b>C", "A\020B\021C"},
        ConversionCase{"EveryTag",
                       "<red></red><green></green><blue></blue><white></white><left><right><br><tab><p>"
                       "<b></b><h1><h2><eol><c></c>",
                       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0D\x0E\x0F\x10\x11\x12\x13\x14\x15\x16"},
        ConversionCase{"CrLfIsOneSpace", "ab\r\ncd", "ab cd"},
        ConversionCase{"LoneCrIsASpace", "ab\rcd\r", "ab cd "},
        ConversionCase{"CapitalsAreNoTag", "<B>x</B>", "<B>x</B>"},
        ConversionCase{"BlankInsideIsNoTag", "< b>x<br >", "< b>x<br >"},
        ConversionCase{"UnknownTagKeepsItsLessThan", "a<u>b", "a<u>b"},
        ConversionCase{"TagCutOffByTheEnd", "ab<gree", "ab<gree"},
        ConversionCase{"LessThanAtTheEnd", "ab<", "ab<"},
        ConversionCase{"SourceControlBytesAreCodes", std::string("a\tb\nc\020d\000e", 9),
                       std::string("a\tb\nc\020d\000e", 9)},
        ConversionCase{"RawPictureCodeIsDropped", "a\027b", "ab"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });
// clang-format on

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that the format, fonts and empty picture list set up after it
        // are what the test sees.
        reset_everything();
        pixel_format = PIXEL_FORMAT_565;
        install_block_fonts();
        start_article_images();
    }
    void TearDown() override { release_article_images(); }

    // Converts the mark-up and lays it out.
    ArticleLines lay(const std::string& source) {
        // layout_lines receives just a size, so the text object has to stay alive until it
        // returns.
        ConvertedText text(convert(source));
        return layout_lines(text.size());
    }
    // Lays out text that is already converted (pictures are added by hand).
    ArticleLines lay_converted(const std::string& text) {
        // convert drops a raw 0x17 from its source, so picture codes written by hand have to
        // bypass it.
        ConvertedText buffer(text);
        return layout_lines(buffer.size());
    }
    // Appends a blank picture in the order in which the text's picture codes will claim them. The
    // position starts at 0, 0 and is filled in by the layout. The pixel block goes to the picture
    // list, which TearDown releases.
    void add_picture(int32_t width, int32_t height) {
        auto* pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(width) * height, 2));
        article_images[article_image_count++] = ArticleImage{pixels, width, height, 0, 0};
    }
};

TEST_F(Layout, EmptyEntryIsOneEmptyLineOnPageZero) {
    ArticleLines laid = lay("");
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.lines[0]->y, 10);
    EXPECT_EQ(laid.lines[0]->length, 0);
    EXPECT_EQ(laid.last_page, 0);
}

TEST_F(Layout, HardBreakSwallowsTheLineEndAfterIt) {
    // Conversion turns CR LF into one space, so the third line has two spaces before its text.
    // Both are swallowed, and x = 10 shows that they leave no indent either.
    ArticleLines laid = lay("ab<br>\r\ncd<br> \r\nef");
    ASSERT_EQ(laid.lines.size(), 3u);
    EXPECT_EQ(drawn(*laid.lines[0]), "ab");
    EXPECT_EQ(drawn(*laid.lines[1]), "cd");
    EXPECT_EQ(drawn(*laid.lines[2]), "ef");
    EXPECT_EQ(laid.lines[1]->x, 10);
    EXPECT_EQ(laid.lines[2]->x, 10);
    EXPECT_EQ(laid.lines[1]->y, 25);
}

TEST_F(Layout, EolStretchesTheLineToTheRoomAndBreakLeavesItRagged) {
    ArticleLines laid = lay("aaa bbb<eol> aaa bbb<br>ccc");
    ASSERT_EQ(laid.lines.size(), 3u);
    const ArticleLine& justified = *laid.lines[0];
    EXPECT_EQ(drawn(justified), "aaa bbb");
    // The text is 24 + 6 + 21 = 51 pixels wide. The 239 left of the 290 are shared by all 7
    // characters, the space included, at about 34.14 each.
    const int width = 3 * A + SPACE + 3 * B;
    EXPECT_NEAR(justified.spacing * justified.length + width, 290.0, 1e-3);
    EXPECT_EQ(justified.x, 10);
    EXPECT_EQ(drawn(*laid.lines[1]), "aaa bbb");  // the space after <eol> is swallowed
    EXPECT_EQ(laid.lines[1]->spacing, 0.0f);
    EXPECT_EQ(drawn(*laid.lines[2]), "ccc");
}

TEST_F(Layout, TextEndingWithEolGetsOneMoreEmptyLine) {
    // The code closes the first line and opens another, which stays empty. A hard break at the
    // very end opens none, as the page limit test below depends on.
    ArticleLines laid = lay("ab<eol>");
    ASSERT_EQ(laid.lines.size(), 2u);
    EXPECT_EQ(laid.lines[1]->length, 0);
    EXPECT_EQ(laid.lines[1]->y, 25);
}

struct PlacementCase {
    const char* name;
    std::string source;
    int32_t x;
};

// Layout is already a gtest fixture, so the parameter comes in through WithParamInterface and not
// TestWithParam.
class Placement : public Layout, public ::testing::WithParamInterface<PlacementCase> {};

// "ab" is 15 pixels wide: centred it starts at 10 + (290 - 15) / 2.
TEST_P(Placement, TheModeAtTheLinesEndDecides) {
    ArticleLines laid = lay(GetParam().source);
    ASSERT_GE(laid.lines.size(), 1u);
    EXPECT_EQ(drawn(*laid.lines[0]), "ab");
    // Centring gives 147.5, stored as 147. On the right the line ends at the margin: 10 + 290 - 15
    // = 285. The mode is read where the line ends, so a code after the text still moves the whole
    // line.
    EXPECT_EQ(laid.lines[0]->x, GetParam().x);
    EXPECT_EQ(laid.lines[0]->spacing, 0.0f);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, Placement,
    ::testing::Values(PlacementCase{"CentringOffBeforeTheBreak", "<c>ab</c><br>x", 10},
                      PlacementCase{"CentringOffAfterTheBreak", "<c>ab<br></c>x", 147},
                      PlacementCase{"CentringOnJustBeforeTheBreak", "ab<c><br></c>x", 147},
                      PlacementCase{"CentredLastLineEndingInALineEnd", "<c>ab\r\n", 147},
                      PlacementCase{"Right", "<right>ab<br>x", 285},
                      PlacementCase{"RightButLeftAtTheEnd", "<right>ab<left><br>x", 10},
                      PlacementCase{"LeftButRightAtTheEnd", "ab<right><br>x", 285}),
    [](const auto& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST_F(Layout, LineFilledExactlyIsCutAtItsLastBreak) {
    // 35 a, a space and "ii" fill 280 + 6 + 4 = 290 pixels exactly.
    ArticleLines laid = lay(repeat("a", 35) + " ii bb");
    // Reaching 290 already counts as full, so "ii" moves down although it would just fit. The
    // space at the cut is dropped, and the 10 spare pixels are spread over 35 characters.
    ASSERT_EQ(laid.lines.size(), 2u);
    EXPECT_EQ(drawn(*laid.lines[0]), repeat("a", 35));
    EXPECT_NEAR(laid.lines[0]->spacing * 35 + 35 * A, 290.0, 1e-3);
    EXPECT_EQ(drawn(*laid.lines[1]), "ii bb");
}

TEST_F(Layout, WordWiderThanTheRoomIsSplit) {
    ArticleLines laid = lay(repeat("a", 40));
    // There is no break to go back to, so the word is split after the last character that fits.
    // Such a line is not stretched, though 2 pixels are left over.
    ASSERT_EQ(laid.lines.size(), 2u);
    EXPECT_EQ(laid.lines[0]->length, 36);  // 36 x 8 = 288; a 37th would need 296
    EXPECT_EQ(laid.lines[0]->spacing, 0.0f);
    EXPECT_EQ(laid.lines[1]->length, 4);
}

TEST_F(Layout, LastLineIsNeverJustified) {
    for (const std::string source : {"aaa bbb", "aaa bbb\r\n"}) {
        // 34 a and a space take 278 pixels. The 12 left can't hold "aaa", so there is a justified
        // line followed by a last one to compare it with. A line end after the text must not turn
        // that last line into a justified one.
        ArticleLines laid = lay(repeat("a", 34) + " " + source);
        ASSERT_EQ(laid.lines.size(), 2u) << source;
        EXPECT_GT(laid.lines[0]->spacing, 0.0f) << source;
        EXPECT_EQ(drawn(*laid.lines[1]), "aaa bbb") << source;
        EXPECT_EQ(laid.lines[1]->spacing, 0.0f) << source;
    }
}

TEST_F(Layout, TabIsFourPlainSpacesAndOneInTheCurrentStyle) {
    ArticleLines laid = lay("<tab>ab");
    ASSERT_EQ(laid.lines.size(), 1u);
    const ArticleLine& line = *laid.lines[0];
    EXPECT_EQ(drawn(line), "     ab");
    const std::vector<uint8_t> styles(line.styles, line.styles + line.length);
    // The first four spaces carry style 0; the fifth has the style in force, which is white when
    // an article starts.
    EXPECT_EQ(styles, (std::vector<uint8_t>{0, 0, 0, 0, STYLE_WHITE, STYLE_WHITE, STYLE_WHITE}));
}

TEST_F(Layout, LineMayBeCutAfterATabSpace) {
    // 34 a are 272 pixels: three tab spaces fit, the fourth does not.
    ArticleLines laid = lay(repeat("a", 34) + "<tab>b");
    ASSERT_EQ(laid.lines.size(), 2u);
    // Of the tab's five spaces three stay at the end of this line. The other two disappear at the
    // cut, so "b" starts without an indent.
    EXPECT_EQ(drawn(*laid.lines[0]), repeat("a", 34) + "   ");
    EXPECT_EQ(drawn(*laid.lines[1]), "b");
}

struct StyleCase {
    const char* name;
    std::string source;
    std::vector<uint8_t> styles;
};

class Styles : public Layout, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(Styles, EachCharacterCarriesTheStateItWasStoredIn) {
    ArticleLines laid = lay(GetParam().source);
    // The last line is checked so that one case can look past a break; the other cases have a
    // single line.
    const ArticleLine& line = *laid.lines.back();
    // Styles are bits that add up: bold 1, red 2, green 4, blue 8, white 16, so red with green is
    // 6 and blue with bold is 9. A colour replaces the initial white, and switching it off leaves
    // 0 and does not bring white back.
    EXPECT_EQ(std::vector<uint8_t>(line.styles, line.styles + line.length), GetParam().styles);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Characters, Styles,
    ::testing::Values(StyleCase{"RedOffLeavesNoColour", "<red>a</red>b<white>c", {2, 0, 16}},
                      StyleCase{"RedAndGreenIsYellow", "<red><green>a</green>b", {6, 2}},
                      StyleCase{"Bold", "<b>a</b>b", {17, 16}},
                      StyleCase{"BlueBold", "<blue><b>a", {9}},
                      StyleCase{"WhiteOff", "</white>a", {0}},
                      StyleCase{"StyleCarriesOverLines", "<green>a<br>b", {4}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });
// clang-format on

TEST_F(Layout, HeadingCodeMidLineMakesTheWholeLineLargeAndTheNextSmall) {
    ArticleLines laid = lay("ab<h1>cd<br>ef<br><h2>gh<br>ij");
    ASSERT_EQ(laid.lines.size(), 4u);
    EXPECT_EQ(drawn(*laid.lines[0]), "abcd");
    EXPECT_EQ(laid.lines[0]->font, 2);
    EXPECT_EQ(laid.lines[1]->font, 0);
    EXPECT_EQ(laid.lines[1]->y, 10 + 45);
    EXPECT_EQ(laid.lines[2]->font, 1);
    // The height of each line follows its own font: 45 for font 2, 15 for font 0 and 20 for font
    // 1. The font falls back to 0 after each heading line, which puts the last line at 90.
    EXPECT_EQ(laid.lines[3]->y, 10 + 45 + 15 + 20);
}

TEST_F(Layout, PageBreakLineGoesOnTopOfTheNextPageAndIsDrawnOver) {
    ArticleLines laid = lay("ab<p>cd<br>ef");
    ASSERT_EQ(laid.lines.size(), 3u);
    EXPECT_EQ(laid.lines[0]->page_break, 1);
    // The line that contains the code moves as a whole, so even the "ab" before it lands on page
    // 1. Pages are 320 pixels apart: 10 + 320 = 330. The line after it takes the same y of 10.
    EXPECT_EQ(laid.lines[0]->x, 330);
    EXPECT_EQ(laid.lines[0]->y, 10);
    EXPECT_EQ(laid.lines[1]->x, 330);
    EXPECT_EQ(laid.lines[1]->y, 10);
    EXPECT_EQ(laid.lines[2]->y, 25);
    EXPECT_EQ(laid.last_page, 1);
}

TEST_F(Layout, PageBreakOnALineOfItsOwnStartsTheNextPage) {
    // The break ends "ab" on page 0, so the page code sits on an empty line. That line shares its
    // place with "cd" and nothing is drawn over.
    ArticleLines laid = lay("ab<br><p>cd");
    ASSERT_EQ(laid.lines.size(), 3u);
    EXPECT_EQ(laid.lines[0]->x, 10);
    EXPECT_EQ(laid.lines[2]->x, 330);
    EXPECT_EQ(laid.lines[2]->y, 10);
    EXPECT_EQ(laid.last_page, 1);
}

TEST_F(Layout, TenPagesOfLinesFitAndTheNextLineIsFatal) {
    // A page holds 21 small lines, from y 10 to 10 + 20 * 15 = 310, and ten pages hold 210. The
    // final break opens no further line, or this text would already be over the limit.
    ArticleLines laid = lay(repeat("a<br>", 210));
    EXPECT_EQ(laid.last_page, 9);
    EXPECT_EQ(laid.lines.back()->y, 310);
    EXPECT_EQ(fatal_message_of([&] { lay(repeat("a<br>", 211)); }), "To Many Pages\n");
}

// The line that holds the first text after a picture tag, and its picture.
struct PictureCase {
    const char* name;
    int32_t width;
    int32_t text_x;
    int32_t text_y;
};

class PictureBeside : public Layout, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureBeside, TextRunsBesideOrBelow) {
    add_picture(GetParam().width, 30);
    // Text beside a picture starts 5 pixels after it: 10 + 100 + 5 = 115. With 284 the single
    // pixel of room can't hold the 8 pixels of "a", so the lines at 10, 25 and 40 go by and it
    // lands at 55. That is why the last line is the one to check.
    ArticleLines laid = lay_converted("\027a");
    EXPECT_EQ(article_images[0].x, 10);
    EXPECT_EQ(article_images[0].y, 10);
    const ArticleLine& text = *laid.lines.back();
    EXPECT_EQ(drawn(text), "a");
    EXPECT_EQ(text.x, GetParam().text_x);
    EXPECT_EQ(text.y, GetParam().text_y);
}

// 284 leaves 1 pixel of room: the picture stays open and lines pass it until
// one starts below its bottom (40). 285 leaves none: the text goes below it.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureBeside,
                         ::testing::Values(PictureCase{"Narrow", 100, 115, 10}, PictureCase{"Width284", 284, 10, 55},
                                           PictureCase{"Width285", 285, 10, 40}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(Layout, PictureBelowTheShownRowsStaysThereAndItsLineMovesOn) {
    add_picture(100, 20);
    // 21 lines fill page 0 up to y 310, so the picture code is met on a line that starts at 325.
    // The picture keeps that y, while its line goes to page 1 and starts at the plain margin of
    // 330, with no picture beside it.
    ArticleLines laid = lay_converted(repeat("a\x0D", 21) + "\027b");
    EXPECT_EQ(article_images[0].y, 325);
    EXPECT_EQ(article_images[0].x, 10);
    EXPECT_EQ(laid.lines.back()->x, 330);
    EXPECT_EQ(laid.lines.back()->y, 10);
    EXPECT_EQ(laid.last_page, 1);
}

TEST_F(Layout, LineBesideAPictureMovedToTheNextPageIsPlacedInThePlainMargins) {
    // Beside a 100-wide picture the room is 185. The 22nd line starts at
    // y 325 and goes to page 1, whose margins are the plain 330 to 620: a
    // centred line is centred in those 290 pixels, while a justified one
    // keeps the spacing of the room its scan had.
    add_picture(100, 400);
    // The picture runs from y 10 to 410 and is still open at 325. "\x17" stands in a literal of
    // its own because a hex escape would take a following "a" as another digit; the octal \025
    // ends after three digits.
    ArticleLines centred = lay_converted("\x17" + repeat("a\x0D", 21) + "\025ab\015x");
    ASSERT_EQ(centred.lines.size(), 23u);
    EXPECT_EQ(drawn(*centred.lines[21]), "ab");
    EXPECT_EQ(centred.lines[21]->y, 10);
    EXPECT_EQ(centred.lines[21]->x, 330 + (290 - 15) / 2);

    // The old picture is released and the list started again, so the next one is number 0 for the
    // first picture code.
    release_article_images();
    start_article_images();
    add_picture(100, 400);
    // 23 "a" are 184 pixels; a space and one more "a" do not fit in 185.
    ArticleLines justified = lay_converted("\x17" + repeat("a\x0D", 21) + repeat("a", 23) + " a");
    ASSERT_EQ(justified.lines.size(), 23u);
    EXPECT_EQ(justified.lines[21]->length, 23);
    EXPECT_EQ(justified.lines[21]->x, 330);
    // One spare pixel, 185 - 184, is shared by 23 characters, although the line now has 290 pixels
    // of room.
    EXPECT_EQ(justified.lines[21]->spacing, static_cast<float>((185.0 - 23 * A) / 23));
}

TEST_F(Layout, SecondPictureWhileTextRunsBesideTheFirstIsFatal) {
    // The second tag's line starts at y 25: a first picture 15 high ends at
    // 25 and is still open, one 14 high ended above it.
    add_picture(100, 15);
    add_picture(100, 15);
    EXPECT_EQ(fatal_message_of([&] { lay_converted("\027a\x0D\027b"); }), "Images to close (overwriting)\n");
}

TEST_F(Layout, SecondPictureBelowTheFirstIsAccepted) {
    add_picture(100, 14);
    add_picture(100, 14);
    ArticleLines laid = lay_converted("\027a\x0D\027b");
    EXPECT_EQ(article_images[1].x, 10);
    EXPECT_EQ(article_images[1].y, 25);
    // The first picture ends at 24, above this line at 25, so the second can open at the left
    // margin with its text at 10 + 100 + 5.
    EXPECT_EQ(laid.lines.back()->x, 115);
}

TEST_F(Layout, PictureCodeScannedAgainIsStillItsOwnPicture) {
    // Line 1 is cut before the first picture code (the word after it does
    // not fit beside the picture), so line 2 scans that code again. The
    // picture, 10 high, has ended by then: it is placed anew on line 2, and
    // the second code still stands for the second picture.
    add_picture(100, 10);
    add_picture(50, 10);
    ArticleLines laid = lay_converted("ab \x17" + repeat("c", 30) + "\x0D\027d");
    ASSERT_EQ(laid.lines.size(), 4u);
    EXPECT_EQ(drawn(*laid.lines[0]), "ab");
    EXPECT_EQ(article_images[0].x, 10);
    EXPECT_EQ(article_images[0].y, 25);
    EXPECT_EQ(laid.lines[1]->x, 115);
    EXPECT_EQ(article_images[1].x, 10);
    EXPECT_EQ(article_images[1].y, 55);
    EXPECT_EQ(drawn(*laid.lines[3]), "d");
    EXPECT_EQ(laid.lines[3]->x, 65);
}

TEST_F(Layout, PictureCodeWithoutAPictureTakesNoRoom) {
    // No picture has been added, so the code has nothing to stand for: it is skipped without
    // ending the line or narrowing it.
    ArticleLines laid = lay_converted("a\027b");
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(drawn(*laid.lines[0]), "ab");
}

// Pictures read through their tags, from an archive in a scratch folder.
class PictureTags : public Layout {
protected:
    void SetUp() override {
        Layout::SetUp();
        // The folder becomes the working directory, which is where the relative archive name in
        // install is resolved. TearDown undoes the two steps in reverse order.
        dir_ = std::make_unique<ScratchFolder>(Cwd::enter);
    }
    void TearDown() override {
        Layout::TearDown();
        dir_.reset();
    }
    void install(const Entries& entries) {
        write_bytes("quorlix6.qrx", make_archive(entries));
        load_archive_directory("quorlix6.qrx");
    }
    std::unique_ptr<ScratchFolder> dir_;
};

TEST_F(PictureTags, NameOfTwelveCharactersIsTheLongest) {
    install({{"abcdefgh.jpg", make_jpeg(10, 10)}});
    // The whole tag shrinks to one code byte and the space after it stays. The name has 12
    // characters with its extension; the next one has 13 and ends the viewer.
    EXPECT_EQ(convert("x<i=abcdefgh.jpg> y"), "x\x17 y");
    EXPECT_EQ(article_image_count, 1);
    EXPECT_EQ(fatal_message_of([] { convert("<i=abcdefghi.jpg>"); }), "Error in image tag (filename to long?)\n");
}

TEST_F(PictureTags, UnclosedTagAtTheEndIsTooLong) {
    install({});
    // The name is short, but the text ends before a closing bracket is found, and that is reported
    // with the same message.
    EXPECT_EQ(fatal_message_of([] { convert("<i=a.jpg"); }), "Error in image tag (filename to long?)\n");
}

TEST_F(PictureTags, PictureOfThreeHundredPixelsIsTheWidest) {
    install({{"w300.jpg", make_jpeg(300, 8)}, {"w301.jpg", make_jpeg(301, 8)}});
    convert("<i=w300.jpg>");
    EXPECT_EQ(article_images[0].width, 300);
    EXPECT_EQ(article_images[0].height, 8);
    EXPECT_EQ(fatal_message_of([] { convert("<i=w301.jpg>"); }), "Image to wide\n");
}

TEST_F(PictureTags, TwentyPicturesAreTheMost) {
    install({{"p.jpg", make_jpeg(4, 4)}});
    convert(repeat("<i=p.jpg>", 20));
    EXPECT_EQ(article_image_count, 20);
    // Starting the list again lets the next text count from zero, so its 21st tag is the one over
    // the limit and not its first.
    start_article_images();
    EXPECT_EQ(fatal_message_of([] { convert(repeat("<i=p.jpg>", 21)); }), "To many images in article (max 20)\n");
}

TEST_F(PictureTags, MissingOrUnreadablePictureIsNamed) {
    install({{"bad.jpg", bytes_of("this is no picture")}});
    // The two failures have different messages: a name that is not in the directory, and an entry
    // that is there but can't be decoded.
    EXPECT_EQ(fatal_message_of([] { convert("<i=none.jpg>"); }), "Missing in archive: none.jpg");
    EXPECT_EQ(fatal_message_of([] { convert("<i=bad.jpg>"); }), "Can't read picture bad.jpg");
}

TEST_F(PictureTags, PixelsAreConvertedForTheLayoutInForce) {
    install({{"blue.jpg", make_jpeg(8, 8,
                                    [](int, int) {
                                        return Rgb{0, 0, 255};
                                    })},
             {"red.jpg", make_jpeg(8, 8, [](int, int) {
                  return Rgb{255, 0, 0};
              })}});
    convert("<i=blue.jpg><i=red.jpg>");
    // Pixel 27 is column 3 of row 3, well inside the 8 x 8 picture. Pure blue is 0x001F in both
    // layouts, so it is the red picture that tells 565 from 555.
    EXPECT_EQ(article_images[0].pixels[27], 0x001F);
    EXPECT_EQ(article_images[1].pixels[27], 0xF800);
    start_article_images();
    // Pixels are packed while the tag is converted, so a change of format needs the text to be
    // converted again.
    pixel_format = PIXEL_FORMAT_555;
    convert("<i=blue.jpg><i=red.jpg>");
    EXPECT_EQ(article_images[0].pixels[27], 0x001F);
    EXPECT_EQ(article_images[1].pixels[27], 0x7C00);
}

TEST_F(PictureTags, ArticleIsLaidOutAndDrawnIntoThePageStrip) {
    install({{"art.txt", bytes_of("<red>ab<br><i=pic.jpg>cd<br>\r\n<p>e")}, {"pic.jpg", make_jpeg(20, 10)}});
    std::vector<uint16_t> strip(static_cast<size_t>(9600) * 350, 0);
    // The pitch of 19200 bytes is 9600 pixels, the row length that the lambda below uses as well.
    // The result is the number of the last page, counted from 0.
    EXPECT_EQ(layout_article("art.txt", 19200, strip.data()), 1);
    // The converted text is needed just during the layout and is gone once the article has been
    // drawn.
    EXPECT_EQ(converted_text, nullptr);
    ASSERT_EQ(article_image_count, 1);
    EXPECT_EQ(article_images[0].x, 10);
    EXPECT_EQ(article_images[0].y, 25);
    auto at = [&](int x, int y) { return strip[static_cast<size_t>(y) * 9600 + x]; };
    // Text starts at (10, 10), so (12, 12) lies inside the first glyph. Red is not switched off in
    // the article, so it also colours the lines checked next, including the one on page 1.
    EXPECT_EQ(at(12, 12), 0xF800);               // "a" in red
    EXPECT_EQ(at(10 + 20 + 5 + 2, 27), 0xF800);  // "c" beside the picture
    EXPECT_EQ(at(330 + 2, 12), 0xF800);          // "e" on page 1
    // One pixel left of the margin nothing may be drawn.
    EXPECT_EQ(at(9, 12), 0);
}

TEST_F(PictureTags, MissingArticleIsNamed) {
    install({});
    // A strip of 16 pixels is enough, because the missing entry ends the viewer before anything is
    // drawn.
    std::vector<uint16_t> strip(16, 0);
    EXPECT_EQ(fatal_message_of([&] { layout_article("none.txt", 19200, strip.data()); }),
              "Missing in archive: none.txt");
}

}  // namespace
