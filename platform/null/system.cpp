// The system services for programs that use the viewer's loaders and layout
// without its screens (qrx): no window, no cursor, no devices. A message box
// is its line "caption: text" on standard error; exit is the process exit.
#include "platform/system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

WindowHandle sys_create_window(const char*, const char*) { return 0; }

void sys_message_box(const char* text, const char* caption, uint32_t, int, const char* advice) {
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') --length;
    std::fprintf(stderr, "%s: %.*s\n", caption, static_cast<int>(length), text);
    if (advice) std::fprintf(stderr, "%s\n", advice);
    std::fflush(stderr);
}

void sys_show_cursor(bool) {}

bool sys_close_requested() { return false; }

void sys_exit(int status) {
    std::fflush(nullptr);
    std::exit(status);
}
