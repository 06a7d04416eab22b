// What the browser backend's files share: the one way the program gives the
// main thread back to the page, and the key states the page's events keep.
//
// The viewer is one blocking loop; the browser runs nothing (no events, no
// frames, no audio requests) until the loop lets go of the thread. Every
// such moment but a message box goes through wait_for_frame, which suspends
// the program (ASYNCIFY) until one of the display's frames
// (requestAnimationFrame).
#pragma once
#include <cstdint>

namespace web_backend {

// Suspends the program until the first display frame that starts no earlier
// than half a display frame before `not_before_ms` (page time,
// performance.now()); 0 takes the next frame.
void wait_for_frame(double not_before_ms = 0);

// How often the program has waited for a frame so far; a caller that sees
// it unchanged since its last call knows the page has not run in between.
extern uint32_t frame_waits;

// True while the program is still at the start of the display frame it last
// woke in (it has not given up the thread since, and little time has gone).
bool at_frame_start();
// Notes a wait that was not for a frame (a message box).
void note_other_wait();

// Key states by scan code, kept by the page's key events: held while down,
// tapped when pressed since the last keyboard snapshot (a tap shorter than
// one frame still reads as held once).
extern bool key_held[256];
extern bool key_tapped[256];

// Gives the keys back to the page (its panels and buttons); the program no
// longer reads them.
void stop_key_events();

}  // namespace web_backend
