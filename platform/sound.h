// The module-music library the viewer plays its songs through. Modules are
// read from the working directory by their bare file name, loop at their end,
// and are mixed on the audio thread; every call is made from the viewer's one
// thread.
#pragma once
#include <cstdint>
#include "platform/system.h"

using MusicHandle = uint32_t;

// The flag words the viewer passes. This library has one output set-up
// (stereo, 16-bit) and plays every module looping at its end, so it reads
// neither; the names say what the viewer asks for.
constexpr uint32_t SOUND_INIT_STEREO = 16;    // BASS_Init: stereo output
constexpr uint32_t MUSIC_LOAD_LOOPING = 261;  // BASS_MusicLoad: a module that loops

// The library's version number; the viewer accepts exactly 0x00080000.
uint32_t BASS_GetVersion();
// Opens the output device. device -1 is the default device. Non-zero on success.
int BASS_Init(int device, uint32_t frequency, uint32_t flags, WindowHandle window);
// Starts output (result ignored by the viewer).
int BASS_Start();
// Loads a module file (mem 0: from a file named by `file`); 0 on failure.
MusicHandle BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t flags);
// Plays the module from where it stands; non-zero on success.
int BASS_MusicPlay(MusicHandle handle);
// Plays the module from position `position`; with reset set it restarts from
// the beginning with fresh channel state. flags -1 keeps the load flags.
int BASS_MusicPlayEx(MusicHandle handle, uint32_t position, int flags, int reset);
// Silences the module; it keeps its position.
int BASS_ChannelStop(MusicHandle handle);
// Stops and releases the module.
void BASS_MusicFree(MusicHandle handle);
// Stops output.
int BASS_Stop();
// Releases the library; harmless when it was never initialised.
void BASS_Free();

// True once the output device has gone away while the library held it (a
// headset unplugged, the sound server ended): nothing is heard from then on,
// and every call above stays harmless.
bool sound_output_lost();
