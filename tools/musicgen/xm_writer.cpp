/*
 * Turns a module held as plain records into the bytes of an XM file. write_xm first runs check
 * over the whole module, which throws at the first broken limit, so the narrowing of counts and
 * indices further on relies on values already in range. It then appends through one ByteWriter to
 * a single growing buffer: header and order table, packed patterns, then each instrument with its
 * sample headers and sample data. Nothing is patched afterwards, so the order of the write calls
 * is the file layout.
 */
#include "tools/musicgen/xm_writer.h"

#include <algorithm>
#include <stdexcept>

namespace musicgen {
namespace {

constexpr uint16_t XM_VERSION = 0x0104;
// 4 bytes for the size itself, 16 for eight 16-bit fields and 256 for the orders; a field added to
// that span in write_xm must change this too.
constexpr uint32_t HEADER_SIZE = 276;  // from the size field to the end of the order table
constexpr uint32_t PATTERN_HEADER_SIZE = 9;
constexpr uint32_t INSTRUMENT_HEADER_SIZE = 263;
// Three 32-bit values, six single bytes and a 22-byte name: 12 + 6 + 22.
constexpr uint32_t SAMPLE_HEADER_SIZE = 40;
constexpr size_t MAX_ENVELOPE_POINTS = 12;

// Appends to a vector the caller owns, which must outlive the writer. Values go out low byte first
// whatever the host's byte order: u16(0x0104) appends 04 01.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v & 0xFF));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xFFFF));
        u16(static_cast<uint16_t>(v >> 16));
    }
    // A fixed-size text field, cut or padded with zeros.
    void text(const std::string& s, size_t size) {
        // A string of exactly `size` characters or more leaves no terminating zero.
        for (size_t i = 0; i < size; ++i) out_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void bytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void zeros(size_t n) { out_.insert(out_.end(), n, 0); }

private:
    std::vector<uint8_t>& out_;
};

void fail(const std::string& what) { throw std::invalid_argument("XM module: " + what); }

void check_envelope(const XmEnvelope& env, const std::string& where) {
    if (env.points.size() > MAX_ENVELOPE_POINTS) fail(where + " has more than 12 envelope points");
    // The point indices of an envelope that is off are not examined, so they may hold anything.
    if (env.points.empty()) return;
    if (env.points.front().tick != 0) fail(where + " envelope does not start at tick 0");
    for (size_t i = 0; i < env.points.size(); ++i) {
        if (env.points[i].value > 64) fail(where + " envelope value above 64");
        if (i > 0 && env.points[i].tick <= env.points[i - 1].tick) fail(where + " envelope ticks not increasing");
    }
    // Signed on purpose: compared with the unsigned size(), an index of -1 would become a huge
    // number and be refused.
    const int n = static_cast<int>(env.points.size());
    if (env.sustain >= n || env.loop_start >= n || env.loop_end >= n)
        fail(where + " envelope point index out of range");
    // A loop has both ends or neither: -1 and -1 pass, as do 2 and 2, while 2 and -1 or 3 and 1
    // fail.
    if ((env.loop_start < 0) != (env.loop_end < 0) || env.loop_end < env.loop_start)
        fail(where + " envelope loop is incomplete");
}

void check(const XmModule& m) {
    if (m.channels < 1 || m.channels > 32) fail("channel count must be 1 to 32");
    if (m.orders.empty() || m.orders.size() > 256) fail("order list must hold 1 to 256 entries");
    if (m.restart >= m.orders.size()) fail("restart position lies outside the order list");
    if (m.patterns.empty() || m.patterns.size() > 256) fail("pattern count must be 1 to 256");
    for (uint8_t o : m.orders)
        if (o >= m.patterns.size()) fail("order refers to a missing pattern");
    for (const XmPattern& p : m.patterns) {
        if (p.rows < 1 || p.rows > 256) fail("pattern row count must be 1 to 256");
        // pack_pattern writes no row or channel marks, so one cell too few or too many would shift
        // those that follow it.
        if (p.channels != m.channels || p.cells.size() != static_cast<size_t>(p.rows * p.channels))
            fail("pattern does not match the channel count");
        for (const XmCell& c : p.cells) {
            if (c.note > XM_KEY_OFF) fail("note value above key-off");
            // Instruments count from 1 here and 0 means none, so with three instruments 3 passes
            // and 4 fails.
            if (c.instrument > m.instruments.size()) fail("cell refers to a missing instrument");
        }
    }
    if (m.instruments.size() > 128) fail("more than 128 instruments");
    for (const XmInstrument& ins : m.instruments) {
        const std::string where = "instrument \"" + ins.name + "\"";
        if (ins.samples.empty() || ins.samples.size() > 16) fail(where + " must hold 1 to 16 samples");
        for (uint8_t k : ins.keymap)
            if (k >= ins.samples.size()) fail(where + " maps a note to a missing sample");
        check_envelope(ins.volume_envelope, where + " volume");
        check_envelope(ins.panning_envelope, where + " panning");
        for (const XmSample& s : ins.samples) {
            // Summed in 64 bits because a start of 0xFFFFFFFF plus a length of 2 would wrap to 1
            // and pass. A loop may end exactly at the end of the data.
            if (s.loop != XmLoop::none &&
                (s.loop_length == 0 || static_cast<uint64_t>(s.loop_start) + s.loop_length > s.data.size()))
                fail(where + " has a sample loop outside its data");
        }
    }
}

// Writes all 12 slots, zeros for the unused ones, so each envelope takes 48 bytes and the fields
// after it keep their offsets.
void write_envelope_points(ByteWriter& w, const XmEnvelope& env) {
    for (size_t i = 0; i < MAX_ENVELOPE_POINTS; ++i) {
        const XmEnvelopePoint p = i < env.points.size() ? env.points[i] : XmEnvelopePoint{};
        w.u16(p.tick);
        w.u16(p.value);
    }
}

// Bit 0 switches the envelope on, bit 1 the sustain point, bit 2 the loop: points with a sustain
// but no loop give 3.
uint8_t envelope_flags(const XmEnvelope& env) {
    if (env.points.empty()) return 0;
    return static_cast<uint8_t>(1 | (env.sustain >= 0 ? 2 : 0) | (env.loop_start >= 0 ? 4 : 0));
}

// Stores "none" as 0 instead of letting -1 become 255; envelope_flags is what tells it from a real
// point 0.
uint8_t point_index(int index) { return static_cast<uint8_t>(index < 0 ? 0 : index); }

uint32_t frame_bytes(const XmSample& s) { return s.sixteen_bit ? 2 : 1; }

void write_instrument(ByteWriter& w, const XmInstrument& ins) {
    w.u32(INSTRUMENT_HEADER_SIZE);
    w.text(ins.name, 22);
    w.u8(0);  // type
    w.u16(static_cast<uint16_t>(ins.samples.size()));
    w.u32(SAMPLE_HEADER_SIZE);
    for (uint8_t k : ins.keymap) w.u8(k);
    write_envelope_points(w, ins.volume_envelope);
    write_envelope_points(w, ins.panning_envelope);
    w.u8(static_cast<uint8_t>(ins.volume_envelope.points.size()));
    w.u8(static_cast<uint8_t>(ins.panning_envelope.points.size()));
    w.u8(point_index(ins.volume_envelope.sustain));
    w.u8(point_index(ins.volume_envelope.loop_start));
    w.u8(point_index(ins.volume_envelope.loop_end));
    w.u8(point_index(ins.panning_envelope.sustain));
    w.u8(point_index(ins.panning_envelope.loop_start));
    w.u8(point_index(ins.panning_envelope.loop_end));
    w.u8(envelope_flags(ins.volume_envelope));
    w.u8(envelope_flags(ins.panning_envelope));
    w.u8(ins.vibrato_type);
    w.u8(ins.vibrato_sweep);
    w.u8(ins.vibrato_depth);
    w.u8(ins.vibrato_rate);
    w.u16(ins.fadeout);
    // The fields so far take 241 bytes: 33 before the keymap, 96 for it, 96 for two envelopes, 14
    // single bytes and 2 for the fadeout.
    w.zeros(22);  // reserved, up to the 263 bytes of the header

    for (const XmSample& s : ins.samples) {
        const uint32_t fb = frame_bytes(s);
        const bool looped = s.loop != XmLoop::none;
        // Records count frames but the file counts bytes: a loop start of 100 in a 16-bit sample
        // is stored as 200.
        w.u32(static_cast<uint32_t>(s.data.size()) * fb);
        w.u32(looped ? s.loop_start * fb : 0);
        w.u32(looped ? s.loop_length * fb : 0);
        // A volume above 64 is capped here, since check does not refuse it.
        w.u8(std::min<uint8_t>(s.volume, 64));
        w.u8(static_cast<uint8_t>(s.finetune));
        // The loop kind sits in the low bits and 0x10 marks 16-bit data, so a 16-bit ping-pong
        // sample gives 0x12.
        w.u8(static_cast<uint8_t>(static_cast<uint8_t>(s.loop) | (s.sixteen_bit ? 0x10 : 0)));
        w.u8(s.panning);
        w.u8(static_cast<uint8_t>(s.relative_note));
        w.u8(0);  // reserved
        w.text(s.name, 22);
    }
    // The data follows after all the headers and in the same order, as only the lengths in those
    // headers tell the samples apart.
    for (const XmSample& s : ins.samples) w.bytes(delta_encode(s));
}

}  // namespace

