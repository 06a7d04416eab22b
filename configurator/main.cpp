// The configurator: one dialog that writes qrx.cfg for the viewer.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/error_log.h"
#include "configurator/gtk_view.h"
#include "configurator/model.h"

int main() {
    if (!open_window_system()) {
        // No display means no message box either: the lines on standard
        // error, kept in the error log of a start from the desktop, are the
        // whole report.
        std::string report = std::string(configurator_error_caption) + ": " + dialog_error_text(error_no_display) +
                             "\nconfigurator: no display was found ";
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x11 && *x11) || (wayland && *wayland))
            report += std::string("at ") + (x11 && *x11 ? x11 : wayland) + "\n";
        else
            report += "(neither DISPLAY nor WAYLAND_DISPLAY names one)\n";
        std::fputs(report.c_str(), stderr);
        keep_in_error_log(report);
        return dialog_failed_status;
    }
    create_settings_dialog();
    int quit_code = run_message_loop();
    return finish_configurator(quit_code);
}
