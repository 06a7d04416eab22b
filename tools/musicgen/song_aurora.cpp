// "Aurora Drive" by Vektor: uplifting trance at 130 BPM. The verses sit in
// A minor; the chorus turns to A major, and its return climbs a tone higher.
//
//   bars  0-7   intro: pads and a plucked arpeggio, the beat from bar 4
//   bars  8-23  verse: Am F C G, the lead with its echo
//   bars 24-27  build: F G Esus4 E, snare roll and riser
//   bars 28-43  chorus: A E F#m D, pumping pads, rolling bass
//   bars 44-51  break: back to minor, no drums
//   bars 52-67  chorus a tone up (B major)
//   bars 68-71  outro back to the verse, where the song loops
#include <array>
#include <string>

#include "tools/musicgen/arranging.h"
#include "tools/musicgen/songs.h"
#include "tools/musicgen/voices.h"

namespace musicgen {
namespace {

constexpr int BPM = 130;

// Numbered from 1 in the order make_instruments adds them, since XM keeps 0 for no instrument. A
// new voice must go into both lists at the same place.
enum Instrument : int { KICK = 1, CLAP, SNARE, HAT, OPEN_HAT, CRASH, RISER, BASS, LEAD, PLUCK, PAD };

// A channel plays one sound at a time: the snare shares CH_CLAP with the clap, and the riser
// shares CH_FX with the crash. The pad groups take channels 10 to 12 and 13 to 15.
enum Channel : int {
    CH_KICK = 0,
    CH_CLAP,
    CH_HAT,
    CH_FX,
    CH_BASS,
    CH_LEAD,
    CH_ECHO,
    CH_ARP,
    CH_ARP_ECHO,
    CH_DOUBLE,
    CH_PAD_A,
    CH_PAD_B = CH_PAD_A + 3,
    CHANNELS = CH_PAD_B + 3,
};

std::vector<XmInstrument> make_instruments() {
    std::vector<XmInstrument> v;
    KickVoice kick;
    kick.start_hz = 170;
    kick.end_hz = 50;
    kick.pitch_tau = 0.03;
    kick.amp_tau = 0.17;
    kick.length = 0.45;
    kick.click = 0.35;
    kick.drive = 2.0;
    v.push_back(drum_instrument("Kick", kick_wave(kick), 52, 128));

    v.push_back(drum_instrument("Clap", clap_wave(ClapVoice{}), 44, 120));

    SnareVoice snare;
    snare.body_hz = 200;
    snare.noise_tau = 0.09;
    v.push_back(drum_instrument("Snare", snare_wave(snare), 40, 136));

    MetalVoice hat;
    hat.tau = 0.022;
    hat.length = 0.09;
    v.push_back(drum_instrument("Hat", metal_wave(hat), 26, 150));

    MetalVoice open_hat;
    open_hat.tau = 0.11;
    open_hat.length = 0.34;
    open_hat.seed = 7;
    v.push_back(drum_instrument("Open hat", metal_wave(open_hat), 22, 106));

    MetalVoice crash;
    crash.tau = 0.6;
    crash.length = 2.0;
    crash.highpass = 4000;
    crash.tone_level = 0.3;
    crash.pitch = 1.4;
    crash.seed = 9;
    v.push_back(drum_instrument("Crash", metal_wave(crash), 30, 128));

    v.push_back(riser_instrument("Riser", 1800, 1.1, 11, 40));

    ToneRecipe bass;
    bass.tone.oscillators = {{Shape::saw, 0, 1.0}, {Shape::sine, 0, 0.7}};
    bass.tone.cutoff_start = 16;
    bass.tone.cutoff_end = 4;
    bass.tone.resonance = 1.2;
    bass.tone.sweep_cycles = 14;
    bass.tone.sweep_shape = 0.6;
    bass.tone.drive = 1.3;
    XmInstrument b = zoned_instrument("Bass", bass, {{36, 256}, {84, 128}});
    // Falls to 0 by itself, so bass notes need no key off.
    b.volume_envelope = make_envelope({{0, 64}, {40, 56}, {150, 34}, {280, 0}}, BPM);
    set_level(b, 46);
    v.push_back(std::move(b));

    ToneRecipe lead;
    lead.tone.base_cycles = 128;
    lead.tone.oscillators = {
        {Shape::saw, -1, 0.7, 0.5, 0x1234}, {Shape::saw, 0, 1.0}, {Shape::saw, 1, 0.7, 0.5, 0x9876}};
    // Equal start and end hold the cutoff still, unlike the closing sweep of bass and pluck.
    lead.tone.cutoff_start = lead.tone.cutoff_end = 36;
    lead.tone.resonance = 0.6;
    lead.bandwidth = 18000;
    XmInstrument l = zoned_instrument("Lead by Vektor", lead, {{60, 128}, {72, 128}, {84, 64}});
    // The last point is above 0, so a lead note sounds until a key off or the next note; the
    // fadeout acts only after a release.
    l.volume_envelope = make_envelope({{0, 0}, {8, 64}, {220, 52}}, BPM, 2);
    l.fadeout = 1800;
    l.vibrato_type = 0;
    l.vibrato_sweep = 60;
    l.vibrato_depth = 5;
    l.vibrato_rate = 9;
    set_level(l, 60, 120);
    v.push_back(std::move(l));

    ToneRecipe pluck;
    pluck.tone.oscillators = {{Shape::saw, 0, 1.0}, {Shape::pulse, 0, 0.45, 0.25}};
    pluck.tone.cutoff_start = 26;
    pluck.tone.cutoff_end = 2.5;
    pluck.tone.resonance = 1.6;
    pluck.tone.sweep_cycles = 70;
    pluck.tone.sweep_shape = 0.5;
    XmInstrument p = zoned_instrument("Pluck", pluck, {{60, 128}, {72, 128}, {84, 64}});
    p.volume_envelope = make_envelope({{0, 64}, {60, 44}, {250, 16}, {600, 0}}, BPM);
    set_level(p, 30, 150);
    v.push_back(std::move(p));

    ToneRecipe pad;
    pad.tone.base_cycles = 128;
    pad.tone.oscillators = {{Shape::saw, -2, 0.6, 0.5, 0x0F00},
                            {Shape::saw, -1, 0.8, 0.5, 0x4A00},
                            {Shape::saw, 0, 1.0, 0.5, 0x0000},
                            {Shape::saw, 1, 0.8, 0.5, 0x7300},
                            {Shape::saw, 2, 0.6, 0.5, 0xB100}};
    pad.tone.cutoff_start = pad.tone.cutoff_end = 12;
    pad.tone.resonance = 0.4;
    XmInstrument pd = zoned_instrument("Pad", pad, {{59, 128}, {84, 64}});
    pd.volume_envelope = make_envelope({{0, 0}, {350, 64}, {900, 56}}, BPM, 2);
    // A third of the lead's fadeout, so a released chord fades three times as slowly and rings
    // under the next one.
    pd.fadeout = 600;
    set_level(pd, 24);
    v.push_back(std::move(pd));
    return v;
}

// One bar of harmony: three pad notes to match the three voices of a pad group, a bass root, and
// four arpeggio tones from low to high for the indexes 0 to 3 of the arpeggio patterns.
struct ChordStep {
    const char* pad;
    const char* bass;
    const char* arp;
};

constexpr std::array<ChordStep, 4> VERSE = {{
    {"A3 C4 E4", "A1", "A4 C5 E5 A5"},
    {"A3 C4 F4", "F1", "A4 C5 F5 A5"},
    {"G3 C4 E4", "C2", "G4 C5 E5 G5"},
    {"G3 B3 D4", "G1", "G4 B4 D5 G5"},
}};
// The last two chords share the bass E1 while A3 falls to G#3, the pull that leads into the A
// chord after them.
constexpr std::array<ChordStep, 4> BUILD = {{
    {"A3 C4 F4", "F1", "A4 C5 F5 A5"},
    {"G3 B3 D4", "G1", "G4 B4 D5 G5"},
    {"A3 B3 E4", "E1", "A4 B4 E5 A5"},
    {"G#3 B3 E4", "E1", "G#4 B4 E5 G#5"},
}};
constexpr std::array<ChordStep, 4> CHORUS = {{
    {"A3 C#4 E4", "A1", "A4 C#5 E5 A5"},
    {"G#3 B3 E4", "E1", "G#4 B4 E5 G#5"},
    {"A3 C#4 F#4", "F#1", "A4 C#5 F#5 A5"},
    {"A3 D4 F#4", "D2", "A4 D5 F#5 A5"},
}};

// Eight entries, so a bar of sixteenths runs through them twice. Over the first verse chord this
// one plays A4 C5 E5 C5 A5 C5 E5 C5.
const std::vector<int> ARP_CALM = {0, 1, 2, 1, 3, 1, 2, 1};
const std::vector<int> ARP_DRIVE = {0, 1, 2, 3, 1, 2, 3, 2};

// The verse tune, eight bars over two rounds of the verse chords.
constexpr const char* VERSE_TUNE_A =
    "A4:4 C5:2 E5:4 D5:2 C5:2 B4:2 | C5:6 A4:2 F4:4 A4:2 C5:2 | "
    "E5:4 G5:2 E5:4 D5:2 C5:2 D5:2 | D5:6 B4:2 G4:6 ^:2";
// Each tune fills 64 rows, four bars. The bar lines are not checked, so a changed length would
// shift what follows and could run into the next tune's rows.
constexpr const char* VERSE_TUNE_B =
    "A4:4 C5:2 E5:4 A5:2 G5:2 E5:2 | F5:6 E5:2 C5:4 A4:2 C5:2 | "
    "G5:4 E5:2 G5:4 A5:2 G5:2 E5:2 | D5:6 B4:2 D5:4 G5:4";
constexpr const char* CHORUS_TUNE_A =
    "E5:2 A5:2 C#6:4 B5:2 A5:2 B5:2 C#6:2 | B5:6 G#5:2 E5:4 B5:4 | "
    "C#6:4 A5:2 F#5:2 A5:4 C#6:2 E6:2 | D6:6 C#6:2 B5:4 A5:2 B5:2";
constexpr const char* CHORUS_TUNE_B =
    "E5:2 A5:2 C#6:4 B5:2 A5:2 B5:2 C#6:2 | E6:6 B5:2 G#5:4 B5:4 | "
    "A5:4 C#6:2 F#6:4 E6:2 C#6:2 A5:2 | B5:4 A5:2 B5:2 C#6:4 E6:4";

constexpr int bar(int n) { return n * ROWS_PER_BAR; }

struct Aurora {
    Score score{CHANNELS};
    std::vector<XmInstrument> instruments = make_instruments();
    // Volume -1 leaves the pads' volume column free for pump to fill.
    PadVoices pads{CH_PAD_A, CH_PAD_B, 3, PAD, -1, 56};