XmPattern::XmPattern(int row_count, int channel_count)
    : rows(row_count), channels(channel_count), cells(static_cast<size_t>(row_count * channel_count)) {}

std::vector<uint8_t> pack_pattern(const XmPattern& pattern) {
    std::vector<uint8_t> out;
    out.reserve(pattern.cells.size() * 2);
    for (const XmCell& c : pattern.cells) {
        const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
        uint8_t flags = 0;
        for (int i = 0; i < 5; ++i)
            if (fields[i] != 0) flags = static_cast<uint8_t>(flags | (1 << i));
        // The unflagged form begins with the note, which a reader tells from a flag byte by its
        // clear bit 7. That holds because check limits notes to 97.
        if (flags == 0x1F) {
            out.insert(out.end(), fields, fields + 5);
            continue;
        }
        // An empty cell still takes one byte, 0x80; note 49 with instrument 1 becomes 0x83, 49, 1.
        out.push_back(static_cast<uint8_t>(0x80 | flags));
        for (int i = 0; i < 5; ++i)
            if (flags & (1 << i)) out.push_back(fields[i]);
    }
    return out;
}

std::vector<uint8_t> delta_encode(const XmSample& sample) {
    std::vector<uint8_t> out;
    if (sample.sixteen_bit) {
        out.reserve(sample.data.size() * 2);
        uint16_t previous = 0;
        for (int16_t v : sample.data) {
            // Unsigned, so the difference wraps and adding it back wraps to the right value: from
            // -32768 to 32767 it is 0xFFFF.
            const uint16_t d = static_cast<uint16_t>(static_cast<uint16_t>(v) - previous);
            out.push_back(static_cast<uint8_t>(d & 0xFF));
            out.push_back(static_cast<uint8_t>(d >> 8));
            previous = static_cast<uint16_t>(v);
        }
    } else {
        out.reserve(sample.data.size());
        uint8_t previous = 0;
        for (int16_t v : sample.data) {
            // Adding 128 rounds to the nearest step: 100 gives 0 and 200 gives 1. The clamp
            // matters at the top, where 32767 would round to 128.
            const int high = std::clamp((v + 128) >> 8, -128, 127);
            const uint8_t b = static_cast<uint8_t>(static_cast<int8_t>(high));
            out.push_back(static_cast<uint8_t>(b - previous));
            // Keeps the rounded byte, not the input, so rounding errors do not build up in the
            // decoded sample.
            previous = b;
        }
    }
    return out;
}

