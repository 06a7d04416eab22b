// The pictures and font sheet of issue six as the generator writes them:
// every file the viewer looks up, at the size its screen needs, decodable by
// the viewer's decoders; the font sheet's glyphs where the cutter expects
// them; the scroll-bar pictures visible under the half-transparent blit;
// and the same bytes on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "tests/support/files.h"
#include "tests/support/jpeg_builder.h"
#include "tests/support/scratch_folder.h"
#include "tools/artgen/artgen.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pcx.h"
#include "viewer/graphics/pixels.h"

using artgen::ArtFile;
using namespace qrxtest;

namespace {

int le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

namespace fs = std::filesystem;

// Reads an encoded PCX back with the viewer's decoder; fails the test unless
// the header agrees and the rows fill exactly w x h.
std::vector<uint8_t> pcx_indices(const std::vector<uint8_t>& bytes, int w, int h) {
    EXPECT_GT(bytes.size(), 128u + 769u);
    if (bytes.size() <= 128 + 769) return {};
    EXPECT_EQ(le16(bytes, 8) + 1, w);
    EXPECT_EQ(le16(bytes, 10) + 1, h);
    EXPECT_EQ(le16(bytes, 66), w);
    EXPECT_EQ(bytes[bytes.size() - 769], 0x0C);
    std::vector<uint8_t> indices(static_cast<size_t>(w) * h + 4096);
    const size_t n = decode_pcx_bytes(bytes.data(), bytes.size(), w, h, indices.data(), indices.size());
    EXPECT_EQ(n, static_cast<size_t>(w) * h);
    indices.resize(static_cast<size_t>(w) * h);
    return indices;
}
const uint8_t* palette_of(const std::vector<uint8_t>& bytes) { return bytes.data() + bytes.size() - 768; }

TEST(ArtgenJpeg, KeepsSizeAndColours) {
    artgen::RgbPicture p;
    p.width = 16;
    p.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            p.rgb.insert(p.rgb.end(), {uint8_t(left ? 255 : 0), uint8_t(0), uint8_t(left ? 0 : 255)});
        }
    const LibraryDecoding d = library_decode(artgen::encode_jpeg(p));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 16);
    EXPECT_EQ(d.height, 8);
    const uint8_t* red = &d.samples[(4 * 16 + 2) * 3];
    const uint8_t* blue = &d.samples[(4 * 16 + 13) * 3];
    EXPECT_GT(red[0], 235);
    EXPECT_LT(red[2], 20);
    EXPECT_GT(blue[2], 235);
    EXPECT_LT(blue[0], 20);
    p.rgb.pop_back();
    EXPECT_THROW(artgen::encode_jpeg(p), artgen::ArtError);
}

TEST(IssueArt, EveryJpegDecodesAtTheSizeItsScreenNeedsAndIsNotFlat) {
    struct Size {
        const char* name;
        int min_w, max_w, min_h, max_h;
    };
    const Size sizes[] = {
        {"topa.jpg", 640, 640, 100, 100},   {"bunn6.jpg", 640, 640, 50, 50},    {"sng1.jpg", 1, 640 - 22, 1, 50},
        {"sng2.jpg", 1, 640 - 77, 1, 50},   {"sng3.jpg", 1, 640 - 131, 1, 50},  {"bak5.jpg", 640, 640, 330, 380},
        {"music.jpg", 640, 640, 50, 50},    {"quit.jpg", 280, 280, 80, 80},     {"over.jpg", 640, 640, 60, 480},
        {"plasma.jpg", 140, 140, 105, 105}, {"tunnel.jpg", 290, 290, 120, 120}, {"tracker.jpg", 300, 300, 130, 130},
        {"party.jpg", 130, 130, 110, 110},  {"cube.jpg", 120, 120, 120, 120},
    };
    const std::vector<ArtFile> files = artgen::generate_issue_art();
    std::map<std::string, const std::vector<uint8_t>*> by_name;
    for (const ArtFile& f : files) by_name[f.name] = &f.bytes;
    for (const Size& s : sizes) {
        ASSERT_TRUE(by_name.count(s.name)) << s.name;
        const LibraryDecoding d = library_decode(*by_name[s.name]);
        ASSERT_TRUE(d.ok) << s.name;
        EXPECT_EQ(d.components, 3) << s.name;
        EXPECT_GE(d.width, s.min_w) << s.name;
        EXPECT_LE(d.width, s.max_w) << s.name;
        EXPECT_GE(d.height, s.min_h) << s.name;
        EXPECT_LE(d.height, s.max_h) << s.name;
        // A generator that lost its drawing would still have the right size.
        const auto [lo, hi] = std::minmax_element(d.samples.begin(), d.samples.end());
        EXPECT_GT(*hi - *lo, 100) << s.name;
    }
    // Nothing else is written: the JPEGs above and the four PCX files.
    EXPECT_EQ(files.size(), std::size(sizes) + 4);
    for (const char* pcx : {"font3.pcx", "knark.pcx", "scroll.pcx", "dot.pcx"}) EXPECT_TRUE(by_name.count(pcx)) << pcx;
}

