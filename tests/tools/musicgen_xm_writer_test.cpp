// The XM writer: header fields at their offsets, pattern packing (checked
// byte by byte and read back by libopenmpt), delta-encoded sample data,
// instrument and sample headers, the limits it refuses, and the tuning that
// makes a sample sound at the pitch of the note played.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/musicgen/synth.h"
#include "tools/musicgen/xm_writer.h"

using namespace musicgen;
using namespace std::string_literals;

namespace {

// Most cases start from tiny_module(), write it with write_xm and check the bytes at offsets that
// the little-endian readers here pick out, or hand them to libopenmpt as a second opinion. The
// offsets form a chain: the header ends at 336, and each pattern, instrument and sample is found
// from the sizes stored before it. The refusal cases spoil one property of the same module at a
// time. The tuning cases go further and render a looped sine, then measure the frequency that
// comes out.
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | b.at(at + 1) << 8; }
// Two 16-bit halves, the low one first.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }
// Takes exactly n bytes, zero bytes included, so padding can be compared as well. The range must
// lie within the file.
std::string text_at(const std::vector<uint8_t>& b, size_t at, size_t n) {
    return std::string(b.begin() + at, b.begin() + at + n);
}

std::string metadata(openmpt_module* mod, const char* key) {
    const char* s = openmpt_module_get_metadata(mod, key);
    std::string out = s ? s : "";
    openmpt_free_string(s);
    return out;
}

// The frames are 16-bit values in either case; sixteen_bit decides how the writer stores them.
XmSample sample_of(std::vector<int16_t> data, bool sixteen_bit) {
    XmSample s;
    s.name = "smp";
    s.sixteen_bit = sixteen_bit;
    s.data = std::move(data);
    return s;
}

// Two channels, two patterns (four rows and two), orders 0 1 0 restarting at
// 1, and two instruments: a looped 16-bit sample and an 8-bit one.
XmModule tiny_module() {
    // The tests below have sizes, offsets and bytes worked out from these values, so a change here
    // has to be carried through to them.
    XmModule m;
    m.name = "Tiny";
    m.tracker = "Tinytrak 1.0";
    m.channels = 2;
    m.speed = 5;
    m.bpm = 140;
    m.orders = {0, 1, 0};
    // An index into orders and not a pattern number: order 1, which happens to play pattern 1.
    m.restart = 1;
    // Rows first, then channels, both here and in at().
    XmPattern p0(4, 2);
    p0.at(0, 0) = {49, 1, 0x30, 0xA, 0x0F};  // every field
    p0.at(0, 1) = {61, 0, 0, 0, 0};          // note only
    p0.at(1, 1) = {0, 2, 0x50, 0, 0};        // instrument and volume
    p0.at(2, 0) = {0, 0, 0, 0xF, 0x80};      // effect and parameter
    p0.at(2, 1) = {0, 0, 0, 0, 0x37};        // parameter only: arpeggio
    p0.at(3, 0) = {XM_KEY_OFF, 0, 0, 0, 0};
    XmPattern p1(2, 2);
    p1.at(1, 0) = {50, 2, 0, 0, 0};
    m.patterns = {p0, p1};

    XmInstrument a;
    a.name = "Looped";
    // The large jumps at the end make the differences overflow 16 bits, which the delta test
    // needs.
    XmSample s = sample_of({0, 100, -100, 32767, -32768}, true);
    s.loop = XmLoop::forward;
    // Counted in frames. The loop covers frames 1 and 2; in the file it stands in bytes, as 2 and
    // 4.
    s.loop_start = 1;
    s.loop_length = 2;
    s.volume = 50;
    s.finetune = -3;
    s.panning = 200;
    s.relative_note = 12;
    a.samples.push_back(s);
    a.volume_envelope.points = {{0, 0}, {10, 64}, {40, 32}};
    // The index of a point, not a tick: the sustain is at tick 10.
    a.volume_envelope.sustain = 1;
    a.fadeout = 1024;
    XmInstrument b;
    b.name = "Eight";
    b.samples.push_back(sample_of({0, 1000, -1000}, false));
    m.instruments = {a, b};
    return m;
}

