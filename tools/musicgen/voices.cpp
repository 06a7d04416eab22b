/*
 * Synthesises drum hits, a noise loop and struck tones as waves, and wraps them as XM instruments.
 * The drum functions share one pattern: frame by frame they shape sines, square waves or filtered
 * noise with envelopes, then pass the wave to finish. Struck tones go through struck_wave, whose
 * loop position and period must reach struck_instrument unchanged. Each call makes its own seeded
 * noise and filters, so equal settings give equal waves.
 */
#include "tools/musicgen/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace musicgen {
namespace {

constexpr double PI = std::numbers::pi;

size_t frames_for(double seconds) { return static_cast<size_t>(seconds * DRUM_RATE); }

// Dividing by tanh(drive) keeps an input of 1 at 1, while quieter parts are raised: with drive 2,
// 0.5 becomes about 0.79. A drive of 0 or less passes the signal through and avoids dividing by
// zero.
double saturate(double x, double drive) { return drive > 0 ? std::tanh(drive * x) / std::tanh(drive) : x; }

// A short linear fade-in against clicks at the very start.
double onset(double t, double seconds) { return seconds > 0 && t < seconds ? t / seconds : 1.0; }

// The fade comes first so that the peak is measured on what remains; in the other order a peak
// inside the tail would leave the hit below 0.97.
void finish(Wave& w, double fade_seconds) {
    fade_out(w, frames_for(fade_seconds));
    normalise(w, 0.97);
}

}  // namespace

Wave kick_wave(const KickVoice& v) {
    Wave w(frames_for(v.length));
    Noise noise(v.seed);
    Biquad click_filter = Biquad::highpass(1800, 0.7, DRUM_RATE);
    double phase = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        // The pitch falls exponentially towards end_hz: from 200 to 50 it is at about 105 Hz after
        // one pitch_tau. Because it changes, the phase is summed frame by frame; sin(2 pi f t)
        // with a moving f would give the wrong pitch.
        const double f = v.end_hz + (v.start_hz - v.end_hz) * decay(t, v.pitch_tau);
        phase += 2 * PI * f / DRUM_RATE;
        // The decay is counted from the end of the hold, so it starts at 1 and the level does not
        // jump.
        const double amp = onset(t, 0.001) * (t < v.hold ? 1.0 : decay(t - v.hold, v.amp_tau));
        const double body = std::sin(phase) * amp;
        const double click = click_filter.process(noise.next()) * decay(t, 0.004) * v.click;
        // Body and click are summed before saturation, so a strong body also squeezes the click.
        w[i] = static_cast<float>(saturate(body + click * onset(t, 0.0005), v.drive));
    }
    finish(w, 0.02);
    return w;
}

Wave snare_wave(const SnareVoice& v) {
    Wave w(frames_for(v.length));
    Noise noise(v.seed);
    Biquad low = Biquad::highpass(v.noise_low, 0.7, DRUM_RATE);
    Biquad high = Biquad::lowpass(v.noise_high, 0.7, DRUM_RATE);
    double phase1 = 0.0, phase2 = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        // The main body tone starts at 1.5 times body_hz and settles within a few multiples of 8
        // ms, while the second stays at 1.78 times body_hz throughout.
        phase1 += 2 * PI * v.body_hz * (1 + 0.5 * decay(t, 0.008)) / DRUM_RATE;
        phase2 += 2 * PI * v.body_hz * 1.78 / DRUM_RATE;
        const double body = (std::sin(phase1) * 0.75 + std::sin(phase2) * 0.25) * decay(t, v.body_tau);
        // The two filters in series keep the noise between noise_low and noise_high.
        const double n = high.process(low.process(noise.next()));
        const double hiss = n * decay(t, v.noise_tau) * onset(t, v.attack);
        w[i] = static_cast<float>(
            saturate((body * v.body_level + hiss * v.noise_level * 2.0) * onset(t, 0.0008), v.drive));
    }
    finish(w, 0.03);
    return w;
}

