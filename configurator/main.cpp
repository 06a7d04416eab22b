// The configurator: one dialog that writes qrx.cfg for the viewer.
#include <cstdio>
#include <cstdlib>

#include "configurator/gtk_view.h"
#include "configurator/model.h"

int main() {
    if (!open_window_system()) {
        // No display means no message box either: the one line on standard
        // error is the whole report.
        std::fprintf(stderr, "%s: %s\n", configurator_error_caption, dialog_error_text(error_no_display).c_str());
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x11 && *x11) || (wayland && *wayland))
            std::fprintf(stderr, "configurator: no display was found at %s\n", x11 && *x11 ? x11 : wayland);
        else
            std::fprintf(stderr,
                         "configurator: no display was found (neither DISPLAY nor WAYLAND_DISPLAY names one)\n");
        return dialog_failed_status;
    }
    create_settings_dialog();
    int quit_code = run_message_loop();
    return finish_configurator(quit_code);
}