TEST(IssueArt, IntroPictureUsesAFullPalette) {
    const std::vector<uint8_t> indices = pcx_indices(artgen::encode_pcx(artgen::make_intro_picture()), 320, 200);
    const std::set<uint8_t> used(indices.begin(), indices.end());
    EXPECT_GT(used.size(), 200u);
}

TEST(IssueArt, ScrollBarPicturesShowEveryPixel) {
    // The half-transparent blit skips pixels that pack to 0 in the display's
    // layout; both pictures are meant to be seen whole.
    struct Small {
        const char* name;
        artgen::IndexedPicture picture;
        int w, h;
    };
    const Small pictures[] = {{"scroll.pcx", artgen::make_scroll_bar(), 80, 5},
                              {"dot.pcx", artgen::make_scroll_dot(), 4, 3}};
    for (const Small& s : pictures) {
        const std::vector<uint8_t> bytes = artgen::encode_pcx(s.picture);
        const std::vector<uint8_t> indices = pcx_indices(bytes, s.w, s.h);
        const uint8_t* pal = palette_of(bytes);
        for (size_t k = 0; k < indices.size(); ++k) {
            const uint8_t* c = pal + 3 * indices[k];
            EXPECT_NE(pack_rgb565(c[0], c[1], c[2]), 0) << s.name << " pixel " << k;
            EXPECT_NE(pack_rgb555(c[0], c[1], c[2]), 0) << s.name << " pixel " << k;
        }
    }
}

class FontSheet : public testing::Test {
protected:
    void SetUp() override {
        file_ = artgen::encode_pcx(artgen::make_font_sheet());
        sheet_ = pcx_indices(file_, 320, 240);
    }
    uint8_t at(int x, int y) const { return sheet_[static_cast<size_t>(y) * 320 + x]; }
    const GlyphRect* rect(int font, int code) const {
        for (int i = 0; i < glyph_rect_count; ++i)
            if (glyph_rects[i].font == font && glyph_rects[i].code == code) return &glyph_rects[i];
        return nullptr;
    }
    // Rows of the glyph (relative to its rectangle's top) holding pixels of
    // at least `level`; -1 when there are none.
    void lit_rows(const GlyphRect& r, int level, int* first, int* last) const {
        *first = *last = -1;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x)
                if (at(x, y) >= level) {
                    if (*first < 0) *first = y - r.y1;
                    *last = y - r.y1;
                }
    }
    std::vector<uint8_t> file_;
    std::vector<uint8_t> sheet_;
};

TEST_F(FontSheet, PaletteIsAGreyRampOnBlack) {
    const uint8_t* pal = palette_of(file_);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(pal[3 * i], i);
        EXPECT_EQ(pal[3 * i + 1], i);
        EXPECT_EQ(pal[3 * i + 2], i);
    }
}

TEST_F(FontSheet, SpacesAreBlackEveryOtherGlyphIsLit) {
    ASSERT_EQ(sheet_.size(), 320u * 240u);
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& r = glyph_rects[i];
        int brightest = 0;
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) brightest = std::max<int>(brightest, at(x, y));
        if (r.code == ' ')
            EXPECT_EQ(brightest, 0) << "space of font " << int(r.font);
        else  // at least one pixel at half brightness or more: the glyph reads
            EXPECT_GE(brightest, 128) << "font " << int(r.font) << " code " << int(r.code);
    }
}