TEST(XmWriter, HeaderFieldsStandAtTheirOffsets) {
    const std::vector<uint8_t> f = write_xm(tiny_module());
    EXPECT_EQ(text_at(f, 0, 17), "Extended Module: ");
    // The s suffix keeps the zero byte in the literal, so this also checks that padding follows
    // the name.
    EXPECT_EQ(text_at(f, 17, 5), "Tiny\0"s.substr(0, 5));
    // The name field is 20 bytes, 17 to 36; with the four letters of the name taken, the rest must
    // be zero.
    for (size_t i = 21; i < 37; ++i) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(f[37], 0x1A);
    EXPECT_EQ(text_at(f, 38, 20), "Tinytrak 1.0" + std::string(8, '\0'));
    EXPECT_EQ(le16(f, 58), 0x0104u);
    // The size counts from its own offset: 60 + 276 = 336, where the first pattern begins.
    EXPECT_EQ(le32(f, 60), 276u);
    EXPECT_EQ(le16(f, 64), 3u);    // song length
    EXPECT_EQ(le16(f, 66), 1u);    // restart
    EXPECT_EQ(le16(f, 68), 2u);    // channels
    EXPECT_EQ(le16(f, 70), 2u);    // patterns
    EXPECT_EQ(le16(f, 72), 2u);    // instruments
    EXPECT_EQ(le16(f, 74), 1u);    // linear frequencies
    EXPECT_EQ(le16(f, 76), 5u);    // speed
    EXPECT_EQ(le16(f, 78), 140u);  // BPM
    // The order table starts here with 0, 1, 0; its 256 bytes run up to 336, and the entries
    // behind the song length are zero.
    EXPECT_EQ(f[80], 0);
    EXPECT_EQ(f[81], 1);
    EXPECT_EQ(f[82], 0);
    for (size_t i = 83; i < 336; ++i) EXPECT_EQ(f[i], 0) << i;
}

TEST(XmWriter, PacksCellsByTheFieldsTheyHold) {
    const XmModule m = tiny_module();
    // Bit 7 marks a packed cell, and bits 0 to 4 say which of note, instrument, volume, effect and
    // parameter follow: 0x86 is 0x80 + 2 + 4, instrument and volume. A full cell goes without this
    // byte; its note is at most 97, so bit 7 is clear and a reader can tell the two forms apart.
    const std::vector<uint8_t> expected = {
        49,   1,          0x30, 0xA, 0x0F,  // row 0: all five fields, stored as they stand
        0x81, 61,                           // note only
        0x80,                               // row 1: empty
        0x86, 2,          0x50,             // instrument and volume
        0x98, 0xF,        0x80,             // row 2: effect and parameter
        0x90, 0x37,                         // parameter only
        0x81, XM_KEY_OFF,                   // row 3: key off
        0x80,
    };
    EXPECT_EQ(pack_pattern(m.patterns[0]), expected);

    const std::vector<uint8_t> f = write_xm(m);
    // Four bytes for this length, one for the packing type, two for the rows and two for the
    // packed size. The cells follow at 336 + 9 = 345.
    EXPECT_EQ(le32(f, 336), 9u);  // pattern header length
    EXPECT_EQ(f[340], 0);         // packing type
    EXPECT_EQ(le16(f, 341), 4u);  // rows
    EXPECT_EQ(le16(f, 343), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 345, f.begin() + 345 + static_cast<long>(expected.size())), expected);
    // The 19 packed bytes put the second pattern at 364.
    const size_t second = 345 + expected.size();
    EXPECT_EQ(le16(f, second + 5), 2u);
    EXPECT_EQ(le16(f, second + 7), 6u);  // 0x80 0x80 | 0x83 50 2 0x80
}

