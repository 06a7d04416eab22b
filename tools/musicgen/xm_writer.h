// A writer for FastTracker 2 extended modules (XM, format version 0x0104):
// the module as plain records, and the byte layout they are saved in.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace musicgen {

// Note values of a pattern cell: 1 is C-0, 49 is C-4, 96 is B-7.
constexpr uint8_t XM_NOTE_MIN = 1;
constexpr uint8_t XM_NOTE_MAX = 96;
constexpr uint8_t XM_KEY_OFF = 97;

// Effect numbers of the effect column (A to Z continue after 9 as 10 to 35).
enum XmEffect : uint8_t {
    FX_ARPEGGIO = 0x0,
    FX_PORTA_UP = 0x1,
    FX_PORTA_DOWN = 0x2,
    FX_TONE_PORTA = 0x3,
    FX_VIBRATO = 0x4,
    FX_VOLUME_SLIDE = 0xA,
    FX_POSITION_JUMP = 0xB,
    FX_SET_VOLUME = 0xC,
    FX_PATTERN_BREAK = 0xD,
    FX_EXTENDED = 0xE,  // parameter: sub-command in the high nibble
    FX_SPEED_TEMPO = 0xF,
    FX_GLOBAL_VOLUME = 16,  // G
    FX_KEY_OFF = 20,        // K
    FX_PANNING = 0x8,
    FX_SAMPLE_OFFSET = 0x9,
    FX_RETRIGGER = 27,  // R
};

// Sub-commands of FX_EXTENDED, already shifted into the high nibble.
constexpr uint8_t EX_RETRIGGER = 0x90;
constexpr uint8_t EX_NOTE_CUT = 0xC0;
constexpr uint8_t EX_NOTE_DELAY = 0xD0;

// Volume column byte for "set volume" 0 to 64.
constexpr uint8_t xm_volume(int volume) {
    return static_cast<uint8_t>(0x10 + (volume < 0 ? 0 : volume > 64 ? 64 : volume));
}

// One channel of one row. A zero field is absent.
struct XmCell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column byte (0x10..0x50 sets 0..64)
    uint8_t effect = 0;
    uint8_t param = 0;
    bool empty() const { return note == 0 && instrument == 0 && volume == 0 && effect == 0 && param == 0; }
    bool operator==(const XmCell&) const = default;
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;  // rows x channels, row after row

    XmPattern() = default;
    XmPattern(int row_count, int channel_count);
    XmCell& at(int row, int channel) { return cells[static_cast<size_t>(row * channels + channel)]; }
    const XmCell& at(int row, int channel) const { return cells[static_cast<size_t>(row * channels + channel)]; }
};

struct XmEnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0;  // 0..64
};

// At most 12 points, the first at tick 0. An envelope without points is off.
struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;
    int sustain = -1;  // point index, or -1
    int loop_start = -1;
    int loop_end = -1;
};

enum class XmLoop : uint8_t { none = 0, forward = 1, pingpong = 2 };

struct XmSample {
    std::string name;
    bool sixteen_bit = true;
    std::vector<int16_t> data;  // frames at 16-bit scale; 8-bit samples keep the rounded high byte
    uint32_t loop_start = 0;    // in frames
    uint32_t loop_length = 0;   // in frames
    XmLoop loop = XmLoop::none;
    uint8_t volume = 64;
    int8_t finetune = 0;  // 1/128 semitone
    uint8_t panning = 128;
    int8_t relative_note = 0;
};

struct XmInstrument {
    std::string name;
    std::vector<XmSample> samples;     // 1 to 16
    std::array<uint8_t, 96> keymap{};  // sample index for each note
    XmEnvelope volume_envelope;
    XmEnvelope panning_envelope;
    uint8_t vibrato_type = 0;  // 0 sine, 1 square, 2 ramp down, 3 ramp up
    uint8_t vibrato_sweep = 0;
    uint8_t vibrato_depth = 0;
    uint8_t vibrato_rate = 0;
    uint16_t fadeout = 0;
};

struct XmModule {
    std::string name;
    std::string tracker;  // the program the module says it was saved with
    int channels = 8;
    uint16_t speed = 6;  // ticks per row
    uint16_t bpm = 125;
    bool linear_frequencies = true;
    std::vector<uint8_t> orders;
    uint16_t restart = 0;  // order the song continues from after its last order
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// The packed form of one pattern's cells: a cell with all five fields is
// stored as they stand, any other as a flag byte (bit 7 set, bits 0 to 4 for
// note, instrument, volume, effect, parameter) and the fields present.
std::vector<uint8_t> pack_pattern(const XmPattern& pattern);

// Sample data as stored: each value the difference from the one before.
std::vector<uint8_t> delta_encode(const XmSample& sample);

// The whole file. Throws std::invalid_argument when the module breaks a limit
// of the format (channels 1..32, 1..256 orders, 1..256 rows, 128 instruments,
// 16 samples per instrument, 12 envelope points, restart inside the orders).
std::vector<uint8_t> write_xm(const XmModule& module);

}  // namespace musicgen
