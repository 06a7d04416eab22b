// The module-music library in the browser: libopenmpt renders on the page's
// main thread into Web Audio. The page's output (an AudioWorklet holding a
// ring buffer, or a ScriptProcessorNode where worklets are not available)
// asks for samples when its queue runs low; the request is answered between
// the viewer's frames by qrx_sound_render below, at 44,100 Hz stereo.
//
// Every change of what plays (a song started, stopped, restarted, output
// stopped) drops what the output still had queued, so it is heard at once;
// when nothing new comes the output falls from its last sample to silence
// over 256 frames, as the desktop mixer does.
#include "platform/sound.h"

#include <emscripten.h>

#include <vector>

#include "platform/module_stream.h"

namespace {

constexpr int32_t CHUNK_FRAMES = 4096;

bool output_open = false;
bool output_running = false;
int32_t output_rate = 44100;
ModuleTable songs;
int16_t chunk[2 * CHUNK_FRAMES];

struct Audible {
    openmpt_module* module = nullptr;
    bool playing = false;
} audible;

// clang-format off
EM_JS(int, page_audio_open, (), { return Module.qrx.audioOpen(); });
EM_JS(void, page_audio_changed, (), { Module.qrx.audioChanged(); });
EM_JS(void, page_audio_close, (), { Module.qrx.audioClose(); });
EM_JS(int, page_audio_lost, (), { return Module.qrx.audioLost() ? 1 : 0; });
// clang-format on

void hand_over(openmpt_module* module, bool playing) {
    audible.module = module;
    audible.playing = playing;
    if (output_open) page_audio_changed();
}

}  // namespace

// The page's side: renders up to `frames` frames (at most 4096) into the
// buffer qrx_sound_samples points at; 0 while nothing plays.
extern "C" EMSCRIPTEN_KEEPALIVE int qrx_sound_render(int frames) {
    if (!output_running || !audible.module || !audible.playing || frames <= 0) return 0;
    size_t n = static_cast<size_t>(frames < CHUNK_FRAMES ? frames : CHUNK_FRAMES);
    return static_cast<int>(render_module(audible.module, output_rate, chunk, n));
}

extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* qrx_sound_samples() { return chunk; }

uint32_t BASS_GetVersion() { return 0x00080000; }

int BASS_Init(int /*device*/, uint32_t frequency, uint32_t /*flags*/, WindowHandle /*window*/) {
    if (output_open || frequency == 0) return 0;
    audible = Audible{};
    output_running = false;
    // The page's output was made at the viewer's one rate; should a browser
    // have chosen another, the songs are rendered at that one.
    output_rate = page_audio_open();
    if (output_rate <= 0) return 0;
    output_open = true;
    return 1;
}

int BASS_Start() {
    if (!output_open) return 0;
    output_running = true;
    page_audio_changed();
    return 1;
}

MusicHandle BASS_MusicLoad(int mem, const char* file, uint32_t offset, uint32_t length, uint32_t /*flags*/) {
    if (!output_open || mem != 0 || !file) return 0;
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
        openmpt_module* fresh = reopen_module(*m, position);
        if (!fresh) return 0;
        openmpt_module_destroy(m->module);
        m->module = fresh;
    } else {
        openmpt_module_set_position_order_row(m->module, static_cast<int32_t>(position), 0);
    }
    hand_over(m->module, true);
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
    if (audible.module == m->module) hand_over(nullptr, false);
    openmpt_module_destroy(m->module);
    songs.forget(m);
}

int BASS_Stop() {
    if (!output_open) return 0;
    output_running = false;
    page_audio_changed();
    return 1;
}

void BASS_Free() {
    if (output_open) page_audio_close();
    output_open = false;
    output_running = false;
    audible = Audible{};
    songs.clear();
}

// The page's audio output has gone when the browser closed its AudioContext.
bool sound_output_lost() { return output_open && page_audio_lost() != 0; }