TEST(XmWriter, LibopenmptReadsThePatternsBack) {
    const std::vector<uint8_t> f = write_xm(tiny_module());
    openmpt_module* mod = openmpt_module_create_from_memory2(f.data(), f.size(), nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr);
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(metadata(mod, "title"), "Tiny");
    EXPECT_EQ(openmpt_module_get_num_channels(mod), 2);
    EXPECT_EQ(openmpt_module_get_num_orders(mod), 3);
    EXPECT_EQ(openmpt_module_get_num_patterns(mod), 2);
    EXPECT_EQ(openmpt_module_get_num_instruments(mod), 2);
    EXPECT_EQ(openmpt_module_get_num_samples(mod), 2);
    EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod, 0), 4);
    EXPECT_EQ(openmpt_module_get_pattern_num_rows(mod, 1), 2);
    EXPECT_EQ(openmpt_module_get_order_pattern(mod, 1), 1);

    auto command = [&](int pattern, int row, int channel, int which) {
        return openmpt_module_get_pattern_row_channel_command(mod, pattern, row, channel, which);
    };
    auto text = [&](int pattern, int row, int channel, int which) {
        // The caller owns the returned string, so it is copied and then freed.
        const char* s = openmpt_module_format_pattern_row_channel_command(mod, pattern, row, channel, which);
        std::string out = s ? s : "";
        openmpt_free_string(s);
        return out;
    };
    // libopenmpt counts notes one octave higher than the file does.
    const int octave = command(0, 0, 0, OPENMPT_MODULE_COMMAND_NOTE) - 49;
    // Fixes the shift at one octave, so that the later note checks, which add it, cannot pass on
    // some other offset.
    EXPECT_EQ(octave, 12);
    EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_INSTRUMENT), 1);
    // The volume column holds the volume plus 0x10, so 0x30 in the file comes back as 0x20, and
    // 0x50 further down as 64.
    EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_VOLUME), 0x20);
    // Compared as text, because the command number is libopenmpt's own numbering and not the
    // file's effect digit.
    EXPECT_EQ(text(0, 0, 0, OPENMPT_MODULE_COMMAND_EFFECT), "A");
    EXPECT_EQ(command(0, 0, 0, OPENMPT_MODULE_COMMAND_PARAMETER), 0x0F);
    EXPECT_EQ(command(0, 0, 1, OPENMPT_MODULE_COMMAND_NOTE), 61 + octave);
    EXPECT_EQ(command(0, 0, 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 0);
    EXPECT_EQ(command(0, 1, 0, OPENMPT_MODULE_COMMAND_NOTE), 0);
    EXPECT_EQ(command(0, 1, 1, OPENMPT_MODULE_COMMAND_INSTRUMENT), 2);
    EXPECT_EQ(command(0, 1, 1, OPENMPT_MODULE_COMMAND_VOLUME), 64);
    EXPECT_EQ(text(0, 2, 0, OPENMPT_MODULE_COMMAND_EFFECT), "F");
    EXPECT_EQ(command(0, 2, 0, OPENMPT_MODULE_COMMAND_PARAMETER), 0x80);
    EXPECT_EQ(text(0, 2, 1, OPENMPT_MODULE_COMMAND_EFFECT), "0");
    EXPECT_EQ(command(0, 2, 1, OPENMPT_MODULE_COMMAND_PARAMETER), 0x37);
    EXPECT_EQ(text(0, 3, 0, OPENMPT_MODULE_COMMAND_NOTE), "===");  // key off
    EXPECT_EQ(command(1, 1, 0, OPENMPT_MODULE_COMMAND_NOTE), 50 + octave);
    EXPECT_EQ(command(1, 1, 0, OPENMPT_MODULE_COMMAND_INSTRUMENT), 2);
    openmpt_module_destroy(mod);
}

