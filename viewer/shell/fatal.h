// The two routines through which every condition the viewer cannot go on
// from ends it.
#pragma once

// Restores the display mode if the display exists, shows the message under
// "!Quorlix Issue Six!" (MB_ICONERROR), frees the sound library unless sound
// is off, and exits with status 1.
[[noreturn]] void fatal_error(const char* message);

// Shows the message under "!Error!" (MB_ICONERROR) and exits with status 0.
[[noreturn]] void fatal_setup_error(const char* message);
