// F12: the frame last shown, saved as a 640 x 480 PNG in exact colours (each
// channel widened from 16 bits as `qrx export` widens it) in the user's
// pictures folder, else the home folder, under a name with the date and
// time; the path goes to standard error.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/png_writer.h"
#include "platform/sdl/sdl_backend.h"

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string pictures_folder() {
    std::string folder;
    if (FILE* p = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
        char line[4096];
        if (std::fgets(line, sizeof line, p)) folder = line;
        pclose(p);
    }
    while (!folder.empty() && (folder.back() == '\n' || folder.back() == '/')) folder.pop_back();
    if (is_folder(folder)) return folder;
    const char* home = std::getenv("HOME");
    return home && is_folder(home) ? home : ".";
}

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

namespace sdl_backend {

void save_screenshot() {
    bool layout_565 = true;
    const uint16_t* frame = shown_frame(&layout_565);
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    const std::string stem = pictures_folder() + "/quorlix6-" + stamp;
    std::string path = stem + ".png";
    for (int n = 2; exists(path) && n < 1000; ++n) path = stem + "-" + std::to_string(n) + ".png";
    std::string error;
    if (write_png_16(path, 640, 480, frame, 640, layout_565 ? PixelLayout::rgb565 : PixelLayout::rgb555, error))
        std::fprintf(stderr, "screenshot: %s\n", path.c_str());
    else
        std::fprintf(stderr, "screenshot: cannot write %s: %s\n", path.c_str(), error.c_str());
}

}  // namespace sdl_backend
