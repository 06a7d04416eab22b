// The display service: one exclusive full-screen 16-bit mode with a primary
// surface the viewer locks, copies its frame into, and unlocks. The call set
// is what the viewer's display device relies on and nothing more.
#pragma once
#include <cstdint>
#include "platform/system.h"

// Result codes. 0 is success; everything else is a failure.
constexpr int32_t DISPLAY_OK = 0;
constexpr int32_t DISPLAY_ERR_GENERIC = static_cast<int32_t>(0x80004005u);
constexpr int32_t DISPLAY_ERR_SURFACE_LOST = static_cast<int32_t>(0x887601C2u);
constexpr int32_t DISPLAY_ERR_BUSY = static_cast<int32_t>(0x8876021Cu);

struct DisplayModeMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};

// How the 640 x 480 frame is shown on today's screens. Given once, before
// sys_create_window; a platform without windows or monitors (a browser)
// keeps what it can of it.
struct DisplayOptions {
    bool window = false;         // a resizable window instead of full screen
    int32_t monitor = 0;         // which monitor, counted from 0
    bool integer_scale = false;  // whole multiples only, black border around
};
void display_set_options(const DisplayOptions& options);

// Creates the display object for the default driver.
int32_t display_create();
// Takes the screen exclusively, full screen, for the given window.
int32_t display_set_cooperative(WindowHandle window);
// Switches to width x height at bits per pixel, default refresh rate.
int32_t display_set_mode(int32_t width, int32_t height, int32_t bits);
// Reports the channel masks of the current mode.
int32_t display_get_mode(DisplayModeMasks* masks);
// Creates the visible primary surface.
int32_t display_create_primary();
// Returns at the start of the next vertical blank.
void display_wait_vertical_blank();
// Locks the whole primary surface. With wait, a busy surface is waited for.
// On success sets the address of the first visible row and the bytes per
// surface row (at least 1280).
int32_t display_lock(bool wait, uint8_t** pixels, int32_t* pitch);
// Unlocks the primary surface; the copied frame becomes visible.
int32_t display_unlock();
// Restores a lost primary surface.
int32_t display_restore_surface();
// Gives the desktop its own display mode back.
int32_t display_restore_mode();
void display_release_primary();
void display_release();
