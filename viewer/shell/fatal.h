// The two routines through which every condition the viewer cannot go on
// from ends it. The exit path knows no subsystem: each one that has to be
// put right on the way out (the display mode, the sound library, a buffer)
// registers its own step here once it is up.
#pragma once

using ExitStep = void (*)();

// Where a step runs in fatal_error: before the message box or after it.
enum class ExitStepTime { before_message, after_message };

// Adds a step for fatal_error. Steps run in the order they were added; a
// step added again keeps its first place.
void add_exit_step(ExitStep step, ExitStepTime when);
// Takes a step out again (a subsystem that turns out not to be there).
void remove_exit_step(ExitStep step);

// A program that runs the viewer's code without being the viewer (the issue
// maker's tool) catches its fatal errors here: while a catcher is set, both
// routines run every registered step and then hand the message to the
// catcher in place of the message box and the exit. The catcher must not
// return; it throws back to where the program called into the viewer's
// code. Null clears it.
using FatalCatcher = void (*)(const char* message);
void set_fatal_catcher(FatalCatcher catcher);

// Runs the steps registered before the message, shows the message under
// "!Quorlix Issue Six!" (MB_ICONERROR) with the advice line, if any, on
// standard error after it, runs the steps registered after it, and exits
// with status 1.
[[noreturn]] void fatal_error(const char* message, const char* advice = nullptr);

// Shows the message under "!Error!" (MB_ICONERROR) and exits with status 0;
// it runs no step.
[[noreturn]] void fatal_setup_error(const char* message);

// Forgets every step and the catcher (tests).
void reset_exit_path();
