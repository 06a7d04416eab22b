// What issue six says and shows, as the built issue (build/quorlix6) holds
// it: every article laid out as the reader lays it out draws no text in pure
// blue, which over the halved backdrop cannot be read; no retired crew handle
// appears in an article, in the tables built into the viewer or in a song as
// a player shows it; the songs name the crew's tracker, not one of the
// programs that generate the issue; the contents and the song selector name
// the writers and the titles the articles and songs carry; and no inline
// picture is used so often that it reads as filler.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/png_writer.h"
#include "tests/support/files.h"
#include "tools/qrx/viewer_session.h"
#include "viewer/graphics/archive.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/reader/text_render.h"
#include "viewer/shell/issue_content.h"

using namespace qrxtest;

namespace {

const std::string issue_dir = QRX_ISSUE_DIR;
const std::string archive = issue_dir + "/quorlix6.qrx";

std::vector<std::string> article_files() {
    std::vector<std::string> files;
    for (const ContentsRow& row : contents_table)
        if (row.kind == CONTENTS_ARTICLE) files.push_back(row.file);
    return files;
}

struct ArticleText {
    std::string file;
    std::string text;  // as the archive holds it: Latin-1, CR LF
};

// Every article of the contents, read from the archive; fails the test when
// one is missing.
std::vector<ArticleText> article_texts() {
    std::vector<ArticleText> articles;
    std::string error;
    ArchiveDirectory directory;
    EXPECT_TRUE(read_archive_directory(archive.c_str(), directory, error)) << archive << ": " << error;
    const Bytes all = read_bytes(archive);
    for (const std::string& file : article_files()) {
        const int index = find_archive_entry(directory, file.c_str());
        EXPECT_GE(index, 0) << file << " is not in the archive";
        if (index < 0) continue;
        const ArchiveEntry& e = directory.entries[index];
        articles.push_back({file, std::string(all.begin() + e.offset, all.begin() + e.offset + e.size)});
    }
    return articles;
}

// Text in blue alone draws such pixels, and so does bold yellow: its bold
// copy, one column on, adds all three channels, and the next glyph's red and
// green take back only red and green, leaving slivers of blue.
TEST(IssueColours, NoArticleDrawsTextInPureBlue) {
    for (const PixelLayout layout : {PixelLayout::rgb565, PixelLayout::rgb555}) {
        const char* layout_name = layout == PixelLayout::rgb565 ? "565" : "555";
        ViewerSession session(layout);
        std::string message;
        ASSERT_TRUE(session.open(archive, message)) << archive << ": " << message;
        for (const std::string& article : article_files()) {
            int32_t last_page = 0;
            ASSERT_TRUE(session.lay_out(article, last_page, message)) << article << ": " << message;
            // The strip holds the text alone; the pictures are drawn over it
            // later, by the view.
            const std::vector<uint16_t>& strip = session.strip();
            int blue = 0, lit = 0, first_x = -1, first_y = -1;
            for (int32_t y = 0; y < VIEW_ROWS; ++y)
                for (int32_t x = 0; x < PAGE_WIDTH * (last_page + 1); ++x) {
                    const uint16_t pixel = strip[static_cast<size_t>(y) * PAGE_STRIP_WIDTH + x];
                    if (pixel == 0) continue;
                    ++lit;
                    uint8_t rgb[3];
                    widen_pixel(pixel, layout, rgb);
                    if (rgb[0] != 0 || rgb[1] != 0) continue;
                    if (blue++ == 0) first_x = x, first_y = y;
                }
            EXPECT_GT(lit, 1000) << article << " draws no text";
            EXPECT_EQ(blue, 0) << article << " (" << layout_name << "): " << blue
                               << " pixels of pure blue text, the first on page " << first_x / PAGE_WIDTH + 1
                               << " at x " << first_x % PAGE_WIDTH << ", y " << first_y;
        }
    }
}

// The inline pictures are few; each one shown in more than three places
// reads as filler.
TEST(IssuePictures, NoInlinePictureServesMoreThanThreePlaces) {
    std::map<std::string, std::vector<std::string>> places;
    for (const auto& [file, text] : article_texts()) {
        for (size_t at = text.find("<i="); at != std::string::npos; at = text.find("<i=", at + 3)) {
            const size_t close = text.find('>', at);
            ASSERT_NE(close, std::string::npos) << file;
            places[text.substr(at + 3, close - at - 3)].push_back(file);
        }
    }
    EXPECT_GE(places.size(), 5u) << "every inline picture has a place";
    for (const auto& [picture, articles] : places) {
        std::string list;
        for (const std::string& a : articles) list += " " + a;
        EXPECT_LE(articles.size(), 3u) << picture << " is shown in" << list;
    }
}

// Handles the crew no longer goes by: other sceners are known by them.
const char* const RETIRED_HANDLES[] = {"krill", "spindle"};

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Whether `word` stands as a word of `text`, case aside.
bool has_word(const std::string& text, const std::string& word) {
    const std::string lower = lowered(text), wanted = lowered(word);
    // Letters and digits, Latin-1 letters included, join a word.
    auto joins = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0;
    };
    for (size_t at = lower.find(wanted); at != std::string::npos; at = lower.find(wanted, at + 1)) {
        const size_t end = at + wanted.size();
        if ((at == 0 || !joins(lower[at - 1])) && (end == lower.size() || !joins(lower[end]))) return true;
    }
    return false;
}

