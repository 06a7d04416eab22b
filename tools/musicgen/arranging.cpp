/*
 * Turns chords, patterns and ramps into cells of a Score. Chord text passes through notes_of, and
 * notes are written with put_note, which replaces the whole cell. Rows are absolute positions on
 * the timeline, and the pad group in use is kept in the caller's PadVoices between calls.
 * scale_volumes, pan_notes and pump rework cells already written, so they run after the notes are
 * placed.
 */
#include "tools/musicgen/arranging.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace musicgen {

std::vector<int> notes_of(std::string_view names) {
    std::vector<int> notes;
    size_t pos = 0;
    while (pos < names.size()) {
        if (names[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = names.find(' ', pos);
        if (end == std::string_view::npos) end = names.size();
        notes.push_back(note_value(names.substr(pos, end - pos)));
        pos = end;
    }
    return notes;
}

void pad_chord(Score& score, PadVoices& pads, int row, std::string_view chord, int transpose) {
    const std::vector<int> notes = notes_of(chord);
    // Release first: put_key_off clears its cell, so done later it would wipe out the new chord.
    // Voices the chord has no note for keep the key off.
    pad_release(score, pads, row);
    pads.on_b = !pads.on_b;
    const int first = pads.on_b ? pads.first_b : pads.first_a;
    for (int v = 0; v < pads.voices && v < static_cast<int>(notes.size()); ++v) {
        put_note(score, first + v, row, notes[static_cast<size_t>(v)] + transpose, pads.instrument, pads.volume);
        XmCell& cell = score.at(row, first + v);
        if (pads.spread && cell.effect == 0 && cell.param == 0) {
            cell.effect = FX_PANNING;
            // With 3 voices and spread 56 the voices land at 72, 128 and 184.
            cell.param = static_cast<uint8_t>(std::clamp(128 + (2 * v - (pads.voices - 1)) * pads.spread / 2, 0, 255));
        }
    }
}

void pad_release(Score& score, PadVoices& pads, int row) {
    // Both groups: when the song loops, what sounds here may differ from
    // what the score held on the way in.
    for (int v = 0; v < pads.voices; ++v) {
        put_key_off(score, pads.first_a + v, row);
        put_key_off(score, pads.first_b + v, row);
    }
}

void arpeggio(Score& score, int channel, int row, int rows, const std::vector<int>& tones,
              const std::vector<int>& pattern, int step, int instrument, int volume) {
    // tones and pattern must not be empty and step must be positive; indexes past the last tone
    // wrap round.
    for (int i = 0; i * step < rows; ++i) {
        const int index = pattern[static_cast<size_t>(i) % pattern.size()];
        put_note(score, channel, row + i * step, tones[static_cast<size_t>(index) % tones.size()], instrument, volume);
    }
}

void roll(Score& score, int channel, int row, int rows, int step, int instrument, int note, int v0, int v1) {
    const int count = (rows + step - 1) / step;
    for (int i = 0; i < count; ++i) {
        // The last hit gets v1 exactly: 16 to 24 in four hits gives 16, 19, 21, 24. A lone hit
        // takes v1.
        const double u = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
        put_note(score, channel, row + i * step, note, instrument, static_cast<int>(std::lround(v0 + (v1 - v0) * u)));
    }
}

void riser(Score& score, int channel, int row, int rows, int instrument, int note, int v0, int v1, uint8_t slide) {
    put_note(score, channel, row, note, instrument, v0, FX_PORTA_UP, slide);
    for (int r = 1; r < rows; ++r) {
        const int v = static_cast<int>(std::lround(v0 + (v1 - v0) * static_cast<double>(r) / rows));
        put_volume(score, channel, row + r, v);
        // Parameter 0 makes the player repeat the last slide speed.
        put_effect(score, channel, row + r, FX_PORTA_UP, 0);
    }
    put_key_off(score, channel, row + rows);
}

void scale_volumes(Score& score, int channel, int row, int end, double from, double to) {
    for (int r = row; r < end; ++r) {
        XmCell& c = score.at(r, channel);
        // 0x10..0x50 sets volume 0..64; an empty column and slide commands stay as they are.
        if (c.volume < 0x10 || c.volume > 0x50) continue;
        const double f = from + (to - from) * (r - row) / std::max(1, end - row);
        c.volume = xm_volume(static_cast<int>(std::lround((c.volume - 0x10) * f)));
    }
}

void pan_notes(Score& score, int channel, uint8_t pan) {
    for (int r = 0; r < score.rows(); ++r) {
        XmCell& c = score.at(r, channel);
        if (c.note && c.note != XM_KEY_OFF && c.effect == 0 && c.param == 0) {
            c.effect = FX_PANNING;
            c.param = pan;
        }
    }
}

void pump(Score& score, const std::vector<int>& channels, int row, int end, int low, int high) {
    // Five slide ticks a row: most of the climb in the first row, the rest in the second.
    const int rise = std::max(high - low, 0);
    const int up1 = std::min(15, static_cast<int>(std::lround(rise * 0.65 / 5)));
    // From 10 to 32: up1 is 3 and up2 is 1, so the climb is 15 + 5 and ends at 30.
    const int up2 = std::clamp(static_cast<int>(std::lround((rise - 5.0 * up1) / 5)), 0, 15);
    for (int beat = row; beat < end; beat += ROWS_PER_BEAT) {
        for (int ch : channels) {
            const uint8_t bytes[3] = {xm_volume(low), static_cast<uint8_t>(0x70 | up1),
                                      static_cast<uint8_t>(0x70 | up2)};
            for (int r = 0; r < 3; ++r) {
                XmCell& c = score.at(beat + r, ch);
                // Pad notes written without a volume leave this column free for the dip.
                if (c.volume == 0 && c.note != XM_KEY_OFF) c.volume = bytes[r];
            }
        }
    }
}

}  // namespace musicgen
