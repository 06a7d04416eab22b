/*
 * Keeps a song as one growing grid of cells and turns it into a module. The writers, from put_note
 * up to the text parsers melody and steps, go through Score::at, which enlarges the grid on
 * demand; melody and steps return the row after their text so that lines can be chained. echo
 * derives a delayed copy of a finished channel, and assemble cuts the grid into patterns last.
 * Input that a check rejects raises std::invalid_argument through fail.
 */
#include "tools/musicgen/score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace musicgen {
namespace {

void fail(const std::string& what) { throw std::invalid_argument("score: " + what); }

bool swung(const Score& score, int row) { return score.swing_ticks > 0 && row % ROWS_PER_BEAT == 2; }

}  // namespace

// The reference lasts only until the score next grows, since resizing can move the cells.
XmCell& Score::at(int row, int channel) {
    if (row < 0 || channel < 0 || channel >= channels_) fail("cell outside the score");
    extend_to(row + 1);
    return cells_[static_cast<size_t>(row * channels_ + channel)];
}

const XmCell* Score::find(int row, int channel) const {
    if (row < 0 || row >= rows() || channel < 0 || channel >= channels_) return nullptr;
    return &cells_[static_cast<size_t>(row * channels_ + channel)];
}

void Score::extend_to(int row_count) {
    const size_t needed = static_cast<size_t>(row_count) * static_cast<size_t>(channels_);
    if (cells_.size() < needed) cells_.resize(needed);
}

int note_value(std::string_view name) {
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') fail("bad note name \"" + std::string(name) + "\"");
    int note = semitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    // Exactly one octave digit must remain; the length test comes first so that "C#" is not read
    // past its end.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '7') fail("bad note name \"" + std::string(name) + "\"");
    // C4 gives 48 + 0 + 1 = 49 and Bb2 gives 24 + 10 + 1 = 35. Accidentals may cross the octave:
    // Cb4 is 48, the same as B3.
    const int value = 12 * (name[i] - '0') + note + 1;
    if (value < XM_NOTE_MIN || value > XM_NOTE_MAX) fail("note out of range \"" + std::string(name) + "\"");
    return value;
}

void put_note(Score& score, int channel, int row, int note, int instrument, int volume, uint8_t effect, uint8_t param) {
    if (note < XM_NOTE_MIN || note > XM_NOTE_MAX) fail("note out of range");
    XmCell& c = score.at(row, channel);
    c.note = static_cast<uint8_t>(note);
    c.instrument = static_cast<uint8_t>(instrument);
    // An empty volume column, not volume 0, leaves the level to the sample.
    c.volume = volume >= 0 ? xm_volume(volume) : 0;
    c.effect = effect;
    c.param = param;
    // A cell has one effect column, so an explicit effect wins over the swing delay.
    if (effect == 0 && param == 0 && swung(score, row)) {
        c.effect = FX_EXTENDED;
        c.param = static_cast<uint8_t>(EX_NOTE_DELAY | score.swing_ticks);
    }
}

void put_key_off(Score& score, int channel, int row) {
    XmCell& c = score.at(row, channel);
    c = XmCell{};
    c.note = XM_KEY_OFF;
    if (swung(score, row)) {
        c.effect = FX_EXTENDED;
        c.param = static_cast<uint8_t>(EX_NOTE_DELAY | score.swing_ticks);
    }
}

void put_effect(Score& score, int channel, int row, uint8_t effect, uint8_t param) {
    XmCell& c = score.at(row, channel);
    c.effect = effect;
    c.param = param;
}

void put_volume(Score& score, int channel, int row, int volume) { score.at(row, channel).volume = xm_volume(volume); }

int melody(Score& score, int channel, int row, int instrument, std::string_view text, int volume, int transpose,
           uint8_t slide_speed) {
    // Carries over between tokens, so "C5:4 D5" gives both notes four rows.
    int length = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '|') {
            ++pos;
            continue;
        }
        size_t end = text.find_first_of(" |", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(pos, end - pos);
        pos = end;

        int effect = -1, param = 0;
        // Suffixes come off from the right. "C5:4@30=E93" gives effect 14 with parameter 0x93,
        // then volume 30, then length 4, and leaves "C5" as the name.
        const size_t eq = token.find('=');
        if (eq != std::string_view::npos) {
            const std::string code(token.substr(eq + 1));
            if (code.size() != 3 || !std::isxdigit(static_cast<unsigned char>(code[1])) ||
                !std::isxdigit(static_cast<unsigned char>(code[2])))
                fail("effect must be one letter and two hex digits: " + code);
            const char e = code[0];
            effect = e >= '0' && e <= '9' ? e - '0' : e >= 'A' && e <= 'Z' ? e - 'A' + 10 : -1;
            if (effect < 0) fail("bad effect letter: " + code);
            param = std::stoi(code.substr(1), nullptr, 16);
            token = token.substr(0, eq);
        }
        int token_volume = volume;
        const size_t at = token.find('@');
        if (at != std::string_view::npos) {
            token_volume = std::stoi(std::string(token.substr(at + 1)));
            token = token.substr(0, at);
        }
        const size_t colon = token.find(':');
        if (colon != std::string_view::npos) {
            length = std::stoi(std::string(token.substr(colon + 1)));
            if (length < 1) fail("note length below one row");
            token = token.substr(0, colon);
        }
        // Writes nothing: the note before sounds on, though an effect suffix still applies below.
        if (token == "-") {
        } else if (token == "^") {
            put_key_off(score, channel, row);
        } else if (!token.empty() && token[0] == '~') {
            const int note = note_value(token.substr(1)) + transpose;
            if (note < XM_NOTE_MIN || note > XM_NOTE_MAX) fail("note out of range");
            // No instrument is set, so the sounding note glides on with its envelope instead of
            // starting it again. The range is checked above because this path bypasses put_note.
            XmCell& c = score.at(row, channel);
            c = XmCell{};
            c.note = static_cast<uint8_t>(note);
            c.volume = token_volume >= 0 ? xm_volume(token_volume) : 0;
            c.effect = FX_TONE_PORTA;
            c.param = slide_speed;
        } else {
            put_note(score, channel, row, note_value(token) + transpose, instrument, token_volume);
        }
        // After the note, because put_note and the slide fill the effect column themselves.
        if (effect >= 0)
            for (int r = 0; r < length; ++r)
                put_effect(score, channel, row + r, static_cast<uint8_t>(effect), static_cast<uint8_t>(param));
        row += length;
    }
    // A last token that holds for several rows still counts towards the song's length.
    score.extend_to(row);
    return row;
}

