// The display service over SDL2: the hidden window goes desktop-resolution
// full screen, the 640 x 480 frame lives in a streaming texture of the mode's
// 16-bit layout and is scaled sharply (nearest neighbour, aspect kept,
// letterboxed). The vertical-blank wait is the renderer's vsync for the next
// present.
#include "platform/display.h"

#include <cstdio>
#include <cstring>

#include "platform/sdl/sdl_backend.h"

namespace {

SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int32_t mode_width = 640;
int32_t mode_height = 480;
bool locked = false;
bool vsync_wanted = false;  // a wait came before this present
int vsync_in_force = -1;    // what the renderer was last told; -1 unknown

// QRX_PIXEL_LAYOUT=555 selects the 5-5-5 layout, to see the viewer's other
// code path by eye; 5-6-5 otherwise.
bool layout_555() {
    const char* v = SDL_getenv("QRX_PIXEL_LAYOUT");
    return v && std::strcmp(v, "555") == 0;
}

bool create_texture() {
    texture = SDL_CreateTexture(renderer, layout_555() ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565,
                                SDL_TEXTUREACCESS_STREAMING, mode_width, mode_height);
    return texture != nullptr;
}

}  // namespace

void display_set_options(const DisplayOptions& options) { sdl_backend::options = options; }

int32_t display_create() { return sdl_backend::window ? DISPLAY_OK : DISPLAY_ERR_GENERIC; }

int32_t display_set_cooperative(WindowHandle window) {
    return window != 0 && sdl_backend::window ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

int32_t display_set_mode(int32_t width, int32_t height, int32_t bits) {
    if (!sdl_backend::window || width <= 0 || height <= 0 || bits != 16) return DISPLAY_ERR_GENERIC;
    mode_width = width;
    mode_height = height;
    SDL_SetWindowFullscreen(sdl_backend::window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowWindow(sdl_backend::window);
    SDL_RaiseWindow(sdl_backend::window);
    if (!renderer) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        renderer = SDL_CreateRenderer(sdl_backend::window, -1, 0);
        if (!renderer) {
            std::fprintf(stderr, "display: %s\n", SDL_GetError());
            return DISPLAY_ERR_GENERIC;
        }
    }
    SDL_RenderSetLogicalSize(renderer, width, height);
    return DISPLAY_OK;
}

int32_t display_get_mode(DisplayModeMasks* masks) {
    if (!renderer) return DISPLAY_ERR_GENERIC;
    *masks = layout_555() ? DisplayModeMasks{0x7C00, 0x03E0, 0x001F} : DisplayModeMasks{0xF800, 0x07E0, 0x001F};
    return DISPLAY_OK;
}

int32_t display_create_primary() {
    if (!renderer) return DISPLAY_ERR_GENERIC;
    if (texture) return DISPLAY_OK;
    return create_texture() ? DISPLAY_OK : DISPLAY_ERR_GENERIC;
}

void display_wait_vertical_blank() { vsync_wanted = true; }

int32_t display_lock(bool /*wait*/, uint8_t** pixels, int32_t* pitch) {
    if (sdl_backend::surface_lost || !texture) return DISPLAY_ERR_SURFACE_LOST;
    if (locked) return DISPLAY_ERR_BUSY;
    void* p = nullptr;
    int row_bytes = 0;
    if (SDL_LockTexture(texture, nullptr, &p, &row_bytes) != 0) return DISPLAY_ERR_GENERIC;
    locked = true;
    *pixels = static_cast<uint8_t*>(p);
    *pitch = row_bytes;
    return DISPLAY_OK;
}

int32_t display_unlock() {
    if (!locked) return DISPLAY_ERR_GENERIC;
    SDL_UnlockTexture(texture);
    locked = false;
    int want = vsync_wanted ? 1 : 0;
    vsync_wanted = false;
    if (want != vsync_in_force) {
        SDL_RenderSetVSync(renderer, want);  // a renderer without vsync presents at once
        vsync_in_force = want;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return DISPLAY_OK;
}

int32_t display_restore_surface() {
    if (!renderer) return DISPLAY_ERR_GENERIC;
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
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
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    locked = false;
}

void display_release() {
    display_release_primary();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    vsync_in_force = -1;
}
