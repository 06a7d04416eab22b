// The window's icon, decoded from the embedded PNG.
#include "platform/sdl/window_icon.h"

#include <png.h>

#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace sdl_backend {

// Needs the window to exist already; a failed decode or surface returns silently and leaves its
// icon unchanged.
void set_window_icon() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, window_icon_png, window_icon_png_size)) return;
    // Set before sizing the buffer, because PNG_IMAGE_SIZE depends on it: 48 x 48 x 4 is 9216
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    // The surface borrows rgba's pixels without copying, so the vector must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace sdl_backend
