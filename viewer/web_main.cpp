// The viewer program in the browser: the magazine over platform/web. The page
// starts it once the reader has pressed Start, after it has put the issue's
// files and the settings file in the program's file system.
#include <emscripten.h>

#include "common/settings.h"
#include "platform/system.h"
#include "viewer/shell/startup.h"

// The page's settings panel, written as the settings file the viewer reads.
extern "C" EMSCRIPTEN_KEEPALIVE int qrx_web_write_settings(int sample_rate_choice, int vsync, int mmx, int background) {
    Settings record;
    record.sample_rate_choice = sample_rate_choice;
    record.vsync = static_cast<uint8_t>(vsync != 0);
    record.mmx = static_cast<uint8_t>(mmx != 0);
    record.background = static_cast<uint8_t>(background != 0);
    return write_settings_file(settings_path, record) ? 1 : 0;
}

// Every way out ends on the page's closing screen.
int main() { sys_exit(viewer_main()); }