    // One bar per chord; `transpose` lifts everything.
    void chords(int first_bar, const std::array<ChordStep, 4>& steps, int rounds, int transpose, int arp_volume,
                const std::vector<int>& arp_pattern) {
        for (int i = 0; i < 4 * rounds; ++i) {
            const ChordStep& st = steps[static_cast<size_t>(i % 4)];
            const int row = bar(first_bar + i);
            pad_chord(score, pads, row, st.pad, transpose);
            std::vector<int> arp = notes_of(st.arp);
            for (int& n : arp) n += transpose;
            if (arp_volume > 0) arpeggio(score, CH_ARP, row, ROWS_PER_BAR, arp, arp_pattern, 1, PLUCK, arp_volume);
        }
    }

    void offbeat_bass(int first_bar, const std::array<ChordStep, 4>& steps, int rounds, int transpose, int volume) {
        for (int i = 0; i < 4 * rounds; ++i) {
            const int root = note_value(steps[static_cast<size_t>(i % 4)].bass) + transpose;
            for (int beat = 0; beat < 4; ++beat) {
                // Rows 2, 6, 10 and 14, between the kicks on 0, 4, 8 and 12.
                const int row = bar(first_bar + i) + beat * ROWS_PER_BEAT + 2;
                // The last note of each four-chord round jumps an octave: G1 is 20 and becomes 32.
                const bool lift = i % 4 == 3 && beat == 3;
                put_note(score, CH_BASS, row, lift ? root + 12 : root, BASS, volume);
            }
        }
    }

