// The spine of the viewer: program entry, start-up order, main loop and
// shutdown order.
#pragma once

// The program entry; returns 0 on every path that returns.
int viewer_main();

bool create_main_window();

// Resets every program-wide value of the viewer to its start (tests).
void reset_viewer_state();