// The retired handle standing as a word of `text` (case aside), or "".
std::string retired_handle_in(const std::string& text) {
    for (const std::string handle : RETIRED_HANDLES)
        if (has_word(text, handle)) return handle;
    return "";
}

TEST(IssueNames, TheMatcherFindsAHandleOnlyAsAWord) {
    const struct {
        const char* text;
        const char* found;
    } cases[] = {
        {"Stomper by Krill", "krill"},
        {"KRILL!", "krill"},
        {"Krill's tune", "krill"},
        {"<b>Spindle</b>", "spindle"},
        {":Spindle", "spindle"},
        {"krillfish", ""},
        {"Krakelur", ""},
        {"Spindles and wheels", ""},
        {"\xC5krill", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(retired_handle_in(c.text), c.found) << c.text;
}

TEST(IssueNames, NoArticleOrTableUsesARetiredHandle) {
    for (const auto& [file, text] : article_texts()) EXPECT_EQ(retired_handle_in(text), "") << file;

    for (const ContentsRow& row : contents_table)
        for (const char* text : {row.title, row.author, row.description}) {
            if (!text) continue;
            EXPECT_EQ(retired_handle_in(text), "") << "contents row \"" << row.title << "\": " << text;
        }
    for (const QuizRow& row : quiz_table)
        for (const char* text : {row.question, row.answer_a, row.answer_b})
            EXPECT_EQ(retired_handle_in(text), "") << "quiz: " << text;
    for (const SongEntry& song : song_table)
        for (const char* text : {song.title, song.composer})
            EXPECT_EQ(retired_handle_in(text), "") << "song table: " << text;
}

std::string text_of_player(const char* text) {
    std::string out = text ? text : "";
    openmpt_free_string(text);
    return out;
}

std::unique_ptr<openmpt_module, void (*)(openmpt_module*)> open_module(const Bytes& bytes) {
    return {openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr),
            openmpt_module_destroy};
}

// The contents name each article's writers as the article itself does
// (a lower-case author, like "the readers", is a description, not a
// handle), and the song selector shows each song's own title.
TEST(IssueTables, TheContentsAndSongTablesNameWhatTheArticlesAndSongsHold) {
    const std::vector<ArticleText> articles = article_texts();
    for (const ContentsRow& row : contents_table) {
        if (row.kind != CONTENTS_ARTICLE) continue;
        std::string text;
        for (const ArticleText& a : articles)
            if (a.file == row.file) text = a.text;
        std::string authors = row.author;
        ASSERT_EQ(authors.rfind(':', 0), 0u) << row.file << ": " << authors;
        authors.erase(0, 1);
        if (std::islower(static_cast<unsigned char>(authors[0]))) continue;
        for (size_t from = 0; from <= authors.size();) {
            const size_t and_at = authors.find(" & ", from);
            const std::string name = authors.substr(from, and_at - from);
            EXPECT_TRUE(has_word(text, name)) << row.file << " does not name " << name;
            from = and_at == std::string::npos ? authors.size() + 1 : and_at + 3;
        }
    }
    for (const SongEntry& song : song_table) {
        const auto module = open_module(read_bytes(issue_dir + "/" + song.module_file));
        ASSERT_NE(module.get(), nullptr) << song.module_file;
        EXPECT_EQ(text_of_player(openmpt_module_get_metadata(module.get(), "title")), song.title) << song.module_file;
    }
}

// What a player shows of each song: the title, the tracker it was saved
// with, every instrument's and sample's name.
TEST(IssueNames, TheSongsUseNoRetiredHandleAndNameNoProgramOfOurs) {
    for (const SongEntry& song : song_table) {
        const Bytes bytes = read_bytes(issue_dir + "/" + song.module_file);
        ASSERT_FALSE(bytes.empty()) << song.module_file << " is missing";
        const auto module = open_module(bytes);
        openmpt_module* mod = module.get();
        ASSERT_NE(mod, nullptr) << song.module_file;
        std::vector<std::string> names = {text_of_player(openmpt_module_get_metadata(mod, "title"))};
        for (int32_t i = 0; i < openmpt_module_get_num_instruments(mod); ++i)
            names.push_back(text_of_player(openmpt_module_get_instrument_name(mod, i)));
        for (int32_t i = 0; i < openmpt_module_get_num_samples(mod); ++i)
            names.push_back(text_of_player(openmpt_module_get_sample_name(mod, i)));
        for (const std::string& name : names)
            EXPECT_EQ(retired_handle_in(name), "") << song.module_file << ": " << name;

        // The header's own 20 bytes, as written, and as the player reads them.
        ASSERT_GT(bytes.size(), 58u);
        const char* header = reinterpret_cast<const char*>(bytes.data());
        const std::string field(header + 38, strnlen(header + 38, 20));
        EXPECT_EQ(text_of_player(openmpt_module_get_metadata(mod, "tracker")), field) << song.module_file;
        const std::string lower = lowered(field);
        EXPECT_FALSE(lower.empty()) << song.module_file << " names no tracker";
        for (const char* ours : {"musicgen", "artgen", "icongen", "qrx", "quorlix"})
            EXPECT_EQ(lower.find(ours), std::string::npos) << song.module_file << " says it was made with " << field;
    }
}

}  // namespace
