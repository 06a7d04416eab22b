// The display service over SDL2. The viewer copies its frame into a 640 x
// 480 surface of the mode's 16-bit layout kept here; unlocking shows it,
// 4:3 and centred with black bars, sharp and even: enlarged by nearest
// neighbour to a whole multiple, then one linear step to the final size
// (with integer scaling only the multiple, in a black border).
//
// Two routes to the screen. With a graphics card SDL's accelerated renderer
// does both steps (a streaming texture drawn into a target texture of the
// multiple's size, that one drawn linearly to the window), and the
// vertical-blank wait is the renderer's vsync for the next present. Without
// one (a software OpenGL, as in a virtual machine or under Xvfb) the
// processor's scaler (platform/scaler.h) draws straight into the window's
// own surface, the cheapest route there is; there is no vertical blank to
// wait for on it, and the viewer's frame clock alone paces the frames.
// A machine without a graphics device node takes the processor's route at
// once; QRX_RENDERER=software or =accelerated picks a route by hand.
#include "platform/display.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scaler.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;   // the frame, 640 x 480
SDL_Texture* enlarged = nullptr;  // the frame at the whole multiple
int enlarged_multiple = 0;
bool software = false;  // the processor's route into the window surface
FrameScaler scaler;
std::vector<uint32_t> converted;         // the scaled frame, when the surface is not 32-bit RGB
std::vector<uint16_t> frame(640 * 480);  // the surface the viewer locks
int32_t mode_width = 640;
int32_t mode_height = 480;
bool locked = false;
bool vsync_wanted = false;  // a wait came before this present
int vsync_in_force = -1;    // what the renderer was last told; -1 unknown
FILE* present_trace = nullptr;

// QRX_PIXEL_LAYOUT=555 selects the 5-5-5 layout, to see the viewer's other
// code path by eye; 5-6-5 otherwise.
bool layout_555() {
    const char* v = SDL_getenv("QRX_PIXEL_LAYOUT");
    return v && std::strcmp(v, "555") == 0;
}

bool create_texture() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    texture = SDL_CreateTexture(renderer, layout_555() ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565,
                                SDL_TEXTUREACCESS_STREAMING, mode_width, mode_height);
    return texture != nullptr;
}

void release_textures() {
    if (enlarged) SDL_DestroyTexture(enlarged);
    enlarged = nullptr;
    enlarged_multiple = 0;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
}

// An OpenGL renderer that Mesa runs on the processor is accelerated only in
// name: scaling through it costs far more than the scaler's own.
bool renderer_is_software(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return true;
    if (!(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned GL_RENDERER_NAME = 0x1F01;
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME)) : nullptr;
    if (!name) return false;
    const std::string n = name;
    return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
           n.find("Software") != std::string::npos || n.find("swrast") != std::string::npos;
}

// Without a graphics device node there is no card to find: the probe of
// the accelerated renderer would only load Mesa (some 70 MB) to learn that.
bool machine_has_graphics_device() {
    DIR* d = opendir("/dev/dri");
    if (!d) return false;
    bool found = false;
    while (const dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0) found = true;
    closedir(d);
    return found;
}