Wave clap_wave(const ClapVoice& v) {
    Wave w(frames_for(v.length));
    Noise noise(v.seed);
    Biquad band = Biquad::bandpass(v.centre, 0.9, DRUM_RATE);
    Biquad air = Biquad::highpass(600, 0.7, DRUM_RATE);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        double env = 0.0;
        // Three bursts start at 0, 11 and 22 ms, and the tail joins at 30 ms with level 0.7.
        // Taking the largest instead of the sum keeps the envelope within 1 where they overlap. At
        // 11 ms the first burst has fallen to about 0.06 and carries the level while the second
        // rises from 0.
        for (int burst = 0; burst < 3; ++burst) {
            const double start = burst * 0.011;
            if (t >= start) env = std::max(env, decay(t - start, 0.004) * onset(t - start, 0.0006));
        }
        if (t >= 0.03) env = std::max(env, 0.7 * decay(t - 0.03, v.tail_tau));
        w[i] = static_cast<float>(air.process(band.process(noise.next())) * env);
    }
    finish(w, 0.03);
    return w;
}

Wave metal_wave(const MetalVoice& v) {
    static const double partials[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    Wave w(frames_for(v.length));
    Noise noise(v.seed);
    // Two equal highpass stages in series cut the lows more steeply than one. Each needs its own
    // object because each has its own history.
    Biquad hp1 = Biquad::highpass(v.highpass, 0.7, DRUM_RATE);
    Biquad hp2 = Biquad::highpass(v.highpass, 0.7, DRUM_RATE);
    double phases[6] = {0.1, 0.5, 0.2, 0.7, 0.3, 0.9};
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        double tone = 0.0;
        for (int p = 0; p < 6; ++p) {
            // Phases here count cycles, not radians, and are wrapped into 0 to 1 so that the first
            // half of a cycle is +1 and the rest -1. At pitch 1 the lowest square runs at 410.6
            // Hz.
            phases[p] += partials[p] * 2.0 * v.pitch / DRUM_RATE;
            phases[p] -= std::floor(phases[p]);
            tone += phases[p] < 0.5 ? 1.0 : -1.0;
        }
        // Dividing by 6 keeps the six squares within 1; tone_level then crossfades between them
        // and the noise.
        const double x = tone / 6.0 * v.tone_level + noise.next() * (1.0 - v.tone_level);
        const double env = onset(t, std::max(v.attack, 0.0005)) * decay(t, v.tau);
        w[i] = static_cast<float>(hp2.process(hp1.process(static_cast<float>(x))) * env);
    }
    // The fade is capped at a quarter of the hit, so a very short one keeps its front: a length of
    // 0.08 s fades over 0.02 s.
    finish(w, std::min(0.05, v.length / 4));
    return w;
}

Wave shaker_wave(const ShakerVoice& v) {
    Wave w(frames_for(v.length));
    Noise noise(v.seed);
    Biquad band = Biquad::bandpass(v.centre, 1.2, DRUM_RATE);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        // The rise ends at 1, where the decay begins, so the two halves meet without a step. With
        // attack 0 the division is never reached.
        const double env = t < v.attack ? t / v.attack : decay(t - v.attack, v.tau);
        w[i] = static_cast<float>(band.process(noise.next()) * env);
    }
    finish(w, 0.02);
    return w;
}

Wave rim_wave(uint32_t seed) {
    Wave w(frames_for(0.09));
    Noise noise(seed);
    Biquad band = Biquad::bandpass(2500, 2.0, DRUM_RATE);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / DRUM_RATE;
        // Both sines have a fixed pitch, so their phase can be taken straight from t; the lower
        // one rings longer.
        const double knock =
            std::sin(2 * PI * 1650 * t) * decay(t, 0.012) + 0.6 * std::sin(2 * PI * 520 * t) * decay(t, 0.02);
        const double snap = band.process(noise.next()) * decay(t, 0.006);
        w[i] = static_cast<float>((knock + 1.5 * snap) * onset(t, 0.0004));
    }
    finish(w, 0.015);
    return w;
}

Wave noise_loop(double seconds, double centre, double q, uint32_t seed) {
    const size_t n = frames_for(seconds);
    // The head of the loop is rewritten over this many frames, so seconds must be at least 0.05
    // for the blend to fit in the wave.
    const size_t blend = frames_for(0.05);
    Noise noise(seed);
    Biquad band = Biquad::bandpass(centre, q, DRUM_RATE);
    Wave raw(n + blend);
    for (float& x : raw) x = band.process(noise.next());
    // The head is blended with what follows the end, so the loop closes.
    Wave w(raw.begin(), raw.begin() + static_cast<long>(n));
    for (size_t i = 0; i < blend; ++i) {
        // At i = 0 the output is raw[n], the natural successor of the loop's last frame raw[n -
        // 1]. By the end of the blend it has moved over to raw[i], which runs on into the
        // untouched part.
        const double a = static_cast<double>(i) / static_cast<double>(blend);
        w[i] = static_cast<float>(raw[i] * a + raw[n + i] * (1 - a));
    }
    normalise(w, 0.9);
    return w;
}

