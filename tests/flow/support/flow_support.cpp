/*
 * Starts the viewer for a flow test either whole, through its entry point, or only as far as its
 * drawn screen furniture. The second way fills program-wide values such as the settings and the
 * archive directory. Decoding a picture for comparison reads that same directory, so an archive
 * has to be loaded first.
 */
#include "tests/flow/support/flow_support.h"

#include "platform/fake/fake_platform.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/jpeg.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/music.h"
#include "viewer/shell/display.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

namespace qrxtest {

int run_viewer() {
    int returned = 0;
    // The lambda keeps the entry point's return value, which counts only when no fatal end cut the
    // run short.
    const FatalEnd end = run_to_end([&] { returned = viewer_main(); });
    return end.ended ? end.status : returned;
}

void open_screens(const Settings& s, bool write_issue) {
    if (write_issue) write_test_issue(".");
    settings = s;
    load_archive_directory(archive_path);
    create_main_window();
    if (s.sample_rate_choice == 3)
        sound_off = 1;
    else
        start_music();
    init_keyboard();
    set_display_mode(640, 480, 16);
    create_primary_surface();
    // A row is 640 pixels of two bytes, hence 1280.
    clear_buffer(480, 1280, frame_buffer);
    cut_fonts();
    fill_font_table();
    load_screen_furniture();
    load_jpeg_entry_checked(top_banner, "topa.jpg", 1, 640, 1, 100);
    load_jpeg_entry_checked(bottom_strip, "bunn6.jpg", 1, 640, 1, 50);
    load_pcx_entry(scroll_bar_image, "scroll.pcx", 80, 5);
    load_pcx_entry(scroll_dot_image, "dot.pcx", 4, 3);
    top_banner.blit(0, 0, frame_pitch, frame_buffer);
    // The strip is 50 rows high, so starting at row 430 it ends at the screen's last row, 479.
    bottom_strip.blit(0, 430, frame_pitch, frame_buffer);
}

std::vector<uint16_t> decoded_picture_565(const char* name, uint32_t& width) {
    const ArchiveEntry& entry = archive_directory.entries[find_archive_entry(name)];
    uint32_t height = 0;
    read_jpeg_size(archive_path, entry.offset, &width, &height);
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    decode_jpeg_bgr(archive_path, entry.offset, bgr.data(), bgr.size());
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    // The decoder delivers blue first, so the three bytes are passed in reverse.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = pack_rgb565(bgr[3 * i + 2], bgr[3 * i + 1], bgr[3 * i]);
    return pixels;
}

}  // namespace qrxtest
