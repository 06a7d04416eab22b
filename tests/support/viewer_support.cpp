/*
 * Gives tests a clean viewer state, turns the fake platform's exit exception into a plain result,
 * and draws a font sheet from the viewer's own glyph table.
 */
#include "tests/support/viewer_support.h"

#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/support/pcx_builder.h"
#include "viewer/graphics/fonts.h"
#include "viewer/shell/startup.h"

namespace qrxtest {

void reset_everything() {
    fake_reset();
    reset_viewer_state();
    for (Font* f : {&small_font, &medium_font, &large_font})
        for (Image& g : f->glyphs) g.release();
}

FatalEnd run_to_end(const std::function<void()>& body) {
    FatalEnd end;
    try {
        body();
        return end;
    } catch (const FakeExit& e) {
        end.ended = true;
        end.status = e.status;
    }
    // Reached only after a caught exit; a normal return keeps the empty defaults.
    if (!fake.messages.empty()) {
        end.message = fake.messages.back().text;
        end.caption = fake.messages.back().caption;
    }
    return end;
}

Bytes make_font_sheet() {
    Bytes sheet(320 * 240, 0);
    for (int i = 0; i < glyph_rect_count; ++i) {
        const GlyphRect& g = glyph_rects[i];
        if (g.code == ' ') continue;
        for (int y = g.y1; y <= g.y2; ++y)
            for (int x = g.x1; x <= g.x2; ++x) sheet[static_cast<size_t>(y) * 320 + x] = 1;
    }
    // Must follow the fill: the small a's rectangle starts at x = 1, y = 0 and overlaps this 2 x 2
    // corner.
    sheet[0] = sheet[1] = sheet[320] = sheet[321] = 0;
    return make_pcx(320, 240, sheet, grey_palette());
}

}  // namespace qrxtest
