// The module-music library over SDL audio (44,100 Hz, stereo, 16-bit) and
// libopenmpt. Files are read and modules created on the viewer's thread; the
// audio thread only renders the module it was handed. The hand-over (which
// module plays, playing or silent) is the one thing done under SDL's audio
// lock, so loading a song never holds up the mixer.
#include "platform/sound.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "platform/module_stream.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// The event pump looks for this device among the removed ones.
SDL_AudioDeviceID& audio_device = sdl_backend::audio_output;
int32_t output_rate = 44100;
bool audio_started_here = false;
ModuleTable songs;

// Read by the audio thread; written only under the audio lock.
struct Audible {
    openmpt_module* module = nullptr;
    bool playing = false;
} audible;

// The mixer's own memory (audio thread only): the last frame it played, so
// that music that stops (F4, a song switch) falls to silence over a few
// milliseconds instead of with a click.
struct Tail {
    int16_t last[2] = {0, 0};
    int32_t left = 0;  // frames of the fade still to go
} tail;

constexpr int32_t TAIL_FRAMES = 256;

void mix(void*, Uint8* stream, int len) {
    auto* out = reinterpret_cast<int16_t*>(stream);
    size_t frames = static_cast<size_t>(len) / 4;
    size_t done = 0;
    if (audible.module && audible.playing) done = render_module(audible.module, output_rate, out, frames);
    if (done > 0) {
        tail.last[0] = out[2 * done - 2];
        tail.last[1] = out[2 * done - 1];
        tail.left = TAIL_FRAMES;
    }
    for (size_t i = done; i < frames; ++i) {
        for (int c = 0; c < 2; ++c)
            out[2 * i + c] = static_cast<int16_t>(static_cast<int32_t>(tail.last[c]) * tail.left / TAIL_FRAMES);
        if (tail.left > 0) --tail.left;
    }
}

// A module freed while it was heard: a song switch frees the old song
// before it loads the next, and the mixer goes on playing the old one until
// the next is handed over, so that a switch has no silence while the file
// loads. Viewer thread only.
openmpt_module* retiring = nullptr;

void destroy_retiring() {
    if (retiring) openmpt_module_destroy(retiring);
    retiring = nullptr;
}

// Changes what the audio thread plays; the only code that takes the lock.
// A retiring module is no longer heard once this returns.
void hand_over(openmpt_module* module, bool playing) {
    SDL_LockAudioDevice(audio_device);
    audible.module = module;
    audible.playing = playing;
    SDL_UnlockAudioDevice(audio_device);
    if (retiring != module) destroy_retiring();
}

}  // namespace

uint32_t BASS_GetVersion() { return 0x00080000; }

int BASS_Init(int /*device*/, uint32_t frequency, uint32_t /*flags*/, WindowHandle /*window*/) {
    if (audio_device != 0 || frequency == 0) return 0;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "audio: %s\n", SDL_GetError());
            return 0;
        }
        audio_started_here = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(frequency);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = mix;
    SDL_AudioSpec have{};
    audible = Audible{};
    tail = Tail{};
    output_rate = want.freq;  // the device opens paused: the mixer runs only after BASS_Start
    sdl_backend::audio_output_removed = false;
    audio_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_device == 0) {
        std::fprintf(stderr, "audio: %s\n", SDL_GetError());
        if (audio_started_here) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_started_here = false;
        return 0;
    }
    return 1;
}

int BASS_Start() {
    if (audio_device == 0) return 0;
    SDL_PauseAudioDevice(audio_device, 0);
    return 1;
}

MusicHandle BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t /*flags*/) {
    if (audio_device == 0 || mem != 0 || !file) return 0;
    return songs.load(file, offset, length);
}

int BASS_MusicPlay(MusicHandle handle) {
    LoadedModule* m = songs.find(handle);
    if (!m) return 0;
    hand_over(m->module, true);
    return 1;
}

int BASS_MusicPlayEx(MusicHandle handle, uint32_t position, int /*flags*/, int reset) {
    LoadedModule* m = songs.find(handle);
    if (!m) return 0;
    if (reset) {
        // A fresh module from the kept bytes: beginning of the song, every
        // channel as it was at load time. Made before the lock is taken.
        openmpt_module* fresh = reopen_module(*m, position);
        if (!fresh) return 0;
        openmpt_module* old = m->module;
        m->module = fresh;
        hand_over(fresh, true);
        openmpt_module_destroy(old);
        return 1;
    }
    SDL_LockAudioDevice(audio_device);
    openmpt_module_set_position_order_row(m->module, static_cast<int32_t>(position), 0);
    audible.module = m->module;
    audible.playing = true;
    SDL_UnlockAudioDevice(audio_device);
    destroy_retiring();
    return 1;
}

int BASS_ChannelStop(MusicHandle handle) {
    LoadedModule* m = songs.find(handle);
    if (!m) return 0;
    if (audible.module == m->module) hand_over(m->module, false);
    return 1;
}

void BASS_MusicFree(MusicHandle handle) {
    LoadedModule* m = songs.find(handle);
    if (!m) return;
    if (audible.module == m->module && audible.playing) {
        destroy_retiring();
        retiring = m->module;
    } else {
        if (audible.module == m->module) hand_over(nullptr, false);
        openmpt_module_destroy(m->module);
    }
    songs.forget(m);
}

int BASS_Stop() {
    if (audio_device == 0) return 0;
    SDL_PauseAudioDevice(audio_device, 1);
    return 1;
}

void BASS_Free() {
    if (audio_device != 0) {
        SDL_CloseAudioDevice(audio_device);  // the audio thread has ended when this returns
        audio_device = 0;
    }
    audible = Audible{};
    destroy_retiring();
    songs.clear();
    if (audio_started_here) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started_here = false;
}

bool sound_output_lost() {
    if (audio_device == 0) return false;
    sdl_backend::pump_events();
    return sdl_backend::audio_output_removed;
}
