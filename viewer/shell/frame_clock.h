// The frame clock: every screen counts its motion in frames, and a frame
// lasts 1/60 s whatever the display's refresh and the VSync setting. Each
// present (and each snapshot of a wait for a key's release) first waits for
// its slot on a fixed 60 Hz schedule. The wait sleeps through the platform
// (sys_sleep_until_us); slots are computed from one starting point, so the
// schedule does not drift. A frame whose work runs past its slot goes out at
// once and the schedule starts again from it: the frames after a late one
// keep their whole 1/60 s each instead of hurrying to catch up.
#pragma once
#include <cstdint>

constexpr uint64_t FRAMES_PER_SECOND = 60;

// Waits for the next slot; the first call starts the schedule and returns
// at once.
void wait_for_frame_slot();
// Slots waited for so far (the keyboard tells consecutive snapshots from a
// pause in reading by it).
uint64_t frame_slots_taken();
// Forgets the schedule (tests).
void reset_frame_clock();
