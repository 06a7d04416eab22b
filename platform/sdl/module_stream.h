// Tracker modules as the sound layer plays them: opened from the file's bytes
// through libopenmpt with its log silenced, set to repeat forever, and
// rendered as interleaved 16-bit stereo. The benchmarks render through the
// same two functions.
#pragma once
#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The module, or null with the reason in `error`.
inline openmpt_module* open_module(const void* data, size_t size, std::string* error) {
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                                openmpt_error_func_ignore, nullptr, &code, &message,
                                                                nullptr);
    if (!module) {
        if (error) *error = message && *message ? message : "not a module file";
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    openmpt_module_set_repeat_count(module, -1);
    return module;
}

// Renders `frames` stereo frames at `rate` into `out` (2 x frames samples);
// returns the frames rendered, which only falls short at a module's end.
inline size_t render_module(openmpt_module* module, int32_t rate, int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        size_t n = openmpt_module_read_interleaved_stereo(module, rate, frames - done, out + 2 * done);
        if (n == 0) break;
        done += n;
    }
    return done;
}
