// The settings dialog on GTK 3: a small fixed-layout window over the model.
#pragma once

// Connects to the window system; false when there is no display to open.
bool open_window_system();

// Builds the dialog, initialises it from the model (which reads qrx.cfg) and
// shows it.
void create_settings_dialog();

// Runs the loop until the dialog window is destroyed; returns the quit code.
int run_message_loop();