int steps(Score& score, int channel, int row, std::string_view pattern, const std::vector<Hit>& hits) {
    for (char ch : pattern) {
        if (ch == ' ' || ch == '|') continue;
        for (const Hit& h : hits) {
            if (h.symbol == ch) {
                put_note(score, channel, row, h.note, h.instrument, h.volume);
                break;
            }
        }
        // Rests and unknown symbols move on without touching the cell, so a pattern can be laid
        // over an earlier one.
        ++row;
    }
    score.extend_to(row);
    return row;
}

void echo(Score& score, int from_channel, int to_channel, int delay, double volume_scale, int from_row, int to_row,
          const std::vector<XmInstrument>& instruments) {
    int last_instrument = 0;
    // Starts at row 0, not from_row, to learn which instrument is in force when the window opens.
    for (int row = 0; row < to_row; ++row) {
        const XmCell* src = score.find(row, from_channel);
        if (!src) break;
        if (src->instrument) last_instrument = src->instrument;
        if (row < from_row || src->empty()) continue;
        // A copy by value, since at() below may move the cells src points into.
        XmCell copy = *src;
        if (copy.note && copy.note != XM_KEY_OFF) {
            // The level the note starts with: its own volume, else that of the sample its key maps
            // to, else 64. At scale 0.38 a note at 34 becomes 12.92, rounded to 13.
            int v = 64;
            if (copy.volume >= 0x10 && copy.volume <= 0x50) {
                v = copy.volume - 0x10;
            } else if (last_instrument > 0 && static_cast<size_t>(last_instrument) <= instruments.size()) {
                const XmInstrument& ins = instruments[static_cast<size_t>(last_instrument - 1)];
                v = ins.samples[ins.keymap[static_cast<size_t>(copy.note - 1)]].volume;
            }
            copy.volume = xm_volume(static_cast<int>(std::lround(v * volume_scale)));
            if (copy.instrument == 0 && copy.effect != FX_TONE_PORTA)
                copy.instrument = static_cast<uint8_t>(last_instrument);
        } else if (copy.volume >= 0x10 && copy.volume <= 0x50) {
            copy.volume = xm_volume(static_cast<int>(std::lround((copy.volume - 0x10) * volume_scale)));
        }
        // Echoes due at to_row or later are dropped. The channels must differ, or the copies would
        // be echoed again.
        if (row + delay < to_row) score.at(row + delay, to_channel) = copy;
    }
}

XmModule assemble(const std::string& name, const Score& score, std::vector<XmInstrument> instruments, int speed,
                  int bpm, int restart_row) {
    // XM restarts at an order entry, not at a row, so the row has to be a pattern boundary.
    if (restart_row % PATTERN_ROWS != 0 || restart_row < 0 || restart_row >= score.rows())
        fail("restart row must start a pattern inside the song");
    XmModule m;
    m.name = name;
    m.tracker = SONG_TRACKER;
    m.channels = (score.channels() + 1) / 2 * 2;  // the tracker itself keeps channels in pairs
    m.speed = static_cast<uint16_t>(speed);
    m.bpm = static_cast<uint16_t>(bpm);
    m.instruments = std::move(instruments);
    // Rounds up: 130 rows make 3 patterns, and rows past the end stay empty because find returns
    // null there.
    const int count = (score.rows() + PATTERN_ROWS - 1) / PATTERN_ROWS;
    for (int p = 0; p < count; ++p) {
        XmPattern pattern(PATTERN_ROWS, m.channels);
        for (int r = 0; r < PATTERN_ROWS; ++r)
            for (int c = 0; c < score.channels(); ++c)
                if (const XmCell* cell = score.find(p * PATTERN_ROWS + r, c)) pattern.at(r, c) = *cell;
        size_t index = 0;
        while (index < m.patterns.size() && m.patterns[index].cells != pattern.cells) ++index;
        if (index == m.patterns.size()) {
            // Order entries are bytes, so indexes stop at 255.
            if (m.patterns.size() == 256) fail("more than 256 different patterns");
            m.patterns.push_back(std::move(pattern));
        }
        m.orders.push_back(static_cast<uint8_t>(index));
    }
    m.restart = static_cast<uint16_t>(restart_row / PATTERN_ROWS);
    return m;
}

}  // namespace musicgen
