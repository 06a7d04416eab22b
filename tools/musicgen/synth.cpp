/*
 * Turns tone descriptions into looped waves, and waves into tuned 16-bit XM samples and
 * instruments. render_tone expands oscillators into sine partials that each complete a whole
 * number of cycles per loop, weights them with the filter response and sums them from one sine
 * table. zoned_instrument runs it once per key zone, then scales, converts and tunes the results
 * and maps notes to them. Noise and Biquad carry state from call to call, so each signal needs its
 * own object, fed in frame order.
 */
#include "tools/musicgen/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

namespace musicgen {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double XM_C4_RATE = 8363.0;

// Splits a pitch offset into the nearest whole semitone and a remainder in 1/128 semitone. A rate
// of 44100 lies 28.78 semitones above 8363, which gives relative note 29 and finetune -28.
void set_tuning(double semitones, XmSample& sample) {
    int rel = static_cast<int>(std::floor(semitones + 0.5));
    int fine = static_cast<int>(std::lround((semitones - rel) * 128.0));
    if (fine > 127) {
        fine -= 128;
        ++rel;
    }
    sample.relative_note = static_cast<int8_t>(std::clamp(rel, -96, 95));
    sample.finetune = static_cast<int8_t>(std::clamp(fine, -128, 127));
}

// Sine-series coefficient of harmonic k of a shape: the wave is the imaginary
// part of the sum of c_k e^{ik theta}.
std::complex<double> shape_coefficient(const Oscillator& osc, int k) {
    // A real coefficient adds a sine and an imaginary one a cosine. The odd shapes therefore need
    // only real values; the saw's alternating signs make it rise through zero at phase 0.
    switch (osc.shape) {
        case Shape::saw: return {(k % 2 ? 2.0 : -2.0) / (PI * k), 0.0};
        case Shape::square: return {k % 2 ? 4.0 / (PI * k) : 0.0, 0.0};
        case Shape::triangle: return {k % 2 ? ((k / 2) % 2 ? -8.0 : 8.0) / (PI * PI * k * k) : 0.0, 0.0};
        case Shape::sine: return {k == 1 ? 1.0 : 0.0, 0.0};
        // The pulse is high from phase 0 for the duty fraction and is not symmetric about 0, so it
        // needs cosines too. Its constant offset is left out, since harmonics start at 1. At duty
        // 0.5 the cosine part vanishes and the square's coefficients remain.
        case Shape::pulse: {
            const double a = std::sin(2 * PI * k * osc.duty) / (PI * k);
            const double b = (1 - std::cos(2 * PI * k * osc.duty)) / (PI * k);
            return {2 * b, 2 * a};
        }
    }
    return {0.0, 0.0};
}

// Four-pole lowpass with resonance feedback, unity gain at DC; h and cutoff
// in harmonics of the base pitch.
std::complex<double> lowpass_gain(double h, double cutoff, double resonance) {
    if (cutoff >= 1e8) return {1.0, 0.0};
    // Each factor s is one pole, and the resonance term feeds the fourth power back. At h equal to
    // cutoff, s to the fourth is -4, so the gain is (1 + r) / (r - 4): magnitude 0.25 for r = 0
    // and 4 for r = 3. It grows without bound as r nears 4, so resonance must stay below that.
    const std::complex<double> s(1.0, h / cutoff);
    const std::complex<double> s2 = s * s;
    return (1.0 + resonance) / (s2 * s2 + resonance);
}

// Phase is kept in whole table steps, so no rounding error builds up and a partial is back at its
// exact starting index after one loop of frames.
struct Partial {
    uint64_t cycles;  // cycles per loop
    uint64_t offset;  // start phase in table steps
    double harmonic;  // frequency in harmonics of the base pitch
    std::complex<double> coefficient;
};

}  // namespace

double note_frequency(int note) { return 440.0 * std::pow(2.0, (note - 58) / 12.0); }

void tuning_for_rate(double rate, XmSample& sample) { set_tuning(12.0 * std::log2(rate / XM_C4_RATE), sample); }

// C-4 lies 9 semitones below the 440 Hz note, hence the -9: the sample must run at period times
// the pitch of C-4. A period of 32 gives about 0.02 semitones, so relative note 0 and finetune 2.
void tuning_for_period(double period, XmSample& sample) {
    set_tuning(12.0 * std::log2(440.0 * period / XM_C4_RATE) - 9.0, sample);
}

