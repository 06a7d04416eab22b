// Arranging on a score: chords held by alternating pad voices, arpeggios,
// drum rolls, risers and the kick-driven volume pumping of dance music.
#pragma once
#include <string_view>
#include <vector>

#include "tools/musicgen/score.h"

namespace musicgen {

// Notes of a space-separated list of names ("A3 C4 E4").
std::vector<int> notes_of(std::string_view names);

// Pads hold each chord on one of two channel groups and release the other
// group as the new chord starts, so released chords ring into the next.
// A release silences both groups.
struct PadVoices {
    int first_a;  // first channel of group A
    int first_b;  // first channel of group B
    int voices;   // channels in each group
    int instrument;
    int volume = -1;
    int spread = 0;    // panning step from voice to voice, the middle voice centred
    bool on_b = true;  // group of the chord last played
};
void pad_chord(Score& score, PadVoices& pads, int row, std::string_view chord, int transpose = 0);
void pad_release(Score& score, PadVoices& pads, int row);

// Plays tones[pattern[i % n]] every `step` rows for `rows` rows.
void arpeggio(Score& score, int channel, int row, int rows, const std::vector<int>& tones,
              const std::vector<int>& pattern, int step, int instrument, int volume);

// A hit every `step` rows for `rows` rows, its volume rising from v0 to v1.
void roll(Score& score, int channel, int row, int rows, int step, int instrument, int note, int v0, int v1);

// A slide upwards over `rows` rows with the volume rising from v0 to v1,
// cut at its end.
void riser(Score& score, int channel, int row, int rows, int instrument, int note, int v0, int v1,
           uint8_t slide = 0x02);

// Scales the volumes the channel sets in [row, end), by `from` at the start
// rising (or falling) evenly to `to` at the end: fades in and out.
void scale_volumes(Score& score, int channel, int row, int end, double from, double to);

// Pans every note of the channel whose effect column is free.
void pan_notes(Score& score, int channel, uint8_t pan);

// On every beat of [row, end) the channels dip to `low` and climb back to
// about `high` over the next two rows with volume slides (at six ticks a
// row). Rows whose volume column is already taken keep it.
void pump(Score& score, const std::vector<int>& channels, int row, int end, int low, int high);

}  // namespace musicgen
