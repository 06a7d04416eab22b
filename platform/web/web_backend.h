// What the browser backend's files share: the one way the program gives the
// main thread back to the page, and the key states the page's events keep.
//
// The viewer is one blocking loop; the browser runs nothing (no events, no
// frames, no audio requests) until the loop lets go of the thread. Every
// such moment goes through wait_for_frame, which suspends the program
// (ASYNCIFY) until the page's next 60 Hz frame tick.
#pragma once
#include <cstdint>

namespace web_backend {

// Suspends the program until the next frame tick of the page's 60 Hz clock
// (requestAnimationFrame, with ticks of faster displays skipped).
void wait_for_frame();

// How often the program has waited for a frame so far; a caller that sees
// it unchanged since its last call knows the page has not run in between.
extern uint32_t frame_waits;

// Key states by scan code, kept by the page's key events: held while down,
// tapped when pressed since the last keyboard snapshot (a tap shorter than
// one frame still reads as held once).
extern bool key_held[256];
extern bool key_tapped[256];

}  // namespace web_backend