    // Sixteenths between the kicks; every other bar ends an octave up.
    void rolling_bass(int first_bar, const std::array<ChordStep, 4>& steps, int rounds, int transpose) {
        for (int i = 0; i < 4 * rounds; ++i) {
            const int root = note_value(steps[static_cast<size_t>(i % 4)].bass) + transpose;
            for (int beat = 0; beat < 4; ++beat) {
                // Row 0 of the beat is left to the kick; the off-beat at row 2 is the loudest of
                // the three notes.
                const int row = bar(first_bar + i) + beat * ROWS_PER_BEAT;
                put_note(score, CH_BASS, row + 1, root, BASS, 40);
                put_note(score, CH_BASS, row + 2, root, BASS, 50);
                put_note(score, CH_BASS, row + 3, beat == 3 && i % 2 ? root + 12 : root, BASS, 40);
            }
        }
    }

    void beat(int first_bar, int bars, bool clap, const char* hats) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            steps(score, CH_KICK, bar(b), "x...x...x...x...", {{'x', KICK, 49, -1}});
            if (clap) steps(score, CH_CLAP, bar(b), "....x.......x...", {{'x', CLAP, 49, -1}});
            if (hats)
                steps(score, CH_HAT, bar(b), hats, {{'c', HAT, 49, 30}, {'g', HAT, 49, 16}, {'O', OPEN_HAT, 49, -1}});
        }
    }

