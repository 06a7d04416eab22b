// Window system and process services the viewer relies on: the hidden main
// window, message boxes, the mouse cursor, the millisecond tick count and the
// process exit. Three backends implement this header: platform/sdl for
// people, platform/null for qrx (no window: boxes are their lines on
// standard error), platform/fake for tests.
#pragma once
#include <cstdint>

// Message box styles, as the viewer and the configurator pass them.
enum MessageBoxStyle : uint32_t {
    MB_OK = 0x00,
    MB_ICONERROR = 0x10,
    MB_ICONWARNING = 0x30,
};

// Opaque handle of the main window; 0 means none.
using WindowHandle = uintptr_t;

// Creates the program's one window, hidden, with the given title, sized to the
// whole screen. Returns 0 on failure.
WindowHandle sys_create_window(const char* class_name, const char* title);

// Shows a blocking message box with no owner window. Every backend also
// writes the same text on standard error as one line "caption: text" (a
// trailing line feed of the text is dropped), followed by `advice`, when
// given, as one more line: what the reader can do next (the box shows only
// the text). `status` is the exit status the box leads to: an interrupt
// (SIGINT, SIGTERM) while the box is up ends the process with it at once.
// When no box can be shown at all and the environment names an error log
// (QUORLIX6_ERROR_LOG, set by the launcher for a start from the desktop),
// the two lines are written to that file as well.
void sys_message_box(const char* text, const char* caption, uint32_t style, int status, const char* advice = nullptr);

// Hides (false) or shows (true) the mouse cursor.
void sys_show_cursor(bool show);

// Milliseconds since some fixed point, wrapping at 2^32.
uint32_t sys_tick_count();

// The frame clock's time base (viewer/shell/frame_clock.h paces every present
// to 60 frames a second over these two):
// Microseconds on a steady clock, from some fixed point; never goes back.
uint64_t sys_clock_us();
// Sleeps, without spinning, until sys_clock_us() reads at least `deadline`;
// returns at once when it already does. A platform that can only wake at
// its display's own frames (a browser's animation frames) waits for the
// first of them at or after the deadline; one that wakes slightly early
// loses nothing, as the schedule is kept by the clock, not by the sleep.
void sys_sleep_until_us(uint64_t deadline);

// True once the window manager has asked the program to close (Alt+F4, the
// desktop logging out). Checked by the keyboard reader on every snapshot.
bool sys_close_requested();

// Ends the process with the given status through normal exit processing.
[[noreturn]] void sys_exit(int status);