TEST(XmWriter, InstrumentAndSampleHeadersThenDeltaData) {
    const std::vector<uint8_t> f = write_xm(tiny_module());
    // This is the position just behind the first pattern, where the second begins: 336 + 9 + 19 =
    // 364.
    const size_t first_pattern = 336 + 9 + le16(f, 343);
    // 364 + 9 + 6 = 379, the first instrument, directly after the last pattern.
    const size_t ins = first_pattern + 9 + le16(f, first_pattern + 7);
    EXPECT_EQ(le32(f, ins), 263u);
    EXPECT_EQ(text_at(f, ins + 4, 7), "Looped\0"s.substr(0, 7));
    EXPECT_EQ(le16(f, ins + 27), 1u);        // samples
    EXPECT_EQ(le32(f, ins + 29), 40u);       // sample header size
    // Volume points are pairs of 16-bit words from offset 129, tick before value, so the second
    // pair begins four bytes in.
    EXPECT_EQ(le16(f, ins + 129 + 4), 10u);  // second volume point: tick 10, value 64
    EXPECT_EQ(le16(f, ins + 129 + 6), 64u);
    EXPECT_EQ(f[ins + 225], 3);      // volume points
    EXPECT_EQ(f[ins + 227], 1);      // sustain point
    EXPECT_EQ(f[ins + 233], 1 | 2);  // envelope on, with sustain
    EXPECT_EQ(f[ins + 234], 0);      // panning envelope off
    EXPECT_EQ(le16(f, ins + 239), 1024u);

    // The sample header follows the 263 bytes of the instrument header, and its data starts 40
    // bytes later.
    const size_t smp = ins + 263;
    // Five frames of two bytes. Lengths and loop points are in bytes here, while the module counts
    // frames.
    EXPECT_EQ(le32(f, smp), 10u);     // length in bytes
    EXPECT_EQ(le32(f, smp + 4), 2u);  // loop start in bytes
    EXPECT_EQ(le32(f, smp + 8), 4u);  // loop length in bytes
    EXPECT_EQ(f[smp + 12], 50);
    EXPECT_EQ(static_cast<int8_t>(f[smp + 13]), -3);
    // 0x01 for the forward loop and 0x10 for 16-bit data.
    EXPECT_EQ(f[smp + 14], 0x11);  // forward loop, 16 bits
    EXPECT_EQ(f[smp + 15], 200);
    EXPECT_EQ(static_cast<int8_t>(f[smp + 16]), 12);
    EXPECT_EQ(text_at(f, smp + 18, 3), "smp");
    // 0, 100, -100, 32767, -32768 as differences, wrapping at 16 bits.
    const std::vector<uint8_t> data16 = {0x00, 0x00, 0x64, 0x00, 0x38, 0xFF, 0x63, 0x80, 0x01, 0x00};
    // Low byte first: -100 - 100 = -200 is 0xFF38, 32767 + 100 = 32867 is 0x8063, and -32768 -
    // 32767 = -65535 wraps to 1.
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + static_cast<long>(smp + 40), f.begin() + static_cast<long>(smp + 50)),
              data16);

    // 40 bytes of sample header and 10 of data lie between the first sample header and the second
    // instrument.
    const size_t ins2 = smp + 50;
    EXPECT_EQ(le32(f, ins2), 263u);
    const size_t smp2 = ins2 + 263;
    EXPECT_EQ(le32(f, smp2), 3u);
    EXPECT_EQ(f[smp2 + 14], 0x00);  // no loop, 8 bits
    // 0, 1000, -1000 keep their rounded high bytes 0, 4, -4.
    const std::vector<uint8_t> data8 = {0x00, 0x04, 0xF8};
    // The differences are 0, 4 and -8, the last stored as 0xF8. Comparing up to the end of the
    // file also shows that nothing follows the last sample.
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + static_cast<long>(smp2 + 40), f.end()), data8);
}

TEST(XmWriter, RefusesModulesOutsideTheFormat) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(XmModule&);
    };
    // Each value lies just outside what tiny_module() allows: it has two instruments, so a cell
    // may not name the third; it has three orders, so restart 3 is past the end; and a loop from
    // frame 1 over five frames would need six where there are five.
    const Case cases[] = {
        {"no channels", [](XmModule& m) { m.channels = 0; }},
        {"33 channels", [](XmModule& m) { m.channels = 33; }},
        {"no orders", [](XmModule& m) { m.orders.clear(); }},
        {"restart past the end", [](XmModule& m) { m.restart = 3; }},
        {"order of a missing pattern", [](XmModule& m) { m.orders[0] = 2; }},
        {"pattern of 257 rows", [](XmModule& m) { m.patterns[1] = XmPattern(257, 2); }},
        {"cell of a missing instrument", [](XmModule& m) { m.patterns[0].at(0, 1).instrument = 3; }},
        {"note past key-off", [](XmModule& m) { m.patterns[0].at(0, 1).note = 98; }},
        {"loop past the data", [](XmModule& m) { m.instruments[0].samples[0].loop_length = 5; }},
        {"empty loop", [](XmModule& m) { m.instruments[0].samples[0].loop_length = 0; }},
        {"instrument without samples", [](XmModule& m) { m.instruments[1].samples.clear(); }},
        {"keymap to a missing sample", [](XmModule& m) { m.instruments[0].keymap[40] = 1; }},
        {"13 envelope points",
         [](XmModule& m) {
             // The ticks keep rising and the sustain point is switched off, so the number of
             // points is the one thing wrong with this envelope.
             auto& env = m.instruments[0].volume_envelope;
             env.points.clear();
             for (uint16_t i = 0; i < 13; ++i) env.points.push_back({static_cast<uint16_t>(i * 4), 10});
             env.sustain = -1;
         }},
        {"envelope going back in time", [](XmModule& m) { m.instruments[0].volume_envelope.points[2].tick = 5; }},
        {"sustain past the points", [](XmModule& m) { m.instruments[0].volume_envelope.sustain = 3; }},
    };
    for (const Case& c : cases) {
        // A fresh module for each case, so that no earlier damage can cause the exception.
        XmModule m = tiny_module();
        c.spoil(m);
        EXPECT_THROW(write_xm(m), std::invalid_argument) << c.what;
    }
}

