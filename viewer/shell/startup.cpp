#include "viewer/shell/startup.h"

#include "common/settings.h"
#include "platform/system.h"
#include "viewer/graphics/archive.h"
#include "viewer/graphics/assets.h"
#include "viewer/graphics/fonts.h"
#include "viewer/graphics/pixels.h"
#include "viewer/music/intro.h"
#include "viewer/music/music.h"
#include "viewer/reader/article_viewer.h"
#include "viewer/reader/layout.h"
#include "viewer/shell/advice.h"
#include "viewer/shell/contents_menu.h"
#include "viewer/shell/display.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/issue_content.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"
#include "viewer/shell/random.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/screen_pictures.h"

namespace {

// The viewer's reading of the settings file: without it there is nothing to
// start, and the reader is told why.
void load_viewer_settings() {
    if (!read_settings_file(settings_path, settings)) {
        sys_message_box("Error Loading Configuration file", "Quorlix Six Error", MB_OK, 0,
                        advice_no_settings(settings_path).c_str());
        sys_exit(0);
    }
}

void main_loop() {
    while (quit_requested == 0) {
        int row = run_contents_menu();
        if (row < 0 || row >= CONTENTS_ROWS || contents_table[row].kind != CONTENTS_ARTICLE) continue;
        if (quit_requested) break;
        view_article(row);
    }
}

void shut_down() {
    shutdown_display();
    sys_show_cursor(true);
    shutdown_keyboard();
    if (!sound_off) stop_music();
}

// A close request from the window manager ends the viewer through the
// shutdown order, with status 0.
void close_viewer() {
    shut_down();
    sys_exit(0);
}

}  // namespace

bool create_main_window() {
    main_window = sys_create_window("Quorlix issue six", "Quorlix issue six");
    return main_window != 0;
}

int viewer_main() {
    // Until the settings say NO SOUND, a fatal error frees the sound library,
    // which is harmless before it was initialised.
    add_exit_step(free_sound_library, ExitStepTime::after_message);
    set_close_handler(close_viewer);
    load_archive_directory(archive_path);
    load_viewer_settings();
    // NO SOUND holds from the moment it is read: a fatal error before the
    // sound step must not call the sound library either.
    if (settings.sample_rate_choice == 3) {
        sound_off = 1;
        remove_exit_step(free_sound_library);
    }
    if (!create_main_window()) fatal_error("Couldn't create window");

    switch (settings.sample_rate_choice) {
        case 0:
        case 1:
        case 2:
            if (!start_music()) return 0;
            break;
        case 3: break;
        default:
            sys_message_box("Incorrect sampling rate", "Du er sannsynligvis homofil", MB_OK, 0,
                            advice_bad_sample_rate(settings_path).c_str());
            return 0;
    }

    if (init_keyboard() < 0) fatal_error("Error Initializing DirectInput");
    sys_show_cursor(false);
    if (!set_display_mode(640, 480, 16)) fatal_setup_error("DirectX Modeset");
    if (!create_primary_surface()) fatal_setup_error("DirectX Surface");
    seed_random(sys_tick_count());

    begin_frame();
    clear_buffer(FRAME_HEIGHT, FRAME_PITCH, frame_buffer);
    present_frame();

    cut_fonts();
    fill_font_table();
    load_screen_furniture();
    run_intro(intro_picture.name);
    if (!sound_off) play_music();

    load_picture(top_banner, top_banner_picture);
    load_picture(bottom_strip, bottom_strip_picture);
    load_picture(scroll_bar_image, scroll_bar_picture);
    load_picture(scroll_dot_image, scroll_dot_picture);

    begin_frame();
    top_banner.blit(0, 0, frame_pitch, frame_buffer);
    bottom_strip.blit(0, 430, frame_pitch, frame_buffer);
    present_frame();

    main_loop();
    shut_down();
    return 0;
}

// Called by the tests between cases; the program itself starts clean.
// cppcheck-suppress unusedFunction
void reset_viewer_state() {
    reset_exit_path();
    reset_program_state();
    release_screen_furniture();
    settings = Settings{};
    reset_display();
    reset_keyboard();
    current_song = 0;
    music_module = 0;
    music_stopped = 0;
    music_lost = 0;
    reset_contents_menu();
    release_article_images();
    free_page_strip();
    random_state = 1;
}