bool choose_route() {
    const char* asked = SDL_getenv("QRX_RENDERER");
    const bool want_accelerated = asked && std::strcmp(asked, "accelerated") == 0;
    const bool want_software =
        (asked && std::strcmp(asked, "software") == 0) || (!want_accelerated && !machine_has_graphics_device());
    if (!want_software) {
        renderer = SDL_CreateRenderer(sdl_backend::window, -1, 0);
        if (renderer && !want_accelerated && renderer_is_software(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (renderer) return true;
        if (want_accelerated) {
            std::fprintf(stderr, "display: %s\n", SDL_GetError());
            return false;
        }
    }
    // The window's own surface, drawn by X itself, never through a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    software = true;
    if (!SDL_GetWindowSurface(sdl_backend::window)) {
        std::fprintf(stderr, "display: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void trace_present() {
    if (!present_trace) return;
    std::fprintf(present_trace, "%llu\n", static_cast<unsigned long long>(sys_clock_us()));
    std::fflush(present_trace);
}

bool show_by_processor() {
    SDL_Surface* s = SDL_GetWindowSurface(sdl_backend::window);
    if (!s) return false;
    const bool integer_scale = sdl_backend::options.integer_scale, is_565 = !layout_555();
    if (!scaler.configured_for(s->w, s->h, integer_scale, is_565)) scaler.configure(s->w, s->h, integer_scale, is_565);
    const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    if (direct) {
        scaler.scale(frame.data(), 640, static_cast<uint32_t*>(s->pixels), static_cast<size_t>(s->pitch));
    } else {
        converted.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
        scaler.scale(frame.data(), 640, converted.data(), static_cast<size_t>(s->w) * 4);
        SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_RGB888, converted.data(), s->w * 4, s->format->format, s->pixels,
                          s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return SDL_UpdateWindowSurface(sdl_backend::window) == 0;
}

bool show_by_renderer() {
    if (SDL_UpdateTexture(texture, nullptr, frame.data(), 1280) != 0) return false;
    const int want = vsync_wanted ? 1 : 0;
    if (want != vsync_in_force) {
        SDL_RenderSetVSync(renderer, want);  // a renderer without vsync presents at once
        vsync_in_force = want;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const FramePlace p = place_frame(w, h, sdl_backend::options.integer_scale);
    const SDL_Rect to{p.x, p.y, p.width, p.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const bool whole = p.width == 640 * p.multiple && p.height == 480 * p.multiple;
    if (whole || !SDL_RenderTargetSupported(renderer)) {
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    } else {
        if (enlarged_multiple != p.multiple) {
            if (enlarged) SDL_DestroyTexture(enlarged);
            enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 640 * p.multiple,
                                         480 * p.multiple);
            if (enlarged) SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
            enlarged_multiple = enlarged ? p.multiple : 0;
        }
        if (enlarged && SDL_SetRenderTarget(renderer, enlarged) == 0) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, enlarged, nullptr, &to);
        } else {
            SDL_RenderCopy(renderer, texture, nullptr, &to);
        }
    }
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace

namespace sdl_backend {

// The window is also moved and sized by hand, for an X server without a
// window manager, where the full-screen state alone changes nothing.
void set_full_screen(bool full) {
    if (!window) return;
    const int monitor = options.monitor;
    SDL_Rect bounds{0, 0, windowed_width, windowed_height};
    SDL_GetDisplayBounds(monitor, &bounds);
    if (full) {
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowSize(window, windowed_width, windowed_height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(monitor), SDL_WINDOWPOS_CENTERED_DISPLAY(monitor));
    }
}

void toggle_full_screen() {
    if (window) set_full_screen((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0);
}

const uint16_t* shown_frame(bool* layout_565) {
    *layout_565 = !layout_555();
    return frame.data();
}

}  // namespace sdl_backend

void display_set_options(const DisplayOptions& options) { sdl_backend::options = options; }

int32_t display_create() { return sdl_backend::window ? DISPLAY_OK : DISPLAY_ERR_GENERIC; }

int32_t display_set_cooperative(WindowHandle window) {
    return window != 0 && sdl_backend::window ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

int32_t display_set_mode(int32_t width, int32_t height, int32_t bits) {
    if (!sdl_backend::window || width != 640 || height != 480 || bits != 16) return DISPLAY_ERR_GENERIC;
    mode_width = width;
    mode_height = height;
    if (!sdl_backend::options.window) sdl_backend::set_full_screen(true);
    SDL_ShowWindow(sdl_backend::window);
    SDL_RaiseWindow(sdl_backend::window);
    if (!renderer && !software && !choose_route()) return DISPLAY_ERR_GENERIC;
    const char* trace = SDL_getenv("QRX_TRACE_PRESENTS");
    if (trace && *trace && !present_trace) present_trace = std::fopen(trace, "w");
    return DISPLAY_OK;
}

int32_t display_get_mode(DisplayModeMasks* masks) {
    if (!renderer && !software) return DISPLAY_ERR_GENERIC;
    *masks = layout_555() ? DisplayModeMasks{0x7C00, 0x03E0, 0x001F} : DisplayModeMasks{0xF800, 0x07E0, 0x001F};
    return DISPLAY_OK;
}

int32_t display_create_primary() {
    if (software) return DISPLAY_OK;
    if (!renderer) return DISPLAY_ERR_GENERIC;
    if (texture) return DISPLAY_OK;
    return create_texture() ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

void display_wait_vertical_blank() { vsync_wanted = true; }

int32_t display_lock(bool /*wait*/, uint8_t** pixels, int32_t* pitch) {
    if (sdl_backend::surface_lost || (!texture && !software)) return DISPLAY_ERR_SURFACE_LOST;
    if (locked) return DISPLAY_ERR_BUSY;
    locked = true;
    *pixels = reinterpret_cast<uint8_t*>(frame.data());
    *pitch = 1280;
    return DISPLAY_OK;
}

int32_t display_unlock() {
    if (!locked) return DISPLAY_ERR_GENERIC;
    locked = false;
    const bool shown = software ? show_by_processor() : show_by_renderer();
    vsync_wanted = false;
    trace_present();
    // Full screen and screenshot keys work also while no screen reads the
    // keyboard (the intro, a slide).
    sdl_backend::pump_events();
    return shown ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

int32_t display_restore_surface() {
    if (software) {
        sdl_backend::surface_lost = false;
        return DISPLAY_OK;
    }
    if (!renderer) return DISPLAY_ERR_GENERIC;
    release_textures();
    locked = false;
    if (!create_texture()) return DISPLAY_ERR_GENERIC;
    sdl_backend::surface_lost = false;
    return DISPLAY_OK;
}

int32_t display_restore_mode() {
    if (!sdl_backend::window) return DISPLAY_ERR_GENERIC;
    SDL_SetWindowFullscreen(sdl_backend::window, 0);
    SDL_HideWindow(sdl_backend::window);
    return DISPLAY_OK;
}

void display_release_primary() {
    release_textures();
    locked = false;
}

void display_release() {
    display_release_primary();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    software = false;
    vsync_in_force = -1;
    if (present_trace) std::fclose(present_trace);
    present_trace = nullptr;
}
