// The display service in the browser: the page's 640 x 480 canvas. The 16-bit
// frame the viewer copies into the surface is turned into the canvas's RGBA
// through a lookup of all 65,536 pixel values, built once for the mode's
// layout, and handed to the page in one call. The page scales the canvas
// sharply and keeps its 4:3 shape (letterboxed in full screen).
//
// The viewer's frame clock paces the presents (its sleeps end at the
// display's frames). The vertical-blank wait is a wait for the display's
// next frame unless the program has only just woken at one; a frame
// unlocked with no wait at all since the last one (a late frame) waits for
// the display's next frame after it is drawn, so that the page always gets
// the thread between two frames.
#include "platform/display.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/web/web_backend.h"

namespace {

bool created = false;
bool mode_set = false;
bool layout_555 = false;
int32_t mode_width = 0;
int32_t mode_height = 0;
bool locked = false;
bool first_draw = true;
uint32_t waits_at_last_present = 0;
std::vector<uint16_t> surface;  // the primary surface, rows of mode_width pixels
std::vector<uint16_t> shown;    // the surface as last drawn
std::vector<uint32_t> rgba;     // the canvas's pixels, R G B A bytes
std::vector<uint32_t> lookup;   // 16-bit pixel -> RGBA

// clang-format off
EM_JS(int, page_wants_555, (), { return Module.qrx.pixelLayout === '555' ? 1 : 0; });
EM_JS(int, page_open_canvas, (int width, int height), { return Module.qrx.openCanvas(width, height) ? 1 : 0; });
EM_JS(void, page_draw, (const uint32_t* pixels, int width, int height, int top, int rows), {
    Module.qrx.draw(HEAPU8, pixels, width, height, top, rows);
});
EM_JS(void, page_leave_full_screen, (), { Module.qrx.leaveFullScreen(); });
EM_JS(void, page_set_integer_scale, (int on), { Module.qrx.setIntegerScale(on !== 0); });
// clang-format on

uint32_t widen5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t widen6(uint32_t v) { return (v << 2) | (v >> 4); }

void build_lookup() {
    lookup.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
        uint32_t r, g, b = widen5(p & 0x1F);
        if (layout_555) {
            r = widen5((p >> 10) & 0x1F);
            g = widen5((p >> 5) & 0x1F);
        } else {
            r = widen5((p >> 11) & 0x1F);
            g = widen6((p >> 5) & 0x3F);
        }
        lookup[p] = r | g << 8 | b << 16 | 0xFF000000u;
    }
}

}  // namespace

// A page has no monitors to choose and cannot enter full screen without the
// reader's gesture (the Start button asks for it): of the options it keeps
// the integer scaling.
void display_set_options(const DisplayOptions& options) { page_set_integer_scale(options.integer_scale ? 1 : 0); }

int32_t display_create() {
    created = true;
    return DISPLAY_OK;
}

int32_t display_set_cooperative(WindowHandle window) {
    return created && window != 0 ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

int32_t display_set_mode(int32_t width, int32_t height, int32_t bits) {
    if (!created || width <= 0 || height <= 0 || bits != 16) return DISPLAY_ERR_GENERIC;
    if (!page_open_canvas(width, height)) return DISPLAY_ERR_GENERIC;
    mode_width = width;
    mode_height = height;
    layout_555 = page_wants_555() != 0;
    mode_set = true;
    return DISPLAY_OK;
}

int32_t display_get_mode(DisplayModeMasks* masks) {
    if (!mode_set) return DISPLAY_ERR_GENERIC;
    *masks = layout_555 ? DisplayModeMasks{0x7C00, 0x03E0, 0x001F} : DisplayModeMasks{0xF800, 0x07E0, 0x001F};
    return DISPLAY_OK;
}

int32_t display_create_primary() {
    if (!mode_set) return DISPLAY_ERR_GENERIC;
    size_t pixels = static_cast<size_t>(mode_width) * static_cast<size_t>(mode_height);
    surface.assign(pixels, 0);
    shown.assign(pixels, 0);
    rgba.assign(pixels, 0xFF000000u);
    first_draw = true;
    build_lookup();
    return DISPLAY_OK;
}

void display_wait_vertical_blank() {
    if (!web_backend::at_frame_start()) web_backend::wait_for_frame();
}

int32_t display_lock(bool /*wait*/, uint8_t** pixels, int32_t* pitch) {
    if (surface.empty()) return DISPLAY_ERR_SURFACE_LOST;
    if (locked) return DISPLAY_ERR_BUSY;
    locked = true;
    *pixels = reinterpret_cast<uint8_t*>(surface.data());
    *pitch = mode_width * 2;
    return DISPLAY_OK;
}

int32_t display_unlock() {
    if (!locked) return DISPLAY_ERR_GENERIC;
    locked = false;
    // Only the band of rows that changed since the last draw is converted
    // and handed over; the canvas keeps the rest.
    const size_t w = static_cast<size_t>(mode_width);
    int top = -1, bottom = -1;
    for (int y = 0; y < mode_height; ++y) {
        const size_t at = static_cast<size_t>(y) * w;
        if (!first_draw && std::memcmp(&surface[at], &shown[at], w * 2) == 0) continue;
        std::memcpy(&shown[at], &surface[at], w * 2);
        const uint32_t* table = lookup.data();
        for (size_t x = 0; x < w; ++x) rgba[at + x] = table[surface[at + x]];
        if (top < 0) top = y;
        bottom = y;
    }
    first_draw = false;
    page_draw(rgba.data(), mode_width, mode_height, top < 0 ? 0 : top, top < 0 ? 0 : bottom - top + 1);
    if (web_backend::frame_waits == waits_at_last_present) web_backend::wait_for_frame();
    waits_at_last_present = web_backend::frame_waits;
    return DISPLAY_OK;
}

// The canvas cannot be lost; the surface is made anew all the same.
int32_t display_restore_surface() {
    if (!mode_set) return DISPLAY_ERR_GENERIC;
    locked = false;
    return display_create_primary();
}

int32_t display_restore_mode() {
    if (!created) return DISPLAY_ERR_GENERIC;
    page_leave_full_screen();
    return DISPLAY_OK;
}

void display_release_primary() {
    surface.clear();
    rgba.clear();
    locked = false;
}

void display_release() {
    display_release_primary();
    lookup.clear();
    created = false;
    mode_set = false;
}
