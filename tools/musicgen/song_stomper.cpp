// "Stomper" by Krakelur: breakbeat and techno at 145 BPM around E minor, with a
// squelching acid line, minor-seventh rave stabs and a chip-tune hook.
//
//   bars  0-7   intro: the break alone, then the dark acid line
//   bars  8-23  A: break, acid, stabs from bar 16
//   bars 24-39  B: four-to-the-floor, bright acid, the chip hook
//   bars 40-47  break: pads and a sparse acid line, then the build
//   bars 48-63  C: the kick and the break together, everything playing
//   bars 64-71  outro: the break and the dark acid, looping to A
#include <string>
#include <vector>

#include "tools/musicgen/arranging.h"
#include "tools/musicgen/songs.h"
#include "tools/musicgen/voices.h"

namespace musicgen {
namespace {

// Shared by the envelopes and assemble, which must agree: 145 * 2 / 5 = 58 ticks a second, or 145
// beats a minute at 24 ticks a beat.
constexpr int BPM = 145;

// One-based positions in the list from make_instruments, so both orders must change together. TOM
// comes last because the tom is pushed last.
enum Instrument : int { KICK = 1, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RISER, ACID, ACID_HOT, STAB, CHIP, PAD, TOM };

// The two pad groups take three channels each, 11 to 13 and 14 to 16, so CHANNELS is 17. A channel
// added above them moves them along by itself.
enum Channel : int {
    CH_KICK = 0,
    CH_SNARE,
    CH_CLAP,
    CH_HAT,
    CH_FX,
    CH_ACID,
    CH_STAB,
    CH_STAB_ECHO,
    CH_CHIP,
    CH_CHIP_ECHO,
    CH_TOM,
    CH_PAD_A,
    CH_PAD_B = CH_PAD_A + 3,
    CHANNELS = CH_PAD_B + 3,
};

// Makes both acid sounds from one saw. They differ only in the filter and drive settings passed
// in; the envelope, fadeout and level are shared, so the sections can swap them without a jump in
// the set level.
XmInstrument acid_instrument(const std::string& name, double cutoff_start, double cutoff_end, double resonance,
                             int sweep_cycles, double drive) {
    ToneRecipe acid;
    acid.tone.oscillators = {{Shape::saw, 0, 1.0}};
    acid.tone.cutoff_start = cutoff_start;
    acid.tone.cutoff_end = cutoff_end;
    acid.tone.resonance = resonance;
    acid.tone.sweep_cycles = sweep_cycles;
    acid.tone.sweep_shape = 0.6;
    acid.tone.drive = drive;
    XmInstrument a = zoned_instrument(name, acid, {{36, 256}, {84, 128}});
    a.volume_envelope = make_envelope({{0, 64}, {30, 56}, {120, 46}}, BPM, 2);
    a.fadeout = 3000;
    set_level(a, 44);
    return a;
}

// Returns the instruments in enum order. The drums, whose samples come straight from their voice
// structs, get distinct seeds so that their noise differs.
std::vector<XmInstrument> make_instruments() {
    std::vector<XmInstrument> v;
    KickVoice kick;
    kick.start_hz = 230;
    kick.end_hz = 52;
    kick.pitch_tau = 0.018;
    kick.amp_tau = 0.16;
    kick.hold = 0.03;
    kick.length = 0.4;
    kick.click = 0.6;
    kick.drive = 3.0;
    kick.seed = 31;
    v.push_back(drum_instrument("Kick", kick_wave(kick), 54, 128));

    SnareVoice snare;
    snare.body_hz = 210;
    snare.noise_tau = 0.14;
    snare.noise_level = 1.0;
    snare.drive = 2.0;
    snare.seed = 32;
    v.push_back(drum_instrument("Snare", snare_wave(snare), 46, 124));

    ClapVoice clap;
    clap.centre = 1400;
    clap.seed = 33;
    v.push_back(drum_instrument("Clap", clap_wave(clap), 46, 136));

    MetalVoice hat;
    hat.tau = 0.018;
    hat.length = 0.08;
    hat.seed = 34;
    v.push_back(drum_instrument("Hat", metal_wave(hat), 26, 96));

    MetalVoice open_hat;
    open_hat.tau = 0.09;
    open_hat.length = 0.3;
    open_hat.seed = 35;
    v.push_back(drum_instrument("Open hat", metal_wave(open_hat), 22, 160));

    MetalVoice crash;
    crash.tau = 0.55;
    crash.length = 1.8;
    crash.highpass = 3500;
    crash.tone_level = 0.35;
    crash.pitch = 1.3;
    crash.seed = 36;
    v.push_back(drum_instrument("Crash", metal_wave(crash), 30, 128));

    v.push_back(riser_instrument("Riser", 2200, 1.2, 37, 40));

    v.push_back(acid_instrument("Acid by Krakelur", 20, 3.5, 3.3, 30, 2.0));
    v.push_back(acid_instrument("Acid hot", 42, 5.5, 3.6, 45, 2.6));

    // A minor seventh in just intonation: 60, 72, 90 and 108 cycles a loop.
    ToneRecipe stab;
    // The offsets below are added to this count: 60 + 12 = 72 is a minor third (6/5), 90 a fifth
    // (3/2) and 108 a minor seventh (9/5). The -30 gives 30 cycles, an octave below the root, and
    // the 1 gives a slightly detuned 61.
    stab.tone.base_cycles = 60;
    stab.tone.oscillators = {{Shape::saw, 0, 1.0},
                             {Shape::saw, 1, 0.5, 0.5, 0x3000},
                             {Shape::saw, 12, 0.8, 0.5, 0x1000},
                             {Shape::saw, 30, 0.8, 0.5, 0x5000},
                             {Shape::saw, 48, 0.6, 0.5, 0x7000},
                             {Shape::saw, -30, 0.7, 0.5, 0x6000}};
    stab.tone.cutoff_start = 40;
    stab.tone.cutoff_end = 9;
    stab.tone.resonance = 1.0;
    stab.tone.sweep_cycles = 40;
    stab.tone.sweep_shape = 0.6;
    XmInstrument st = zoned_instrument("Stab", stab, {{60, 128}});
    // The envelope ends at 0, so a stab dies away without needing a key-off.
    st.volume_envelope = make_envelope({{0, 64}, {60, 40}, {200, 14}, {400, 0}}, BPM);
    set_level(st, 44, 100);
    v.push_back(std::move(st));

    ToneRecipe chip;
    chip.tone.oscillators = {{Shape::square, 0, 1.0}};
    chip.bandwidth = 16000;
    XmInstrument c = zoned_instrument("Chip", chip, {{60, 64}, {72, 64}, {84, 32}});
    c.volume_envelope = make_envelope({{0, 64}, {60, 52}, {300, 44}}, BPM, 2);
    c.fadeout = 2500;
    c.vibrato_sweep = 40;
    c.vibrato_depth = 3;
    c.vibrato_rate = 12;
    set_level(c, 26, 150);
    v.push_back(std::move(c));

    ToneRecipe pad;
    pad.tone.base_cycles = 128;
    // Offsets of -2 and 2 give 126 and 130 cycles beside 128, a slow beating that still closes the
    // loop.
    pad.tone.oscillators = {{Shape::saw, -2, 0.7, 0.5, 0x1100},
                            {Shape::saw, 0, 1.0, 0.5, 0x0000},
                            {Shape::saw, 2, 0.7, 0.5, 0xA100},
                            {Shape::saw, 0, 0.5, 0.5, 0x6000, -1}};
    pad.tone.cutoff_start = pad.tone.cutoff_end = 7;
    pad.tone.resonance = 0.8;
    XmInstrument pd = zoned_instrument("Pad", pad, {{59, 128}, {84, 64}});
    pd.volume_envelope = make_envelope({{0, 0}, {600, 64}, {1200, 56}}, BPM, 2);
    pd.fadeout = 500;
    set_level(pd, 24);
    v.push_back(std::move(pd));

    KickVoice tom;
    tom.start_hz = 200;
    tom.end_hz = 120;
    tom.pitch_tau = 0.08;
    tom.amp_tau = 0.16;
    tom.hold = 0.0;
    tom.length = 0.4;
    tom.click = 0.2;
    tom.drive = 1.0;
    tom.seed = 38;
    v.push_back(drum_instrument("Tom", kick_wave(tom), 44, 90));
    return v;
}

// One bar of the acid line, sixteen steps: "E2" a plain note, "E2!" an
// accent (louder, and from the top of the filter sweep), "~E2" a slide,
// "^" a rest, "-" a tie. Plain notes start into their sweep, so they sound
// darker than the accents.
std::string acid_steps(const char* steps_text) {
    std::string out;
    std::string text(steps_text);
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(pos, end - pos);
        pos = end;
        // Tested first, as rests and ties carry no volume or effect.
        if (token == "^" || token == "-") {
            out += token + ":1 ";
        } else if (token.back() == '!') {
            out += token.substr(0, token.size() - 1) + ":1@62 ";
        } else if (token[0] == '~') {
            out += token + ":1@50 ";
        } else {
            // The 908 is the tracker's sample offset, 8 * 256 = 2048 frames in, which skips the
            // bright start of the sweep recorded in the sample.
            out += token + ":1@44=908 ";
        }
    }
    return out;
}

constexpr const char* ACID_A = "E2! ^ E2 E3 ^ E2 G2 ^ E2 A#2! ^ E2 ~D3 ^ E2 G2";
constexpr const char* ACID_B = "E2! E2 ^ E3! E2 ^ ~G3 ^ E2 ^ A2! E2 ~C3 B2 ^ E3";
constexpr const char* ACID_SPARSE = "E2! - - ^ ^ ^ E3 ^ ^ ^ E2 - ^ ^ G2 ^";

// The four-bar cycle: E minor twice, then C and D, all as minor chords.
constexpr int ROOT_SHIFT[4] = {0, 0, -4, -2};

// Written at its final pitches with the C and D bars already in it, so it must start on a bar
// divisible by four to meet the right roots. The 037 is an arpeggio of 3 and 7 semitones: on E6 it
// spells E minor.
constexpr const char* CHIP_HOOK =
    "E5:2 G5:2 B5:2 E5:2 G5:2 B5:2 D6:2 B5:2 | E6:4=037 D6:2 B5:2 G5:4 A5:4 | "
    "G5:2 D#5:2 C5:2 D#5:2 G5:4 A#5:4 | A5:4 F5:2 D5:2 D6:6=037 ^:2";
constexpr const char* CHIP_ANSWER =
    "B5:4 A5:2 G5:2 E5:4 G5:2 A5:2 | B5:6 D6:2 E6:4=037 ^:4 | "
    "D#6:4 D6:2 C6:2 A#5:4 G5:4 | A5:2 D6:2 F6:2 A6:2 D6:6=037 ^:2";

constexpr int bar(int n) { return n * ROWS_PER_BAR; }

// Collects the song in score. The acid, stab and pad helpers all take their root from the bar
// number modulo 4, so they agree without passing chords to each other; build layers them by
// section and then adds the echoes.
struct Stomper {
    Score score{CHANNELS};
    std::vector<XmInstrument> instruments = make_instruments();
    PadVoices pads{CH_PAD_A, CH_PAD_B, 3, PAD, -1, 60};

