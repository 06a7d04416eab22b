// Window system and process services over SDL2: the hidden window, message
// boxes (always echoed on standard error), the cursor and exit; the clock
// is platform/monotonic_clock.cpp.
#include "platform/system.h"

#include <signal.h>
#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/error_log.h"
#include "platform/latin1.h"
#include "platform/sdl/sdl_backend.h"

namespace sdl_backend {

DisplayOptions options;
SDL_Window* window = nullptr;
int windowed_width = 640, windowed_height = 480;
bool close_requested = false;
bool surface_lost = false;
SDL_AudioDeviceID audio_output = 0;
bool audio_output_removed = false;
bool key_tapped[SDL_NUM_SCANCODES];

void pump_events() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_PumpEvents();
    SDL_Event events[64];
    int n;
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            if (e.type == SDL_QUIT) close_requested = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) close_requested = true;
            if (e.type == SDL_RENDER_DEVICE_RESET) surface_lost = true;
            if (e.type == SDL_AUDIODEVICEREMOVED && !e.adevice.iscapture && audio_output != 0 &&
                e.adevice.which == audio_output)
                audio_output_removed = true;
            if (e.type != SDL_KEYDOWN || e.key.keysym.scancode >= SDL_NUM_SCANCODES) continue;
            key_tapped[e.key.keysym.scancode] = true;
            if (e.key.repeat) continue;
            if (e.key.keysym.scancode == SDL_SCANCODE_F11) toggle_full_screen();
            if (e.key.keysym.scancode == SDL_SCANCODE_F12) save_screenshot();
        }
    }
}

}  // namespace sdl_backend

namespace {

bool quit_registered = false;

constexpr const char* NO_DISPLAY = "no display was found (neither DISPLAY nor WAYLAND_DISPLAY names one)";

// While it lives, SIGINT and SIGTERM end the process at once with `status`:
// a message box runs its own event loop, where the viewer's close request
// would never be seen. The earlier handlers come back afterwards.
class InterruptEndsWith {
public:
    explicit InterruptEndsWith(int status) {
        interrupt_status = status;
        struct sigaction action {};
        action.sa_handler = [](int) { ::_exit(interrupt_status); };
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &saved_int_);
        sigaction(SIGTERM, &action, &saved_term_);
    }
    ~InterruptEndsWith() {
        sigaction(SIGINT, &saved_int_, nullptr);
        sigaction(SIGTERM, &saved_term_, nullptr);
    }
    InterruptEndsWith(const InterruptEndsWith&) = delete;
    InterruptEndsWith& operator=(const InterruptEndsWith&) = delete;

private:
    static inline volatile sig_atomic_t interrupt_status = 0;
    struct sigaction saved_int_ {};
    struct sigaction saved_term_ {};
};

bool driver_is_headless(const char* name) {
    return name && (SDL_strcasecmp(name, "dummy") == 0 || SDL_strcasecmp(name, "offscreen") == 0);
}

// A box can only be seen with a real video driver: not with SDL's dummy or
// offscreen drivers, and not without a display to show it on.
bool boxes_can_be_seen() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !driver_is_headless(SDL_GetCurrentVideoDriver());
    if (driver_is_headless(SDL_getenv("SDL_VIDEODRIVER"))) return false;
    return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

WindowHandle sys_create_window(const char* /*class_name*/, const char* title) {
    if (sdl_backend::window) return reinterpret_cast<WindowHandle>(sdl_backend::window);
    // Without a display named there is none to find, and asking SDL to
    // look would only add the complaints of the drivers it tries.
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (!(x11 && *x11) && !(wayland && *wayland) && !(driver && *driver)) {
        std::fprintf(stderr, "video: %s\n", NO_DISPLAY);
        return 0;
    }
    // Task bars match the window to the desktop entry by its class.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "quorlix6", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "quorlix6", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "quorlix6");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return 0;
    }
    // SDL falls back to its offscreen driver when there is no display at
    // all; the magazine would then run unseen and unreachable by keys.
    const char* chosen = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (chosen && SDL_strcasecmp(chosen, "offscreen") == 0 && !(asked && SDL_strcasecmp(asked, "offscreen") == 0)) {
        std::fprintf(stderr, "video: %s\n", NO_DISPLAY);
        SDL_Quit();
        return 0;
    }
    if (!quit_registered) {
        std::atexit(SDL_Quit);
        quit_registered = true;
    }
    const int monitor = sdl_backend::options.monitor, monitors = SDL_GetNumVideoDisplays();
    if (monitor < 0 || monitor >= monitors) {
        std::fprintf(stderr, "video: there is no display %d (displays 0 to %d)\n", monitor, monitors - 1);
        return 0;
    }
    // The window: the largest whole multiple of 640 x 480 the desktop has
    // room for. Full screen covers the monitor and comes back to this size.
    SDL_Rect room{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(monitor, &room) != 0) SDL_GetDisplayBounds(monitor, &room);
    const int multiple = std::max(1, std::min(room.w / 640, room.h / 480));
    sdl_backend::windowed_width = 640 * multiple;
    sdl_backend::windowed_height = 480 * multiple;
    // Made where it will show: over the whole monitor when it goes full
    // screen (an X server without a window manager moves nothing later).
    SDL_Rect at{SDL_WINDOWPOS_CENTERED_DISPLAY(monitor), SDL_WINDOWPOS_CENTERED_DISPLAY(monitor),
                sdl_backend::windowed_width, sdl_backend::windowed_height};
    if (!sdl_backend::options.window) SDL_GetDisplayBounds(monitor, &at);
    sdl_backend::window = SDL_CreateWindow(title, at.x, at.y, at.w, at.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!sdl_backend::window) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return 0;
    }
    SDL_SetWindowMinimumSize(sdl_backend::window, 320, 240);
    sdl_backend::set_window_icon();
    return reinterpret_cast<WindowHandle>(sdl_backend::window);
}

void sys_message_box(const char* text, const char* caption, uint32_t style, int status, const char* advice) {
    std::string line = latin1_to_utf8(text);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::string report = latin1_to_utf8(caption) + ": " + line + "\n";
    if (advice) report += latin1_to_utf8(advice) + "\n";
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    uint32_t flags = SDL_MESSAGEBOX_INFORMATION;
    if ((style & 0xF0) == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
    if ((style & 0xF0) == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
    bool shown = false;
    if (boxes_can_be_seen()) {
        InterruptEndsWith interrupts(status);
        shown = SDL_ShowSimpleMessageBox(flags, latin1_to_utf8(caption).c_str(), latin1_to_utf8(text).c_str(),
                                         nullptr) == 0;
        if (!shown) std::fprintf(stderr, "video: the message box could not be shown: %s\n", SDL_GetError());
    }
    if (!shown) keep_in_error_log(report);
}

void sys_show_cursor(bool show) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool sys_close_requested() { return sdl_backend::close_requested; }

void sys_exit(int status) {
    std::fflush(nullptr);
    std::exit(status);
}