    // Writes on the clap channel over what beat() put there, so it has to come after it. Its dots
    // leave existing claps in place.
    void fill(int at_bar, const char* pattern) {
        steps(score, CH_CLAP, bar(at_bar), pattern, {{'s', SNARE, 49, 30}, {'S', SNARE, 49, 44}, {'c', CLAP, 49, -1}});
    }

    void crash(int at_bar) { put_note(score, CH_FX, bar(at_bar), 49, CRASH); }

    void lead(int at_bar, const char* tune, int transpose, int volume = -1) {
        melody(score, CH_LEAD, bar(at_bar), LEAD, tune, volume, transpose);
    }

    // The same instrument an octave lower on a channel of its own, at volume 22 to sit under the
    // lead.
    void doubled(int at_bar, const char* tune, int transpose) {
        melody(score, CH_DOUBLE, bar(at_bar), LEAD, tune, 22, transpose - 12);
    }

    // Lays down the sections in song order, then makes the echoes, then assembles. Where two calls
    // write the same cell the later one wins, and several lines rely on that.
    XmModule build() {
        // Intro.
        chords(0, VERSE, 2, 0, 36, ARP_CALM);
        // Fades in what chords() has written, so it follows it: volume 36 starts at 14 and reaches
        // 25 halfway.
        scale_volumes(score, CH_ARP, bar(0), bar(8), 0.4, 1.0);
        riser(score, CH_FX, bar(3), ROWS_PER_BAR, RISER, 37, 4, 30);
        // Takes the place of the key off that riser() leaves at the start of bar 4.
        crash(4);
        beat(4, 2, false, nullptr);
        beat(6, 2, false, "c.O.c.O.c.O.c.O.");
        offbeat_bass(4, VERSE, 1, 0, 40);
        fill(7, "........s.s.SSSS");

        // Verse.
        chords(8, VERSE, 4, 0, 34, ARP_CALM);
        beat(8, 16, true, "c.O.c.O.c.O.c.Og");
        offbeat_bass(8, VERSE, 4, 0, -1);
        crash(8);
        lead(8, VERSE_TUNE_A, 0);
        lead(12, VERSE_TUNE_B, 0);
        lead(16, VERSE_TUNE_A, 0);
        lead(20, VERSE_TUNE_B, 0);
        crash(16);
        fill(15, "....c.......sSsS");
        fill(23, "....c...SsSsSSSS");

        // Build.
        chords(24, BUILD, 1, 0, 36, ARP_DRIVE);
        // The kick stops a bar before the chorus, leaving bar 27 to the snare roll and bass.
        for (int b = 24; b < 27; ++b) steps(score, CH_KICK, bar(b), "x...x...x...x...", {{'x', KICK, 49, -1}});
        for (int i = 0; i < 4; ++i) {
            const int root = note_value(BUILD[static_cast<size_t>(i)].bass);
            for (int r = 0; r < ROWS_PER_BAR; r += 2) put_note(score, CH_BASS, bar(24 + i) + r, root, BASS, 34 + 3 * i);
        }
        // Each roll starts at the volume where the one before ended, while the hits go from 4 to 8
        // to 16 a bar.
        roll(score, CH_CLAP, bar(24), 16, 4, SNARE, 49, 16, 24);
        roll(score, CH_CLAP, bar(25), 16, 2, SNARE, 49, 24, 34);
        roll(score, CH_CLAP, bar(26), 16, 1, SNARE, 49, 34, 46);
        roll(score, CH_CLAP, bar(27), 16, 1, SNARE, 49, 46, 60);
        // The last half bar strikes again every 3 ticks, twice a row at speed 6. This follows
        // roll(), which would clear the effect.
        for (int r = 8; r < 16; ++r) put_effect(score, CH_CLAP, bar(27) + r, FX_EXTENDED, EX_RETRIGGER | 3);
        riser(score, CH_FX, bar(24), 4 * ROWS_PER_BAR, RISER, 37, 6, 44);
        melody(score, CH_LEAD, bar(24), LEAD, "C5:16 D5:16 E5:16 G#5:12 B5:4", 34);

        // Chorus in A major.
        chorus(28, 0);
        fill(35, "....c.......SSSS");
        fill(43, "....c...sSsSSSSS");

        // Break: minor again, without drums.
        chords(44, VERSE, 2, 0, 30, ARP_CALM);
        // The chorus tune ends on a held note and the lead's envelope does not die away, so it has
        // to be released here.
        put_key_off(score, CH_LEAD, bar(44));
        put_key_off(score, CH_DOUBLE, bar(44));
        crash(44);
        melody(score, CH_LEAD, bar(48), LEAD, VERSE_TUNE_B, 30);
        for (int i = 0; i < 4; ++i) {
            const int root = note_value(VERSE[static_cast<size_t>(i)].bass);
            for (int beat = 0; beat < 4; ++beat) put_note(score, CH_BASS, bar(48 + i) + beat * 4 + 2, root, BASS, 30);
        }
        // 32 characters cover bars 48 and 49 only; the snare rolls take over at bar 50.
        steps(score, CH_HAT, bar(48), "c.O.c.O.c.O.c.O.c.O.c.O.c.O.c.O.",
              {{'c', HAT, 49, 18}, {'O', OPEN_HAT, 49, 14}});
        riser(score, CH_FX, bar(50), 2 * ROWS_PER_BAR, RISER, 42, 6, 40);
        roll(score, CH_CLAP, bar(50), 16, 2, SNARE, 49, 14, 30);
        roll(score, CH_CLAP, bar(51), 16, 1, SNARE, 49, 30, 56);

        // The chorus returns a tone higher.
        chorus(52, 2);
        fill(59, "....c.......SSSS");
        fill(67, "....c.......sSSS");

        // Outro: back towards A minor for the verse the song loops to.
        chords(68, BUILD, 1, 0, 28, ARP_CALM);
        put_key_off(score, CH_LEAD, bar(68));
        put_key_off(score, CH_DOUBLE, bar(68));
        crash(68);
        // Three bars only: in the last one the fill stands without kick and hats.
        beat(68, 3, true, "c.O.c.O.c.O.c.O.");
        offbeat_bass(68, BUILD, 1, 0, 40);
        fill(71, "....c...s.s.SSSS");
        melody(score, CH_LEAD, bar(70), LEAD, "E5:8 B4:8 G#5:8 B5:8", 30);
        score.extend_to(bar(72));

        // Echoes come once CH_LEAD and CH_ARP are finished, fade-in included, and before the
        // instruments are moved away, since echo() looks up sample volumes. Three rows are a
        // dotted eighth.
        echo(score, CH_LEAD, CH_ECHO, 3, 0.38, 0, bar(72), instruments);
        echo(score, CH_ARP, CH_ARP_ECHO, 3, 0.45, 0, bar(72), instruments);
        // After echo(), as there are no notes to pan before it. With 0x80 as the centre, the
        // lead's echo goes right and the arpeggio's left.
        pan_notes(score, CH_ECHO, 0xC8);
        pan_notes(score, CH_ARP_ECHO, 0x40);
        // Bar 8 is row 128, so the song restarts at order 2 and the intro plays once. Speed 6 is
        // what pump() counts on for its five slides a row.
        return assemble("Aurora Drive", score, std::move(instruments), 6, BPM, bar(8));
    }

