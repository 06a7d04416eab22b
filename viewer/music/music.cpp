#include "viewer/music/music.h"

#include <cstdio>
#include <type_traits>

#include "platform/sound.h"
#include "platform/system.h"
#include "viewer/shell/advice.h"
#include "viewer/shell/fatal.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/program_state.h"

static_assert(std::is_same_v<MusicHandle, uint32_t>, "music_module holds the library's handle");

int32_t current_song = 0;
uint32_t music_module = 0;
int32_t music_stopped = 0;
int32_t music_lost = 0;

namespace {

constexpr uint32_t LIBRARY_VERSION = 0x00080000;
constexpr uint32_t OUTPUT_RATE = 44100;

MusicHandle load_song(int32_t song) {
    return BASS_MusicLoad(0, song_table[song].module_file, 0, 0, MUSIC_LOAD_LOOPING);
}

// Once the sound device has gone the run goes on without music: it is said
// once, on standard error (a message box would stop the reader), and from
// then on the song keys and the selector's choice change nothing.
bool output_gone() {
    if (music_lost) return true;
    if (sound_off || !sound_output_lost()) return false;
    music_lost = 1;
    std::fputs("The sound device is gone: the magazine goes on without music\n", stderr);
    return true;
}

}  // namespace

bool start_music() {
    add_exit_step(free_sound_library, ExitStepTime::after_message);
    if (BASS_GetVersion() != LIBRARY_VERSION) {
        sys_message_box("BASS version 0.8 was not loaded", "Incorrect BASS.DLL", MB_OK, 0);
        return false;
    }
    // Every sound choice of the settings plays at the same rate.
    if (!BASS_Init(-1, OUTPUT_RATE, SOUND_INIT_STEREO, main_window)) {
        sys_message_box("Can't initialize device", "Du er sannsynligvis homofil", MB_OK, 0,
                        advice_no_sound_device().c_str());
        return false;
    }
    BASS_Start();
    music_module = load_song(current_song);
    if (music_module == 0) fatal_error("BASS");
    return true;
}

void play_music() {
    if (output_gone()) return;
    BASS_MusicPlay(music_module);
}

void stop_music() {
    BASS_Stop();
    BASS_MusicFree(music_module);
    BASS_Free();
}

void free_sound_library() { BASS_Free(); }

void switch_song(int32_t song) {
    if (song == current_song || output_gone()) return;
    if (sound_off) {
        current_song = song;
        return;
    }
    BASS_MusicFree(music_module);
    music_module = load_song(song);
    if (music_module == 0) fatal_error("BASS:skiftesang");
    if (!BASS_MusicPlay(music_module)) fatal_error("BASS:spillesang");
    current_song = song;
}

void handle_song_keys() {
    if (output_gone()) return;
    if (key_down[KEY_F1]) switch_song(0);
    if (key_down[KEY_F2]) switch_song(1);
    if (key_down[KEY_F3]) switch_song(2);
    if (key_down[KEY_F4]) {
        if (music_stopped == 0) {
            if (!sound_off) BASS_ChannelStop(music_module);
            music_stopped = 1;
        } else {
            if (!sound_off) BASS_MusicPlayEx(music_module, 0, -1, 1);
            music_stopped = 0;
        }
        // One press toggles once: the screen stands still until F4 is let go.
        wait_for_release(KEY_F4);
    }
}