    void acid(int first_bar, int bars, const char* a, const char* b, int instrument) {
        const std::string line_a = acid_steps(a), line_b = acid_steps(b);
        for (int i = 0; i < bars; ++i) {
            // The root follows the song's bar, while the choice of a or b follows the position
            // within this call.
            const int shift = ROOT_SHIFT[(first_bar + i) % 4];
            melody(score, CH_ACID, bar(first_bar + i), instrument, i % 2 ? line_b : line_a, -1, shift, 0x40);
        }
    }

    void breakbeat(int first_bar, int bars, bool kick, bool hats) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            // Counted from first_bar, so each call opens with the first of the two patterns.
            const bool second = (b - first_bar) % 2;
            if (kick)
                steps(score, CH_KICK, bar(b), second ? "x.x.......x....." : "x.x.......xx....", {{'x', KICK, 49, -1}});
            steps(score, CH_SNARE, bar(b), second ? "....S..g.g....S." : "....S..g.g..S..g",
                  {{'S', SNARE, 49, -1}, {'g', SNARE, 49, 16}});
            // Both hats share one channel, so the closed hat that follows cuts the open one short.
            if (hats) steps(score, CH_HAT, bar(b), "c.c.c.c.c.c.c.o.", {{'c', HAT, 49, -1}, {'o', OPEN_HAT, 49, -1}});
        }
    }

    void techno(int first_bar, int bars, bool clap) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            steps(score, CH_KICK, bar(b), "x...x...x...x...", {{'x', KICK, 49, -1}});
            if (clap) steps(score, CH_CLAP, bar(b), "....x.......x...", {{'x', CLAP, 49, -1}});
            steps(score, CH_HAT, bar(b), "g.O.g.O.g.O.g.Og", {{'g', HAT, 49, 16}, {'O', OPEN_HAT, 49, -1}});
        }
    }

    void stabs(int first_bar, int bars) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            // The sample already holds the whole chord, so one note plays it and moving the root
            // moves the chord: E3, E3, C3, D3.
            const int root = note_value("E3") + ROOT_SHIFT[b % 4];
            steps(score, CH_STAB, bar(b), b % 2 ? "x..x..x...x..x.." : "x..x..x...x.....", {{'x', STAB, root, -1}});
        }
    }

    // The three toms are one sample at notes 53, 49 and 44, four semitones above and five below
    // the middle one. Call it after breakbeat, which writes the same snare channel.
    void tom_fill(int at_bar) {
        steps(score, CH_TOM, bar(at_bar), "........h.h.m.l.",
              {{'h', TOM, 53, -1}, {'m', TOM, 49, -1}, {'l', TOM, 44, -1}});
        steps(score, CH_SNARE, bar(at_bar), "....S.......S.SS", {{'S', SNARE, 49, -1}});
    }

    void crash(int at_bar) { put_note(score, CH_FX, bar(at_bar), 49, CRASH); }

    void chords(int first_bar, int bars) {
        static const char* const pad_chords[4] = {"E3 G3 B3", "E3 G3 B3", "C3 D#3 G3", "D3 F3 A3"};
        for (int b = first_bar; b < first_bar + bars; ++b) {
            // The skip relies on the bar before having set the chord, so first_bar must not itself
            // be the second bar of a cycle.
            if (b % 4 == 1) continue;  // E minor is held for two bars
            pad_chord(score, pads, bar(b), pad_chords[b % 4]);
        }
    }

    void hook(int first_bar) {
        // The hook and its answer are four bars each, so the pair takes eight and needs a
        // first_bar divisible by four.
        melody(score, CH_CHIP, bar(first_bar), CHIP, CHIP_HOOK);
        melody(score, CH_CHIP, bar(first_bar + 4), CHIP, CHIP_ANSWER);
    }

    XmModule build() {
        // Intro.
        breakbeat(0, 4, true, true);
        breakbeat(4, 4, true, true);
        acid(4, 4, ACID_A, ACID_A, ACID);
        // Works on volumes already written, so it comes after acid. The first accent, 62, drops to
        // about 28, and the line rises to nearly full level by bar 8.
        scale_volumes(score, CH_ACID, bar(4), bar(8), 0.45, 0.95);
        // The riser fills bar 7 on CH_FX, and the crash at bar 8 takes over that channel and ends
        // it.
        riser(score, CH_FX, bar(7), ROWS_PER_BAR, RISER, 40, 6, 36);
        tom_fill(7);

        // A.
        crash(8);
        breakbeat(8, 16, true, true);
        acid(8, 16, ACID_A, ACID_B, ACID);
        stabs(16, 8);
        crash(16);
        tom_fill(15);
        tom_fill(23);

        // B.
        crash(24);
        techno(24, 16, true);
        acid(24, 16, ACID_B, ACID_A, ACID_HOT);
        stabs(24, 16);
        // The tune waits four bars into B. This covers bars 28 to 35 and the next call adds the
        // hook alone for 36 to 39.
        hook(28);
        melody(score, CH_CHIP, bar(36), CHIP, CHIP_HOOK);
        crash(32);
        steps(score, CH_SNARE, bar(31), "............SSSS", {{'S', SNARE, 49, -1}});
        tom_fill(39);

        // Break.
        crash(40);
        chords(40, 8);
        acid(40, 8, ACID_SPARSE, ACID_SPARSE, ACID);
        put_key_off(score, CH_CHIP, bar(40));
        // Bars 42 to 45 pass over C, D and two bars of E minor, and each opening note belongs to
        // its chord: G5, F5, then B5.
        melody(score, CH_CHIP, bar(42), CHIP, "G5:16 F5:8 A5:8 | B5:16 A5:8 G5:8", 20);
        for (int b = 44; b < 46; ++b) steps(score, CH_KICK, bar(b), "x...x...x...x...", {{'x', KICK, 49, 44}});
        // The kick doubles from every fourth row to every second, then leaves bar 47 to the snare
        // roll.
        steps(score, CH_KICK, bar(46), "x.x.x.x.x.x.x.x.", {{'x', KICK, 49, 48}});
        roll(score, CH_SNARE, bar(46), 16, 2, SNARE, 49, 18, 34);
        // Starts at 34, where the previous roll ended, and hits every row instead of every other,
        // so the build has no dip.
        roll(score, CH_SNARE, bar(47), 16, 1, SNARE, 49, 34, 58);
        riser(score, CH_FX, bar(44), 4 * ROWS_PER_BAR, RISER, 40, 4, 44);
        // The last chord, D minor from bar 47, would otherwise hold on into C.
        pad_release(score, pads, bar(48));

        // C.
        crash(48);
        for (int b = 48; b < 64; ++b) steps(score, CH_KICK, bar(b), "x...x...x...x...", {{'x', KICK, 49, -1}});
        // Kick and hats are off because this section writes its own four-to-the-floor kick and
        // off-beat hats in those channels; only the broken snare is added.
        breakbeat(48, 16, false, false);
        for (int b = 48; b < 64; ++b)
            steps(score, CH_HAT, bar(b), "g.O.g.O.g.O.g.Og", {{'g', HAT, 49, 16}, {'O', OPEN_HAT, 49, -1}});
        acid(48, 16, ACID_A, ACID_B, ACID_HOT);
        stabs(48, 16);
        hook(48);
        hook(56);
        crash(56);
        tom_fill(55);
        tom_fill(63);

        // Outro.
        crash(64);
        put_key_off(score, CH_CHIP, bar(64));
        breakbeat(64, 8, true, true);
        // Returns to the darker acid that bar 8 also uses, so the sound matches across the loop.
        acid(64, 8, ACID_A, ACID_B, ACID);
        stabs(64, 4);
        tom_fill(71);
        score.extend_to(bar(72));

        // The echoes copy what is in the stab and chip channels, so they come after every section
        // is written and before the instruments are moved into assemble.
        echo(score, CH_STAB, CH_STAB_ECHO, 3, 0.4, 0, bar(72), instruments);
        echo(score, CH_CHIP, CH_CHIP_ECHO, 3, 0.4, 0, bar(72), instruments);
        // Panning acts on notes the echo has already placed. With 0x80 as the centre, stab echoes
        // sit to the right and chip echoes equally far to the left.
        pan_notes(score, CH_STAB_ECHO, 0xD0);
        pan_notes(score, CH_CHIP_ECHO, 0x30);
        // Bars 72 and 8 are both multiples of four, so the root cycle carries on unbroken at the
        // loop.
        return assemble("Stomper", score, std::move(instruments), 6, BPM, bar(8));
    }
};

}  // namespace

XmModule build_stomper() { return Stomper{}.build(); }

}  // namespace musicgen
