// Window system and process services in the browser: the page's canvas is
// the window, message boxes are a panel of the page (always echoed on
// standard error), ticks come from the page's clock, and the end of the
// program is the page's closing screen.
#include "platform/system.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/latin1.h"
#include "platform/web/web_backend.h"

namespace web_backend {

uint32_t frame_waits = 0;
bool key_held[256];
bool key_tapped[256];

namespace {

// clang-format off
EM_ASYNC_JS(void, page_next_frame, (double not_before_ms), { await Module.qrx.nextFrame(not_before_ms); });
// clang-format on

double woke_at_ms = -1;  // -1: the last wait was no frame wait

// Work this short after waking still counts as the frame's start.
constexpr double FRAME_START_MS = 4;

}  // namespace

void wait_for_frame(double not_before_ms) {
    ++frame_waits;
    page_next_frame(not_before_ms);
    woke_at_ms = emscripten_get_now();
}

bool at_frame_start() { return woke_at_ms >= 0 && emscripten_get_now() - woke_at_ms < FRAME_START_MS; }

void note_other_wait() { woke_at_ms = -1; }

}  // namespace web_backend

namespace {

// clang-format off
EM_JS(int, page_has_canvas, (), { return Module.qrx && Module.qrx.canvas ? 1 : 0; });
EM_JS(void, page_set_title, (const char* title), { document.title = UTF8ToString(title); });
EM_ASYNC_JS(void, page_message_box, (const char* caption, const char* text, int style), {
    await Module.qrx.messageBox(UTF8ToString(caption), UTF8ToString(text), style);
});
EM_JS(void, page_show_cursor, (int show), { Module.qrx.showCursor(show !== 0); });
EM_ASYNC_JS(void, page_closed, (int status), {
    Module.qrx.closed(status);
    await new Promise(() => {});
});
// clang-format on

}  // namespace

WindowHandle sys_create_window(const char* /*class_name*/, const char* title) {
    if (!page_has_canvas()) return 0;
    page_set_title(title);
    return 1;
}

// The page's panel shows the caption and the text, like the desktop's box;
// standard error (the browser's console) gets the advice too. A page has no
// interrupts to end it with `status`.
void sys_message_box(const char* text, const char* caption, uint32_t style, int /*status*/, const char* advice) {
    std::string body = latin1_to_utf8(text);
    std::string line = body;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::string title = latin1_to_utf8(caption);
    std::string report = title + ": " + line + "\n";
    if (advice) report += latin1_to_utf8(advice) + "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    page_message_box(title.c_str(), body.c_str(), static_cast<int>(style & 0xF0));
    web_backend::note_other_wait();
}

void sys_show_cursor(bool show) { page_show_cursor(show ? 1 : 0); }

uint32_t sys_tick_count() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

uint64_t sys_clock_us() { return static_cast<uint64_t>(emscripten_get_now() * 1000.0); }

// The page can only wake at the display's frames: the wait ends at the first
// one due at the deadline (within half a frame). A deadline already past
// returns at once, as on the desktop; the display and the keyboard see to it
// that the page still gets the thread between two frames.
void sys_sleep_until_us(uint64_t deadline) {
    if (static_cast<double>(deadline) / 1000.0 <= emscripten_get_now()) return;
    web_backend::wait_for_frame(static_cast<double>(deadline) / 1000.0);
}

// A page that is closed or reloaded simply ends; nothing asks first.
bool sys_close_requested() { return false; }

// The program stops here for good: the page shows its closing screen, and
// reading again loads the page anew.
void sys_exit(int status) {
    std::fflush(nullptr);
    web_backend::stop_key_events();
    for (;;) page_closed(status);
}
