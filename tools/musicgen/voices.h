// Voices rendered in the time domain: the drum kit, the noise riser, and the
// two struck keyboard sounds (electric piano, vibraphone). Each returns a
// wave at its own rate; the drum_instrument and struck_instrument helpers
// turn them into XM instruments.
#pragma once
#include <cstdint>
#include <string>

#include "tools/musicgen/synth.h"

namespace musicgen {

// Drums are rendered at this rate and play unaltered at C-4.
constexpr double DRUM_RATE = 44100.0;

struct KickVoice {
    double start_hz = 160;
    double end_hz = 48;
    double pitch_tau = 0.035;  // seconds
    double hold = 0.02;
    double amp_tau = 0.2;
    double length = 0.5;
    double click = 0.4;
    double drive = 1.5;
    uint32_t seed = 1;
};
Wave kick_wave(const KickVoice& v);

struct SnareVoice {
    double body_hz = 185;
    double body_tau = 0.06;
    double body_level = 0.6;
    double noise_tau = 0.12;
    double noise_level = 0.8;
    double noise_low = 1500;   // highpass
    double noise_high = 9000;  // lowpass
    double attack = 0.0;       // seconds of noise fade-in (brushes)
    double length = 0.4;
    double drive = 1.2;
    uint32_t seed = 2;
};
Wave snare_wave(const SnareVoice& v);

struct ClapVoice {
    double centre = 1200;
    double tail_tau = 0.12;
    double length = 0.4;
    uint32_t seed = 3;
};
Wave clap_wave(const ClapVoice& v);

// Hi-hats and cymbals: clustered square partials and noise, high-passed.
struct MetalVoice {
    double tau = 0.03;
    double length = 0.12;
    double highpass = 7000;
    double tone_level = 0.5;
    double pitch = 1.0;  // scales the partials
    double attack = 0.0;
    uint32_t seed = 4;
};
Wave metal_wave(const MetalVoice& v);

struct ShakerVoice {
    double centre = 7000;
    double attack = 0.012;
    double tau = 0.035;
    double length = 0.12;
    uint32_t seed = 5;
};
Wave shaker_wave(const ShakerVoice& v);

// A short woody knock (side stick).
Wave rim_wave(uint32_t seed);

// Band-passed noise that loops without a seam; played with a slide upwards
// it makes a riser.
Wave noise_loop(double seconds, double centre, double q, uint32_t seed);

XmInstrument drum_instrument(const std::string& name, const Wave& wave, int volume, int panning);
// The noise loop as an instrument that loops all of its sample.
XmInstrument riser_instrument(const std::string& name, double centre, double q, uint32_t seed, int volume);

// Frequency-modulated electric piano: the bright attack gives way to a steady
// tone whose last cycle is looped. Timings in cycles of the fundamental.
struct PianoVoice {
    int period = 128;
    double index_start = 2.6;
    double index_end = 0.5;
    double index_tau = 45;  // cycles
    double tine_level = 0.25;
    double tine_ratio = 14;
    double tine_tau = 6;
    int attack_cycles = 300;
};
Wave piano_wave(const PianoVoice& v, uint32_t* loop_start, uint32_t* loop_length);

// Vibraphone bar: the fundamental with its fourth and tenth partials, which
// die away before the looped last cycle.
struct MalletVoice {
    int period = 64;
    double partial4 = 0.35;
    double partial4_tau = 60;  // cycles
    double partial10 = 0.12;
    double partial10_tau = 12;
    int attack_cycles = 400;
};
Wave mallet_wave(const MalletVoice& v, uint32_t* loop_start, uint32_t* loop_length);

// A looped, pitched instrument from one wave whose fundamental lasts `period` frames.
XmInstrument struck_instrument(const std::string& name, const Wave& wave, uint32_t loop_start, uint32_t loop_length,
                               int period);

}  // namespace musicgen
