// The SDL sound backend on SDL's dummy audio driver: it notices the removal
// of the output device it opened from SDL's event queue, where SDL puts the
// event when a headset is unplugged or the sound server goes; the events are
// injected here.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/sdl/sdl_backend.h"
#include "platform/sound.h"

namespace {

void push_removal(SDL_AudioDeviceID which, bool capture) {
    SDL_Event e{};
    e.type = SDL_AUDIODEVICEREMOVED;
    e.adevice.which = which;
    e.adevice.iscapture = capture ? 1 : 0;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

}  // namespace

TEST(SdlSound, OnlyTheRemovalOfItsOwnOutputDeviceCounts) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    EXPECT_FALSE(sound_output_lost());  // nothing open yet

    ASSERT_NE(BASS_Init(-1, 44100, SOUND_INIT_STEREO, 0), 0);
    BASS_Start();
    const SDL_AudioDeviceID mine = sdl_backend::audio_output;
    ASSERT_NE(mine, 0u);
    EXPECT_FALSE(sound_output_lost());

    push_removal(mine + 1, false);  // another output
    push_removal(mine, true);       // a microphone of the same number
    EXPECT_FALSE(sound_output_lost());

    push_removal(mine, false);
    EXPECT_TRUE(sound_output_lost());
    EXPECT_TRUE(sound_output_lost());  // and it stays lost

    // The library's calls stay harmless on the lost device.
    EXPECT_EQ(BASS_MusicLoad(0, "no such module.xm", 0, 0, MUSIC_LOAD_LOOPING), 0u);
    BASS_Stop();
    BASS_Free();
    EXPECT_FALSE(sound_output_lost());

    // A device opened afresh starts out present.
    ASSERT_NE(BASS_Init(-1, 44100, SOUND_INIT_STEREO, 0), 0);
    EXPECT_FALSE(sound_output_lost());
    BASS_Free();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
