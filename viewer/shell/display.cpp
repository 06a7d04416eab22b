/*
 * Keeps the picture in a memory buffer that the screens draw into, and copies the whole of it to
 * the display's primary surface on each present. set_display_mode must come first, since it
 * creates the display object and settles pixel_format; create_primary_surface then makes the
 * surface and the buffer. The two created flags record how far this got, for the exit step and for
 * shutdown_display.
 */
#include "viewer/shell/display.h"

#include <cstdlib>
#include <cstring>

#include "common/settings.h"
#include "platform/display.h"
#include "viewer/graphics/pixels.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/frame_clock.h"
#include "viewer/shell/program_state.h"

namespace {

bool display_created = false;
bool primary_created = false;

// Copies the frame's 480 rows into a surface whose rows are `pitch` bytes
// apart. The mmx setting asks for 8-byte units and its absence for 4-byte
// ones; a whole-row copy moves the same bytes either way, in the widest
// units the machine has.
void copy_rows(uint8_t* surface, int32_t pitch) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(frame_buffer);
    for (int r = 0; r < FRAME_HEIGHT; ++r)
        std::memcpy(surface + static_cast<ptrdiff_t>(r) * pitch, src + static_cast<size_t>(r) * FRAME_PITCH,
                    FRAME_PITCH);
}

// A fatal error gives the desktop its mode back first, while the display
// object exists.
void restore_mode_on_fatal_error() {
    // The step stays registered after shutdown_display, so the flag is what turns a later call
    // into a no-op.
    if (display_created) display_restore_mode();
}

// Red picks the candidate layout and the other two masks must then agree. Red 0x001F, a blue-first
// layout, matches neither case and returns false with pixel_format untouched.
bool decide_layout(const DisplayModeMasks& m) {
    if (m.red == 0xF800) {
        if (m.green != 0x07E0 || m.blue != 0x001F) return false;
        pixel_format = PIXEL_FORMAT_565;
        return true;
    }
    if (m.red == 0x7C00) {
        if (m.green != 0x03E0 || m.blue != 0x001F) return false;
        pixel_format = PIXEL_FORMAT_555;
        return true;
    }
    return false;
}

}  // namespace

bool set_display_mode(int width, int height, int bits) {
    if (display_create() != DISPLAY_OK) return false;
    display_created = true;
    add_exit_step(restore_mode_on_fatal_error, ExitStepTime::before_message);
    if (display_set_cooperative(main_window) != DISPLAY_OK) return false;
    if (display_set_mode(width, height, bits) != DISPLAY_OK) return false;
    DisplayModeMasks masks;
    if (display_get_mode(&masks) != DISPLAY_OK) return false;
    // Cleared first so that a refused layout leaves it undecided instead of keeping an earlier
    // value.
    pixel_format = PIXEL_FORMAT_UNDECIDED;
    return decide_layout(masks);
}

bool create_primary_surface() {
    if (display_create_primary() != DISPLAY_OK) return false;
    primary_created = true;
    frame_pitch = FRAME_PITCH;
    // The memory starts with undefined contents; viewer_main clears it before the first present.
    frame_buffer = static_cast<uint16_t*>(std::malloc(FRAME_BYTES));
    return frame_buffer != nullptr;
}

// The pixels of the previous frame stay in place, so a screen may redraw only the parts that
// change, and the quiz can read what lies beneath its panel.
bool begin_frame() {
    frame_pitch = FRAME_PITCH;
    return true;
}

bool present_frame() {
    wait_for_frame_slot();
    if (settings.vsync) display_wait_vertical_blank();
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (display_lock(false, &pixels, &pitch) != DISPLAY_OK) return false;
    copy_rows(pixels, pitch);
    return display_unlock() == DISPLAY_OK;
}

bool present_frame_restoring() {
    wait_for_frame_slot();
    if (settings.vsync) display_wait_vertical_blank();
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t r = display_lock(true, &pixels, &pitch);
    // One retry only. The restore's own result is not looked at, because the second lock shows
    // whether it worked, and the full copy below fills the surface again.
    if (r == DISPLAY_ERR_SURFACE_LOST) {
        display_restore_surface();
        r = display_lock(true, &pixels, &pitch);
    }
    if (r != DISPLAY_OK) return false;
    copy_rows(pixels, pitch);
    return display_unlock() == DISPLAY_OK;
}

bool shutdown_display() {
    // On failure everything stays as it was, flags and buffer included. Otherwise the primary
    // surface goes before the display object.
    if (display_restore_mode() != DISPLAY_OK) return false;
    if (primary_created) display_release_primary();
    primary_created = false;
    display_release();
    display_created = false;
    std::free(frame_buffer);
    frame_buffer = nullptr;
    return true;
}

void reset_display() {
    reset_frame_clock();
    display_created = false;
    primary_created = false;
    std::free(frame_buffer);
    frame_buffer = nullptr;
    frame_pitch = FRAME_PITCH;
    pixel_format = PIXEL_FORMAT_565;
}
