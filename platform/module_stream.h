// Tracker modules as the sound layer plays them: opened from the file's bytes
// through libopenmpt with its log silenced, set to repeat forever, and
// rendered as interleaved 16-bit stereo. The sound backends load their songs
// through load_module_file; the benchmarks render through the same functions.
#pragma once
#include <libopenmpt/libopenmpt.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound.h"

// The module, or null with the reason in `error`.
inline openmpt_module* open_module(const void* data, size_t size, std::string* error) {
    int code = 0;
    const char* message = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, &code, &message, nullptr);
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

// A song as a sound backend holds it: the file's bytes stay, for a restart
// with fresh channel state.
struct LoadedModule {
    MusicHandle handle = 0;
    std::vector<char> bytes;
    openmpt_module* module = nullptr;
};

// Reads `length` bytes at `offset` of `file` (0: to the end) and opens them
// as a module. False, with the reason on standard error, when the file cannot
// be read or holds no module.
inline bool load_module_file(const char* file, uint32_t offset, uint32_t length, LoadedModule& m) {
    std::ifstream in(file, std::ios::binary);
    if (in) in.seekg(offset);
    if (in && length == 0) {
        m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (in) {
        m.bytes.resize(length);
        in.read(m.bytes.data(), length);
        m.bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (!in.is_open() || m.bytes.empty()) {
        std::fprintf(stderr, "sound: cannot read %s\n", file);
        return false;
    }
    std::string error;
    m.module = open_module(m.bytes.data(), m.bytes.size(), &error);
    if (!m.module) {
        std::fprintf(stderr, "sound: %s is not a module (%s)\n", file, error.c_str());
        return false;
    }
    return true;
}

// The songs a backend has loaded, by handle (never 0). Viewer thread only.
class ModuleTable {
public:
    // Loads the module as load_module_file does; its new handle, or 0.
    MusicHandle load(const char* file, uint32_t offset, uint32_t length) {
        LoadedModule m;
        if (!load_module_file(file, offset, length, m)) return 0;
        m.handle = ++last_handle_;
        if (m.handle == 0) m.handle = ++last_handle_;
        loaded_.push_back(std::move(m));
        return loaded_.back().handle;
    }
    LoadedModule* find(MusicHandle handle) {
        for (LoadedModule& m : loaded_)
            if (m.handle == handle && handle != 0) return &m;
        return nullptr;
    }
    // Drops the entry; the caller has dealt with its module.
    void forget(LoadedModule* m) { loaded_.erase(loaded_.begin() + (m - loaded_.data())); }
    // Destroys every module and empties the table.
    void clear() {
        for (LoadedModule& m : loaded_) openmpt_module_destroy(m.module);
        loaded_.clear();
    }

private:
    MusicHandle last_handle_ = 0;
    std::vector<LoadedModule> loaded_;
};

// The song from its kept bytes, at order `position` with every channel as it
// was at load time; null when the bytes no longer open.
inline openmpt_module* reopen_module(const LoadedModule& m, uint32_t position) {
    openmpt_module* fresh = open_module(m.bytes.data(), m.bytes.size(), nullptr);
    if (fresh && position != 0) openmpt_module_set_position_order_row(fresh, static_cast<int32_t>(position), 0);
    return fresh;
}
