#include "viewer/shell/fatal.h"

#include "platform/system.h"
#include "viewer/music/music.h"
#include "viewer/shell/display.h"
#include "viewer/shell/startup.h"

void fatal_error(const char* message) {
    if (display_exists()) restore_display_mode_for_exit();
    sys_message_box(message, "!Quorlix Issue Six!", MB_ICONERROR);
    if (!sound_off) free_sound_library();
    sys_exit(1);
}

void fatal_setup_error(const char* message) {
    sys_message_box(message, "!Error!", MB_ICONERROR);
    sys_exit(0);
}