// The state must never be zero, because shifts and xors would then return zero for ever. The
// constructor replaces a zero seed, and these steps never turn a nonzero state into zero.
uint32_t Noise::next_u32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::next() { return static_cast<float>(static_cast<double>(next_u32()) / 2147483648.0 - 1.0); }

// Dividing by a0 lets process() leave out the leading feedback coefficient. The gain is 1 at DC.
// The cutoff has to lie between 0 and half the rate, and q above 0, to keep alpha positive and the
// filter stable; the same holds for the other two designs.
Biquad Biquad::lowpass(double cutoff, double q, double rate) {
    const double w = 2 * PI * cutoff / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Biquad f;
    const double a0 = 1 + alpha;
    f.b0_ = (1 - c) / 2 / a0;
    f.b1_ = (1 - c) / a0;
    f.b2_ = (1 - c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

// Shares its feedback terms with lowpass. The feedforward terms sum to zero, which removes DC, and
// the gain is 1 at half the rate.
Biquad Biquad::highpass(double cutoff, double q, double rate) {
    const double w = 2 * PI * cutoff / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Biquad f;
    const double a0 = 1 + alpha;
    f.b0_ = (1 + c) / 2 / a0;
    f.b1_ = -(1 + c) / a0;
    f.b2_ = (1 + c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

// The gain is 1 at the centre and zero at DC and at half the rate; a higher q narrows the band.
Biquad Biquad::bandpass(double centre, double q, double rate) {
    const double w = 2 * PI * centre / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    Biquad f;
    const double a0 = 1 + alpha;
    f.b0_ = alpha / a0;
    f.b1_ = 0;
    f.b2_ = -alpha / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

float Biquad::process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values move first, otherwise x1_ and y1_ would be overwritten before they are
    // passed on. The feedback keeps the double y, not the rounded float that is returned.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

Wave render_tone(const Tone& tone, uint32_t* loop_start, uint32_t* loop_length) {
    // The multiple of 4 makes a quarter of the loop a whole number of table steps, which the
    // cosine lookup below relies on.
    if (tone.period < 4 || tone.period % 4 || tone.base_cycles < 1 || tone.loop_count < 1)
        throw std::invalid_argument("tone: period must be a positive multiple of 4");
    const uint64_t loop = static_cast<uint64_t>(tone.period) * static_cast<uint64_t>(tone.base_cycles);

    std::vector<Partial> partials;
    for (const Oscillator& osc : tone.oscillators) {
        const int cycles = tone.base_cycles + osc.cycle_offset;
        // Shifting down must not lose a bit, or the oscillator would end the loop in mid-cycle.
        // With 4 cycles, octave -1 gives 2; with 3 cycles it gives 1, which shifts back to 2 and
        // is rejected.
        const int scaled = osc.octave >= 0 ? cycles << osc.octave : cycles >> -osc.octave;
        if (cycles <= 0 || (osc.octave < 0 && (scaled << -osc.octave) != cycles))
            throw std::invalid_argument("tone: oscillator does not close the loop");
        const double ratio = static_cast<double>(scaled) / tone.base_cycles;
        // Converts the phase to table steps: 32768 with a loop of 256 gives 128, half a cycle.
        // Harmonic k starts at k times this, so the whole waveform shifts without changing shape.
        const uint64_t start = static_cast<uint64_t>(osc.phase) * loop / 65536u;
        for (int k = 1;; ++k) {
            const double h = k * ratio;
            // The second test keeps partials below half the sample rate. With period 128 and one
            // cycle per loop it stops at k = 64, though the default max_harmonic of 60 ends the
            // series sooner.
            if (h > tone.max_harmonic || 2.0 * k * scaled >= static_cast<double>(loop)) break;
            const std::complex<double> c = shape_coefficient(osc, k) * osc.level;
            // Skips absent harmonics, such as the even ones of a square, but goes on because later
            // ones may be present.
            if (std::abs(c) < 1e-9) continue;
            partials.push_back({static_cast<uint64_t>(k) * static_cast<uint64_t>(scaled), (start * k) % loop, h, c});
        }
    }

    // One sine cycle spread over the whole loop; a partial with n cycles per loop reads every nth
    // entry.
    std::vector<double> table(loop);
    for (uint64_t i = 0; i < loop; ++i)
        table[i] = std::sin(2 * PI * static_cast<double>(i) / static_cast<double>(loop));
    const uint64_t quarter = loop / 4;

    const uint64_t sweep = static_cast<uint64_t>(std::max(tone.sweep_cycles, 0)) * static_cast<uint64_t>(tone.period);
    const uint64_t total = sweep + loop * static_cast<uint64_t>(tone.loop_count);
    std::vector<double> out(total, 0.0);
    // Once the sweep is over the filter gains are constant, so they are worked out once here. Only
    // sweep frames pay for a fresh gain per partial.
    std::vector<std::complex<double>> steady(partials.size());
    for (size_t p = 0; p < partials.size(); ++p)
        steady[p] = partials[p].coefficient * lowpass_gain(partials[p].harmonic, tone.cutoff_end, tone.resonance);

    std::vector<uint64_t> index(partials.size());
    for (size_t p = 0; p < partials.size(); ++p) index[p] = partials[p].offset;
    for (uint64_t t = 0; t < total; ++t) {
        double cutoff = tone.cutoff_end;
        const bool sweeping = t < sweep;
        if (sweeping) {
            // The cutoff glides geometrically, by equal ratios in equal steps of u. From 32 to 2
            // with sweep_shape 1 it is at 8 halfway; with sweep_shape 0.5 it has already reached
            // about 4.5.
            const double u = std::pow(static_cast<double>(t) / static_cast<double>(sweep), tone.sweep_shape);
            cutoff = tone.cutoff_start * std::pow(tone.cutoff_end / tone.cutoff_start, u);
        }
        double sum = 0.0;
        for (size_t p = 0; p < partials.size(); ++p) {
            const Partial& q = partials[p];
            const uint64_t idx = index[p];
            // A cosine is the sine a quarter cycle on. Both the index and the step are below loop,
            // so one subtraction is enough to wrap.
            const uint64_t cos_idx = idx + quarter < loop ? idx + quarter : idx + quarter - loop;
            const std::complex<double> g =
                sweeping ? q.coefficient * lowpass_gain(q.harmonic, cutoff, tone.resonance) : steady[p];
            sum += g.real() * table[idx] + g.imag() * table[cos_idx];
            index[p] = idx + q.cycles < loop ? idx + q.cycles : idx + q.cycles - loop;
        }
        out[t] = sum;
    }

    double peak = 0.0;
    for (double v : out) peak = std::max(peak, std::abs(v));
    Wave wave(total);
    // Scaling to a peak of 1 before the drive makes saturation independent of how many oscillators
    // were summed. Dividing by tanh(drive) then keeps that peak at 1. Silence gets scale 0 instead
    // of a division by zero.
    const double scale = peak > 0 ? 1.0 / peak : 0.0;
    for (uint64_t t = 0; t < total; ++t) {
        double v = out[t] * scale;
        if (tone.drive > 0) v = std::tanh(tone.drive * v) / std::tanh(tone.drive);
        wave[t] = static_cast<float>(v);
    }
    // A start before the loop fades in over a few frames, so that a note
    // begins without a click whatever phase the partials start at.
    const uint64_t fade = std::min<uint64_t>(32, total - loop);
    for (uint64_t t = 0; t < fade; ++t) wave[t] = static_cast<float>(wave[t] * static_cast<double>(t) / fade);
    *loop_start = static_cast<uint32_t>(total - loop);
    *loop_length = static_cast<uint32_t>(loop);
    return wave;
}

double decay(double t, double tau) { return std::exp(-t / tau); }

void normalise(Wave& wave, double peak) {
    float top = 0.0f;
    for (float v : wave) top = std::max(top, std::abs(v));
    // A silent or empty wave is left as it is, since there is no peak to scale by.
    if (top <= 0.0f) return;
    const double scale = peak / top;
    for (float& v : wave) v = static_cast<float>(v * scale);
}

// Works backwards from the last frame, which becomes exactly zero. A fade of 4 frames multiplies
// the last four by 0.75, 0.5, 0.25 and 0. A longer request than the wave is cut to its length.
void fade_out(Wave& wave, size_t frames) {
    frames = std::min(frames, wave.size());
    for (size_t i = 0; i < frames; ++i) {
        const double g = static_cast<double>(i) / static_cast<double>(frames);
        wave[wave.size() - 1 - i] = static_cast<float>(wave[wave.size() - 1 - i] * g);
    }
}

XmSample make_sample(const std::string& name, const Wave& wave) {
    XmSample s;
    s.name = name;
    s.data.resize(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        // Values beyond full scale are clipped before conversion, because they would not fit in 16
        // bits. Both signs use 32767, so -1 becomes -32767.
        const long v = std::lround(std::clamp(static_cast<double>(wave[i]), -1.0, 1.0) * 32767.0);
        s.data[i] = static_cast<int16_t>(v);
    }
    return s;
}

XmEnvelope make_envelope(const std::vector<EnvelopeStep>& steps, double bpm, int sustain) {
    XmEnvelope env;
    // A tick lasts 2500 / bpm milliseconds, 20 ms at 125 BPM.
    const double tick_ms = 2500.0 / bpm;
    for (const EnvelopeStep& st : steps) {
        uint16_t tick = static_cast<uint16_t>(std::lround(st.ms / tick_ms));
        // Points that round to the same tick are pushed apart so that ticks strictly increase. At
        // 125 BPM, points at 0 and 5 ms both round to tick 0, and the second moves to 1.
        if (!env.points.empty() && tick <= env.points.back().tick)
            tick = static_cast<uint16_t>(env.points.back().tick + 1);
        env.points.push_back({tick, static_cast<uint16_t>(std::clamp(st.level, 0, 64))});
    }
    if (!env.points.empty()) env.points.front().tick = 0;
    env.sustain = sustain;
    return env;
}

// Changes only the samples already in the instrument, so call it after they have been added.
void set_level(XmInstrument& instrument, int volume, int panning) {
    for (XmSample& s : instrument.samples) {
        s.volume = static_cast<uint8_t>(std::clamp(volume, 0, 64));
        s.panning = static_cast<uint8_t>(std::clamp(panning, 0, 255));
    }
}

XmInstrument single_sample_instrument(const std::string& name, XmSample sample) {
    XmInstrument ins;
    ins.name = name;
    ins.samples.push_back(std::move(sample));
    return ins;
}

XmInstrument zoned_instrument(const std::string& name, const ToneRecipe& recipe, const std::vector<KeyZone>& zones,
                              double peak) {
    XmInstrument ins;
    ins.name = name;
    std::vector<Wave> waves;
    std::vector<uint32_t> starts, lengths;
    for (const KeyZone& z : zones) {
        Tone tone = recipe.tone;
        tone.period = z.period;
        // The zone's highest note sets the limit: 15000 Hz over a top note of 440 Hz allows 34
        // harmonics. A period of 32 lowers that to 15, below half the sample rate, and at least
        // the fundamental is kept.
        const int by_band = static_cast<int>(recipe.bandwidth / note_frequency(z.top_note));
        tone.max_harmonic = std::max(1, std::min({tone.max_harmonic, by_band, z.period / 2 - 1}));
        uint32_t start = 0, length = 0;
        waves.push_back(render_tone(tone, &start, &length));
        starts.push_back(start);
        lengths.push_back(length);
    }
    // One gain, taken from the loudest zone, is applied to all, so this step does not shift the
    // balance between zones.
    float top = 0.0f;
    for (const Wave& w : waves)
        for (float v : w) top = std::max(top, std::abs(v));
    for (size_t z = 0; z < zones.size(); ++z) {
        Wave& w = waves[z];
        for (float& v : w) v = static_cast<float>(v * peak / top);
        XmSample s = make_sample(name, w);
        s.loop = XmLoop::forward;
        s.loop_start = starts[z];
        s.loop_length = lengths[z];
        tuning_for_period(zones[z].period, s);
        ins.samples.push_back(std::move(s));
    }
    // The zone index only moves forward, so zones must be sorted by rising top_note. With top
    // notes 48 and 96, note 49 is the first to use the second zone. Notes above the last top_note
    // stay in the last zone.
    size_t zone = 0;
    for (int note = 1; note <= 96; ++note) {
        while (zone + 1 < zones.size() && note > zones[zone].top_note) ++zone;
        ins.keymap[static_cast<size_t>(note - 1)] = static_cast<uint8_t>(zone);
    }
    return ins;
}

}  // namespace musicgen