    void chorus(int first_bar, int transpose) {
        chords(first_bar, CHORUS, 4, transpose, 30, ARP_DRIVE);
        beat(first_bar, 16, true, "cgOgcgOgcgOgcgOc");
        rolling_bass(first_bar, CHORUS, 4, transpose);
        // Both pad groups, so a released chord pumps along with the new one. The pads must be in
        // place already: put_note would overwrite the dip on a chord's first row.
        pump(score, {CH_PAD_A, CH_PAD_A + 1, CH_PAD_A + 2, CH_PAD_B, CH_PAD_B + 1, CH_PAD_B + 2}, bar(first_bar),
             bar(first_bar + 16), 10, 32);
        crash(first_bar);
        crash(first_bar + 8);
        lead(first_bar, CHORUS_TUNE_A, transpose);
        lead(first_bar + 4, CHORUS_TUNE_B, transpose);
        lead(first_bar + 8, CHORUS_TUNE_A, transpose);
        lead(first_bar + 12, CHORUS_TUNE_B, transpose);
        if (transpose) {
            doubled(first_bar, CHORUS_TUNE_A, transpose);
            doubled(first_bar + 4, CHORUS_TUNE_B, transpose);
        }
        // Doubled in both choruses, so the untransposed one gains the lower octave only from its
        // ninth bar.
        doubled(first_bar + 8, CHORUS_TUNE_A, transpose);
        doubled(first_bar + 12, CHORUS_TUNE_B, transpose);
    }
};

}  // namespace

// A fresh object for each call, because build() moves the instruments out.
XmModule build_aurora() { return Aurora{}.build(); }

}  // namespace musicgen