XmInstrument drum_instrument(const std::string& name, const Wave& wave, int volume, int panning) {
    XmSample s = make_sample(name, wave);
    tuning_for_rate(DRUM_RATE, s);
    // Volume and panning are narrowed without clamping, unlike in set_level, so callers must keep
    // them within 0..64 and 0..255.
    s.volume = static_cast<uint8_t>(volume);
    s.panning = static_cast<uint8_t>(panning);
    return single_sample_instrument(name, std::move(s));
}

// Loops the entire sample, which works because noise_loop has already joined its end to its start.
XmInstrument riser_instrument(const std::string& name, double centre, double q, uint32_t seed, int volume) {
    XmInstrument ins = drum_instrument(name, noise_loop(0.6, centre, q, seed), volume, 128);
    XmSample& s = ins.samples.front();
    s.loop = XmLoop::forward;
    s.loop_start = 0;
    s.loop_length = static_cast<uint32_t>(s.data.size());
    return ins;
}

// A struck tone: `attack_cycles` cycles whose colour changes, then one
// steady cycle that is looped. `voice` gives the value at a phase (radians),
// the cycles since the strike, and the fraction of the attack left (0 once
// steady), against which the changing partials fade out completely.
template <class Voice>
Wave struck_wave(int period, int attack_cycles, Voice voice, uint32_t* loop_start, uint32_t* loop_length) {
    const size_t attack = static_cast<size_t>(attack_cycles) * static_cast<size_t>(period);
    Wave w(attack + static_cast<size_t>(period));
    for (size_t i = 0; i < w.size(); ++i) {
        const double cycles = static_cast<double>(i) / period;
        // Falls linearly from 1 to 0 over the attack: with 8 attack cycles it is 0.75 after 2. In
        // the looped cycle it is exactly 0, so what voice still adds there must repeat every 2 pi
        // for the loop to close.
        const double left = i < attack ? 1.0 - cycles / attack_cycles : 0.0;
        // The fade-in is measured in cycles here and lasts half a cycle, so at least one attack
        // cycle is needed to keep it out of the loop.
        w[i] = static_cast<float>(voice(2 * PI * cycles, cycles, left) * onset(cycles, 0.5));
    }
    normalise(w, 0.9);
    *loop_start = static_cast<uint32_t>(attack);
    *loop_length = static_cast<uint32_t>(period);
    return w;
}

Wave piano_wave(const PianoVoice& v, uint32_t* loop_start, uint32_t* loop_length) {
    auto voice = [&v](double theta, double cycles, double left) {
        // The modulation index decays towards index_end and is fixed there in the loop. An attack
        // of several index_tau leaves little change at the join: 12 cycles with index_tau 3 leave
        // about 2 percent of the difference.
        const double index =
            left > 0 ? v.index_end + (v.index_start - v.index_end) * decay(cycles, v.index_tau) : v.index_end;
        // Multiplying by left silences this partial before the loop, so tine_ratio need not be a
        // whole number.
        const double tine = v.tine_level * std::sin(v.tine_ratio * theta) * decay(cycles, v.tine_tau) * left;
        return std::sin(theta + index * std::sin(theta)) + 0.15 * std::sin(2 * theta) + tine;
    };
    return struck_wave(v.period, v.attack_cycles, voice, loop_start, loop_length);
}

Wave mallet_wave(const MalletVoice& v, uint32_t* loop_start, uint32_t* loop_length) {
    // Both upper partials vanish with left, so the looped cycle is a pure sine.
    auto voice = [&v](double theta, double cycles, double left) {
        return std::sin(theta) + left * (v.partial4 * std::sin(4 * theta) * decay(cycles, v.partial4_tau) +
                                         v.partial10 * std::sin(10 * theta) * decay(cycles, v.partial10_tau));
    };
    return struck_wave(v.period, v.attack_cycles, voice, loop_start, loop_length);
}

// The period must be the one the wave was rendered with, since the tuning is derived from it
// alone.
XmInstrument struck_instrument(const std::string& name, const Wave& wave, uint32_t loop_start, uint32_t loop_length,
                               int period) {
    XmSample s = make_sample(name, wave);
    s.loop = XmLoop::forward;
    s.loop_start = loop_start;
    s.loop_length = loop_length;
    tuning_for_period(period, s);
    return single_sample_instrument(name, std::move(s));
}

}  // namespace musicgen
