// The background music: start-up of the sound library, the current song,
// song switching and the song keys F1 to F4. With sound off no library call
// is made, but the song bookkeeping still follows the keys.
#pragma once
#include <cstdint>
#include "viewer/shell/issue_content.h"

extern int32_t current_song;
extern uint32_t music_module;  // the sound library's handle of the loaded song, 0 for none
extern int32_t music_stopped;
// Set once the sound device has gone away during the run: the music stays
// off, and the song keys and the selector's choice do nothing.
extern int32_t music_lost;

// Version check, output start and the first module load; false after a
// refusal (its message box already shown). From here on a fatal error frees
// the library.
bool start_music();
void play_music();
void stop_music();
void free_sound_library();
void switch_song(int32_t song);
void handle_song_keys();