// The frequency of a rendered tone, from its rising zero crossings.
double measured_frequency(const XmModule& m, double seconds) {
    // Goes through the written file and libopenmpt's mixer, so it measures the tuning a listener
    // would hear and not the fields themselves.
    const std::vector<uint8_t> f = write_xm(m);
    openmpt_module* mod = openmpt_module_create_from_memory2(f.data(), f.size(), nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the next line returns 0, which no expected frequency is close to.
    EXPECT_NE(mod, nullptr);
    if (!mod) return 0;
    const int rate = 48000;
    std::vector<float> left(static_cast<size_t>(rate * seconds)), right(left.size());
    openmpt_module_read_float_stereo(mod, rate, left.size(), left.data(), right.data());
    openmpt_module_destroy(mod);
    // Measured between the first and last crossings after a settling tenth of a second.
    std::vector<double> crossings;
    // Looks for a frame at or below zero followed by one above it, and places the crossing between
    // them by a straight line: -0.1 followed by 0.3 crosses a quarter of a frame after the first.
    // Whole frames would be too coarse for the tolerances below.
    for (size_t i = rate / 10; i + 1 < left.size(); ++i)
        if (left[i] <= 0 && left[i + 1] > 0) crossings.push_back(i + left[i] / (left[i] - left[i + 1]));
    // A single crossing spans no period, and the division below would be by zero.
    if (crossings.size() < 2) return 0;
    // n crossings enclose n - 1 periods, so the count is reduced by one before it is divided by
    // the time they span.
    return (crossings.size() - 1) * rate / (crossings.back() - crossings.front());
}

// Takes the sample by value, so setting the loop leaves the caller's copy as it was.
XmModule one_note(XmSample sample, uint8_t note) {
    XmModule m;
    m.name = "tone";
    m.channels = 2;
    m.orders = {0};
    XmPattern p(64, 2);
    p.at(0, 0) = {note, 1, 0, 0, 0};
    m.patterns = {p};
    sample.loop = XmLoop::forward;
    sample.loop_start = 0;
    // The loop covers the whole sample, so a few hundred frames can sound for as long as the
    // measurement lasts. The data must therefore join its own start without a step.
    sample.loop_length = static_cast<uint32_t>(sample.data.size());
    m.instruments = {single_sample_instrument("sine", sample)};
    return m;
}

// cycles has to be a whole number for the wave to loop without a jump; the amplitude of 0.8 stays
// clear of full scale.
Wave sine_cycles(size_t frames, double cycles) {
    Wave w(frames);
    for (size_t i = 0; i < frames; ++i)
        w[i] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * cycles * i / frames));
    return w;
}

TEST(XmTuning, APeriodicWaveSoundsAtThePitchOfTheNote) {
    // A4 (note 58) is 440 Hz, A5 880 Hz, C4 (note 49) middle C.
    const struct {
        int period;
        uint8_t note;
        double hz;
    } cases[] = {{128, 58, 440.0}, {64, 70, 880.0}, {256, 49, 261.63}, {32, 58, 440.0}};
    for (const auto& c : cases) {
        // Four periods to a sample: a period of 128 frames makes 512 frames with 4 cycles.
        XmSample s = make_sample("sine", sine_cycles(static_cast<size_t>(c.period) * 4, 4));
        // Sets the sample's tuning from its period, so that waves of 128 and of 32 frames both
        // give 440 Hz on note 58.
        tuning_for_period(c.period, s);
        // The tolerance is 0.3 percent, about 1.3 Hz at 440 and far less than a semitone, which is
        // nearly 6 percent.
        EXPECT_NEAR(measured_frequency(one_note(s, c.note), 1.0), c.hz, c.hz * 0.003)
            << "period " << c.period << " note " << int(c.note);
    }
}

TEST(XmTuning, ASampleTunedToItsRatePlaysUnalteredAtC4) {
    // A cycle is 44.1 frames, not a whole number, but 1000 of them fill the 44100 frames exactly
    // and so the loop closes.
    XmSample s = make_sample("sine", sine_cycles(44100, 1000));  // one second of 1 kHz at 44.1 kHz
    tuning_for_rate(44100, s);
    // Note 49 is C4, where the sample should run at its own rate and keep its 1000 Hz.
    EXPECT_NEAR(measured_frequency(one_note(s, 49), 0.8), 1000.0, 3.0);
}

}  // namespace
