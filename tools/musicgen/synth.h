// The synthesiser behind the instruments: additive tones whose loops
// close without a seam, drum voices built from sines and seeded noise, the
// filters they pass through, and the step from floating-point waves to XM
// samples and instruments. Everything is deterministic.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/musicgen/xm_writer.h"

namespace musicgen {

using Wave = std::vector<float>;

// Pitch in Hz of an XM note (49 is C-4, middle C).
double note_frequency(int note);

// Relative note and finetune that play a sample at `rate` frames a second
// when the note C-4 is played.
void tuning_for_rate(double rate, XmSample& sample);
// Relative note and finetune under which a wave whose fundamental lasts
// `period` frames sounds at the pitch of the note played.
void tuning_for_period(double period, XmSample& sample);

// White noise from a fixed seed (xorshift), values in [-1, 1).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float next();
    uint32_t next_u32();

private:
    uint32_t state_;
};

// Second-order filter section (bilinear transform), mono.
class Biquad {
public:
    static Biquad lowpass(double cutoff, double q, double rate);
    static Biquad highpass(double cutoff, double q, double rate);
    static Biquad bandpass(double centre, double q, double rate);
    float process(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

enum class Shape { saw, square, triangle, sine, pulse };

// One oscillator of an additive tone: it runs base_cycles + cycle_offset
// cycles through the tone's loop, so detuned oscillators still close it.
struct Oscillator {
    Shape shape = Shape::saw;
    int cycle_offset = 0;
    double level = 1.0;
    double duty = 0.5;   // pulse only
    uint32_t phase = 0;  // start phase in 1/65536 of a cycle
    int octave = 0;      // 0 at the base pitch, -1 one octave below
};

// An additive tone with a resonant four-pole lowpass whose cutoff glides from
// cutoff_start to cutoff_end over the first sweep_cycles cycles and then
// stays, so the rest of the wave repeats exactly and is looped.
struct Tone {
    int period = 128;     // frames per cycle of the base pitch
    int base_cycles = 1;  // cycles of the base pitch in one loop
    int loop_count = 1;   // loops rendered after the sweep (the sample loops the last)
    std::vector<Oscillator> oscillators;
    int max_harmonic = 60;      // partials above this harmonic of the base pitch are left out
    double cutoff_start = 1e9;  // in harmonics of the base pitch
    double cutoff_end = 1e9;
    double resonance = 0.0;  // 0 to just under 4
    int sweep_cycles = 0;
    double sweep_shape = 1.0;  // below 1 falls fast at first
    double drive = 0.0;        // soft saturation after the filter; keeps the loop exact
};

// Renders the tone; loop_start and loop_length receive the looped frames.
Wave render_tone(const Tone& tone, uint32_t* loop_start, uint32_t* loop_length);

// Exponential decay from 1 with the time constant tau (seconds).
double decay(double t, double tau);

// Scales the wave so that its peak is `peak` (1.0 is full scale).
void normalise(Wave& wave, double peak);
// Fades the last `frames` frames to zero.
void fade_out(Wave& wave, size_t frames);

// A 16-bit XM sample from a wave in [-1, 1].
XmSample make_sample(const std::string& name, const Wave& wave);

// Volume envelope from (milliseconds, level 0..64) points, at the song's BPM.
struct EnvelopeStep {
    double ms;
    int level;
};
XmEnvelope make_envelope(const std::vector<EnvelopeStep>& steps, double bpm, int sustain = -1);

// Default volume (0..64) and panning (0..255) of every sample of an instrument.
void set_level(XmInstrument& instrument, int volume, int panning = 128);

// An instrument of one sample played over every note.
XmInstrument single_sample_instrument(const std::string& name, XmSample sample);

// A pitched instrument made of key zones: each zone's tone is rendered with
// partials limited to what its highest note can carry, so high notes do not
// alias and low notes keep their brightness.
struct KeyZone {
    int top_note;  // highest XM note of the zone
    int period;    // frames per cycle for the zone's sample
};
struct ToneRecipe {
    Tone tone;                   // period and max_harmonic are set per zone
    double bandwidth = 15000.0;  // highest partial frequency at the zone's top note
};
XmInstrument zoned_instrument(const std::string& name, const ToneRecipe& recipe, const std::vector<KeyZone>& zones,
                              double peak = 0.9);

}  // namespace musicgen