TEST_F(FontSheet, CodesWithoutAGlyphDrawAsASmallBlobInEveryFont) {
    // Cut as the viewer cuts: every slot from the 2 x 2 corner first, then
    // the glyphs of their own.
    const uint8_t* pal = palette_of(file_);
    std::vector<uint16_t> pixels(sheet_.size());
    for (size_t k = 0; k < sheet_.size(); ++k) {
        const uint8_t* c = pal + 3 * sheet_[k];
        pixels[k] = pack_rgb565(c[0], c[1], c[2]);
    }
    cut_fonts_from_sheet(pixels.data());
    auto lit = [](const Image& glyph) {
        int count = 0;
        for (int32_t k = 0; k < glyph.width() * glyph.height(); ++k) count += glyph.pixels()[k] != 0 ? 1 : 0;
        return count;
    };
    for (int font = 0; font < 3; ++font) {
        for (const char* c = ";=@[]$"; *c; ++c) {
            const Image& glyph = font_table[font]->glyphs[static_cast<uint8_t>(*c)];
            EXPECT_EQ(glyph.width(), 2) << "font " << font << " '" << *c << "'";
            EXPECT_EQ(glyph.height(), 2) << "font " << font << " '" << *c << "'";
            EXPECT_GT(lit(glyph), 0) << "font " << font << " '" << *c << "' draws as nothing";
        }
        // The medium font's asterisk is its own 20 x 20 star; elsewhere it
        // is a blob like the others.
        const Image& star = font_table[font]->glyphs[static_cast<uint8_t>('*')];
        EXPECT_EQ(star.width(), font == 1 ? 20 : 2) << "font " << font;
        EXPECT_GT(lit(star), font == 1 ? 40 : 0) << "font " << font;
    }
    // The corner's right column is the top of the small a's first: lit, it
    // would put a dot beside every a.
    const GlyphRect* a = rect(0, 'a');
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->x1, 1);
    ASSERT_EQ(a->y1, 0);
    for (int y = 0; y < 2; ++y) EXPECT_EQ(at(1, y), 0) << "row " << y << " of the small a's first column";
}

TEST_F(FontSheet, NothingIsDrawnOutsideTheGlyphRectangles) {
    std::vector<bool> inside(320 * 240, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) inside[static_cast<size_t>(y) * 320 + x] = true;  // the blob
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& r = glyph_rects[i];
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) inside[static_cast<size_t>(y) * 320 + x] = true;
    }
    int stray = 0;
    for (size_t k = 0; k < inside.size(); ++k)
        if (!inside[k] && sheet_[k] != 0) ++stray;
    EXPECT_EQ(stray, 0);
}

TEST_F(FontSheet, GlyphsOfAFontStandOnOneBaseline) {
    // Drawn top-aligned, letters that sit on the baseline with a flat foot
    // must end on the same row; capitals must start on the same row.
    const char* feet = "hiklmnrxzEFHIKLMNTZ12";
    for (int font = 0; font < 3; ++font) {
        std::set<int> bottoms, tops;
        for (const char* c = feet; *c; ++c) {
            const GlyphRect* r = rect(font, static_cast<unsigned char>(*c));
            ASSERT_NE(r, nullptr);
            int first, last;
            lit_rows(*r, 128, &first, &last);
            bottoms.insert(last);
            if (*c >= 'A' && *c <= 'Z') tops.insert(first);
        }
        EXPECT_EQ(bottoms.size(), 1u) << "font " << font << " has feet on " << bottoms.size() << " rows";
        EXPECT_EQ(tops.size(), 1u) << "font " << font << " has capitals starting on " << tops.size() << " rows";
        // Descenders reach below that line.
        const GlyphRect* p = rect(font, 'p');
        int first, last;
        lit_rows(*p, 128, &first, &last);
        EXPECT_GT(last, *bottoms.begin()) << "font " << font;
    }
}

TEST(IssueArtRuns, SameBytesEveryRun) {
    const std::vector<ArtFile> first = artgen::generate_issue_art();
    const std::vector<ArtFile> again = artgen::generate_issue_art();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, first[i].name);
        EXPECT_TRUE(again[i].bytes == first[i].bytes) << again[i].name;
    }
}

TEST(IssueArtRuns, WritesEveryFileIntoTheFolder) {
    const std::vector<ArtFile> files = {
        {"a.jpg", {1, 2, 3}}, {"b.pcx", std::vector<uint8_t>(5000, 0xC5)}, {"c.jpg", {}}};
    ScratchFolder folder;
    artgen::write_art_files(folder.path(), files);
    ASSERT_EQ(folder.files().size(), files.size());
    for (const ArtFile& f : files) EXPECT_TRUE(read_bytes(folder / f.name) == f.bytes) << f.name;
    EXPECT_THROW(artgen::write_art_files(folder / "missing", files), artgen::ArtError);
}

TEST(IssueArtRuns, ProgramWritesTheSameFilesFromAnyFolder) {
    const std::string program = std::string(QRX_BINARY_DIR) + "/tools/artgen/artgen";
    ASSERT_TRUE(fs::exists(program)) << "artgen is not built: " << program;
    ScratchFolder folder;
    auto status = [](const std::string& command) {
        const int raw = std::system(command.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("cd / && " + program + " " + folder.path()), 0);
    const std::vector<ArtFile> files = artgen::generate_issue_art();
    ASSERT_EQ(folder.files().size(), files.size());
    for (const ArtFile& f : files) EXPECT_TRUE(read_bytes(folder / f.name) == f.bytes) << f.name;
    EXPECT_EQ(status(program + " 2>/dev/null"), 2);
    EXPECT_EQ(status(program + " " + folder / "missing" + " 2>/dev/null"), 1);
}

}  // namespace
