// Composing on one long timeline of rows. A song is written as a score, four
// rows to the beat, and cut into 64-row patterns only when the module is
// assembled; repeated passages then share one pattern.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/musicgen/xm_writer.h"

namespace musicgen {

constexpr int ROWS_PER_BEAT = 4;
constexpr int ROWS_PER_BAR = 16;
constexpr int PATTERN_ROWS = 64;

class Score {
public:
    explicit Score(int channels) : channels_(channels) {}

    int channels() const { return channels_; }
    int rows() const { return static_cast<int>(cells_.size()) / channels_; }
    // The cell at (row, channel); the score grows to reach it.
    XmCell& at(int row, int channel);
    const XmCell* find(int row, int channel) const;
    void extend_to(int rows);

    // Off-beat eighths (the third row of every beat) are delayed by this many
    // ticks when they carry no other effect.
    int swing_ticks = 0;

private:
    int channels_;
    std::vector<XmCell> cells_;
};

// XM note value of a name such as "C4", "F#3" or "Bb2"; throws on anything else.
int note_value(std::string_view name);

// A note with its instrument; volume -1 keeps the sample's own volume.
void put_note(Score& score, int channel, int row, int note, int instrument, int volume = -1, uint8_t effect = 0,
              uint8_t param = 0);
void put_key_off(Score& score, int channel, int row);
// Sets the effect column, keeping what else the cell holds.
void put_effect(Score& score, int channel, int row, uint8_t effect, uint8_t param);
void put_volume(Score& score, int channel, int row, int volume);

// A line written as tokens separated by spaces:
//   C5 F#4 Bb3   a note, followed by any of these in this order:
//                ":n" after it lasts n rows (the length carries on to
//                the tokens after it), "@v" sets its volume 0..64,
//                "=EPP" puts effect E (0-9, A-Z) with hex parameter PP on
//                each of its rows, a leading "~" slides to it with tone
//                portamento;
//   -            holds what sounds; "^" releases it (key off).
// `transpose` is added to every note. Returns the row after the line.
int melody(Score& score, int channel, int row, int instrument, std::string_view text, int volume = -1,
           int transpose = 0, uint8_t slide_speed = 0x30);

// A drum line, one character a row: each symbol plays its hit, "." and
// anything unknown rest; spaces and "|" are only for reading.
struct Hit {
    char symbol;
    int instrument;
    int note;
    int volume;
};
int steps(Score& score, int channel, int row, std::string_view pattern, const std::vector<Hit>& hits);

// Copies the channel's events of [from_row, to_row) to another channel,
// `delay` rows later and quieter (and no later than to_row): the tracker's echo. Cells that set no
// volume take their instrument's own.
void echo(Score& score, int from_channel, int to_channel, int delay, double volume_scale, int from_row, int to_row,
          const std::vector<XmInstrument>& instruments);

// The tracker the crew's musicians save their songs with, as a song's
// header names it.
constexpr const char* SONG_TRACKER = "Sildetrak v2.06";

// The module: the score cut into 64-row patterns (identical ones shared), the
// song continuing from restart_row (a multiple of 64) after its end, saved
// by SONG_TRACKER. An odd channel count is made even with a silent channel.
XmModule assemble(const std::string& name, const Score& score, std::vector<XmInstrument> instruments, int speed,
                  int bpm, int restart_row);

}  // namespace musicgen