std::vector<uint8_t> write_xm(const XmModule& m) {
    check(m);
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.text("Extended Module: ", 17);
    w.text(m.name, 20);
    w.u8(0x1A);
    w.text(m.tracker, 20);
    w.u16(XM_VERSION);
    w.u32(HEADER_SIZE);
    w.u16(static_cast<uint16_t>(m.orders.size()));
    w.u16(m.restart);
    w.u16(static_cast<uint16_t>(m.channels));
    w.u16(static_cast<uint16_t>(m.patterns.size()));
    w.u16(static_cast<uint16_t>(m.instruments.size()));
    w.u16(m.linear_frequencies ? 1 : 0);
    w.u16(m.speed);
    w.u16(m.bpm);
    // The table has a fixed 256 bytes; the order count written above says how many of them are in
    // use.
    for (size_t i = 0; i < 256; ++i) w.u8(i < m.orders.size() ? m.orders[i] : 0);

    for (const XmPattern& p : m.patterns) {
        const std::vector<uint8_t> packed = pack_pattern(p);
        // Within check's limits a pattern packs to at most 256 x 32 x 5 = 40960 bytes, so this
        // matters only if those limits grow.
        if (packed.size() > 0xFFFF) fail("packed pattern larger than 65535 bytes");
        // Covers the 4 + 1 + 2 + 2 bytes of the header itself, not the packed cells after it.
        w.u32(PATTERN_HEADER_SIZE);
        w.u8(0);  // packing type
        w.u16(static_cast<uint16_t>(p.rows));
        w.u16(static_cast<uint16_t>(packed.size()));
        w.bytes(packed);
    }
    for (const XmInstrument& ins : m.instruments) write_instrument(w, ins);
    return out;
}

}  // namespace musicgen
