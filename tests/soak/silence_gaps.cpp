// Finds the gaps of digital silence in the viewer's sound: 16-bit stereo at
// 44,100 Hz. Prints the offset of the first sound, the sound's length, and
// every run of frames whose samples are all exactly zero that starts after
// the first sound and lasts longer than MIN_MS, all in milliseconds.
//   qrx_silence_gaps FILE MIN_MS
//       a recording, as SDL's disk audio writes it;
//   qrx_silence_gaps --module MODULE SECONDS MIN_MS
//       a song's own first SECONDS, rendered as the sound layer renders it
//       (the silences that belong to the song itself).
// Output: "first MS", then one line "gap START_MS LENGTH_MS" each, then
// "length MS".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/module_stream.h"

namespace {

constexpr double FRAMES_PER_MS = 44.1;

class GapFinder {
public:
    explicit GapFinder(double min_ms) : min_ms_(min_ms) {}

    void add(const int16_t* stereo, size_t frames) {
        for (size_t i = 0; i < frames; ++i, ++frame) {
            const bool silent = stereo[2 * i] == 0 && stereo[2 * i + 1] == 0;
            if (!heard) {
                if (silent) continue;
                heard = true;
                first = frame;
                std::printf("first %.1f\n", first / FRAMES_PER_MS);
            }
            if (silent && !in_run) {
                in_run = true;
                run_start = frame;
            } else if (!silent) {
                end_run();
            }
        }
    }

    void finish() {
        end_run();
        std::printf("length %.1f\n", frame / FRAMES_PER_MS);
    }

private:
    void end_run() {
        if (in_run && (frame - run_start) / FRAMES_PER_MS > min_ms_)
            std::printf("gap %.1f %.1f\n", (run_start - first) / FRAMES_PER_MS, (frame - run_start) / FRAMES_PER_MS);
        in_run = false;
    }

    double min_ms_;
    uint64_t frame = 0, first = 0, run_start = 0;
    bool heard = false, in_run = false;
};

}  // namespace

int main(int argc, char** argv) {
    const bool module = argc == 5 && std::strcmp(argv[1], "--module") == 0;
    if (!module && argc != 3) {
        std::fprintf(stderr, "usage: qrx_silence_gaps FILE MIN_MS | --module MODULE SECONDS MIN_MS\n");
        return 2;
    }
    GapFinder gaps(std::atof(argv[argc - 1]));
    std::vector<int16_t> buffer(2 * 65536);
    if (module) {
        LoadedModule m;
        if (!load_module_file(argv[2], 0, 0, m)) return 1;
        size_t left = static_cast<size_t>(std::atof(argv[3]) * 44100);
        while (left > 0) {
            const size_t n = render_module(m.module, 44100, buffer.data(), std::min(left, buffer.size() / 2));
            if (n == 0) break;
            gaps.add(buffer.data(), n);
            left -= n;
        }
        openmpt_module_destroy(m.module);
    } else {
        std::FILE* f = std::fopen(argv[1], "rb");
        if (f == nullptr) {
            std::perror(argv[1]);
            return 1;
        }
        size_t got;
        while ((got = std::fread(buffer.data(), 4, buffer.size() / 2, f)) > 0) gaps.add(buffer.data(), got);
        std::fclose(f);
    }
    gaps.finish();
    return 0;
}
