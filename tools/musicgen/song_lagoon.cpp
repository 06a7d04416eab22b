// "Lagoon Lounge" by Mistral: a laid-back lounge tune at 94 BPM with a light
// swing, seventh chords on an electric piano, soft pads, a walking bass and
// a vibraphone melody.
//
//   bars  0-3   intro: piano and pad alone
//   bars  4-11  A: the groove with rim and shaker, two-feel bass, vibes tune
//   bars 12-19  A: ride cymbal, walking bass, the tune on the soft lead
//   bars 20-27  B: the bridge on vibes
//   bars 28-31  break: shaker, pedal bass, piano
//   bars 32-39  A: lead and vibes together
//   bars 40-47  B: the bridge on the lead
//   bars 48-51  turnaround back to the first A, where the song loops
#include <vector>

#include "tools/musicgen/arranging.h"
#include "tools/musicgen/songs.h"
#include "tools/musicgen/voices.h"

namespace musicgen {
namespace {

// Both the envelopes and assemble need this, since XM envelopes are counted in ticks and the tempo
// sets the tick's length. At 6 ticks a row and four rows a beat, 94 * 2 / 5 = 37.6 ticks a second
// gives 94 beats a minute.
constexpr int BPM = 94;

// The values are one-based positions in the list make_instruments returns, so the push_back order
// there must match this order. Inserting an instrument in one place only would shift every later
// voice.
enum Instrument : int { KICK = 1, BRUSH, RIM, HAT, SHAKER, RIDE, BASS, PIANO, VIBES, LEAD, PAD };

// Chords take a run of channels, one per note: the piano has 8 to 11 and the two pad groups have
// 12 to 14 and 15 to 17, which makes CHANNELS 18.
enum Channel : int {
    CH_KICK = 0,
    CH_SNARE,
    CH_RIDE,
    CH_SHAKER,
    CH_BASS,
    CH_TUNE,
    CH_ECHO,
    CH_SECOND,
    CH_PIANO,
    CH_PAD_A = CH_PIANO + 4,
    CH_PAD_B = CH_PAD_A + 3,
    CHANNELS = CH_PAD_B + 3,
};

// Builds the instruments in the order of the Instrument enum, shaping each by a recipe or voice
// struct, then an envelope, a fadeout and a level. Instruments held in a local are moved into the
// list, so they must be finished before their push_back.
std::vector<XmInstrument> make_instruments() {
    std::vector<XmInstrument> v;
    KickVoice kick;
    kick.start_hz = 120;
    kick.end_hz = 46;
    kick.pitch_tau = 0.04;
    kick.amp_tau = 0.22;
    kick.length = 0.5;
    kick.click = 0.12;
    kick.drive = 0.8;
    v.push_back(drum_instrument("Kick", kick_wave(kick), 50, 128));

    SnareVoice brush;
    brush.body_level = 0.15;
    brush.noise_tau = 0.16;
    brush.noise_low = 900;
    brush.noise_high = 6000;
    brush.attack = 0.012;
    brush.drive = 0.0;
    brush.length = 0.45;
    v.push_back(drum_instrument("Brush", snare_wave(brush), 30, 118));

    v.push_back(drum_instrument("Rim", rim_wave(21), 40, 140));

    MetalVoice hat;
    hat.tau = 0.03;
    hat.length = 0.12;
    hat.highpass = 8000;
    hat.seed = 22;
    v.push_back(drum_instrument("Hat", metal_wave(hat), 18, 100));

    v.push_back(drum_instrument("Shaker", shaker_wave(ShakerVoice{}), 22, 160));

    MetalVoice ride;
    ride.tau = 0.45;
    ride.length = 1.2;
    ride.highpass = 5000;
    ride.tone_level = 0.45;
    ride.pitch = 1.7;
    ride.seed = 23;
    v.push_back(drum_instrument("Ride", metal_wave(ride), 16, 170));

    ToneRecipe bass;
    bass.tone.oscillators = {{Shape::triangle, 0, 1.0}, {Shape::saw, 0, 0.35}};
    bass.tone.cutoff_start = 10;
    bass.tone.cutoff_end = 2.5;
    bass.tone.sweep_cycles = 10;
    bass.tone.sweep_shape = 0.5;
    XmInstrument b = zoned_instrument("Upright bass", bass, {{36, 256}, {84, 128}});
    b.volume_envelope = make_envelope({{0, 64}, {80, 50}, {400, 36}, {1200, 22}, {2500, 10}}, BPM);
    b.fadeout = 2000;
    set_level(b, 52);
    v.push_back(std::move(b));

    PianoVoice piano;
    // The piano and the mallet share these two variables. Each wave call fills them and the
    // struck_instrument call right after it reads them, so the pairs must stay together.
    uint32_t start = 0, length = 0;
    Wave ep = piano_wave(piano, &start, &length);
    XmInstrument p = struck_instrument("Piano by Mistral", ep, start, length, piano.period);
    p.volume_envelope = make_envelope({{0, 64}, {150, 50}, {800, 34}, {2500, 18}, {5000, 8}}, BPM);
    p.fadeout = 900;
    // Stereo tremolo: the panning envelope sways left and right.
    p.panning_envelope.points = {{0, 32}, {8, 46}, {24, 18}, {40, 46}};
    // The loop runs from point 1 to point 3. Both hold 46, so the jump back is seamless, and one
    // sway lasts 40 - 8 = 32 ticks, about 0.85 seconds at this tempo.
    p.panning_envelope.loop_start = 1;
    p.panning_envelope.loop_end = 3;
    set_level(p, 16);
    v.push_back(std::move(p));

    MalletVoice mallet;
    Wave vb = mallet_wave(mallet, &start, &length);
    XmInstrument vi = struck_instrument("Vibes by Mistral", vb, start, length, mallet.period);
    vi.volume_envelope = make_envelope({{0, 64}, {200, 44}, {900, 26}, {2500, 10}, {4000, 0}}, BPM);
    vi.fadeout = 1200;
    set_level(vi, 50, 150);
    v.push_back(std::move(vi));

    ToneRecipe lead;
    lead.tone.oscillators = {{Shape::square, 0, 1.0}, {Shape::sine, 0, 0.6}};
    // Equal start and end cutoffs keep the filter still, unlike the bass, whose cutoff falls from
    // 10 to 2.5 during the note.
    lead.tone.cutoff_start = lead.tone.cutoff_end = 5;
    lead.tone.resonance = 0.3;
    XmInstrument l = zoned_instrument("Soft lead", lead, {{60, 128}, {72, 128}, {84, 64}});
    l.volume_envelope = make_envelope({{0, 0}, {40, 64}, {300, 54}}, BPM, 2);
    l.fadeout = 1400;
    l.vibrato_sweep = 50;
    l.vibrato_depth = 4;
    l.vibrato_rate = 6;
    set_level(l, 32, 110);
    v.push_back(std::move(l));

    ToneRecipe pad;
    // The oscillators are offset in whole cycles from this count, so the two triangles run at 127
    // and 129 cycles a loop, about 13 cents either side of the true pitch. Whole cycles let the
    // loop close without a click.
    pad.tone.base_cycles = 128;
    pad.tone.oscillators = {{Shape::triangle, -1, 1.0, 0.5, 0x2000},
                            {Shape::triangle, 1, 1.0, 0.5, 0x9000},
                            {Shape::saw, 0, 0.3, 0.5, 0x5000}};
    pad.tone.cutoff_start = pad.tone.cutoff_end = 6;
    XmInstrument pd = zoned_instrument("Pad", pad, {{59, 128}, {84, 64}});
    pd.volume_envelope = make_envelope({{0, 0}, {700, 64}, {1500, 58}}, BPM, 2);
    pd.fadeout = 400;
    set_level(pd, 18);
    v.push_back(std::move(pd));
    return v;
}

// A chord of the changes: the bass root in its register, the chord's fifth
// above it (semitones), its length in beats, the piano's four notes and the
// pad's three.
struct Change {
    const char* root;
    int fifth;
    // The tables use 4 for a whole bar and 2 for half a bar. The lengths in a table must add up to
    // whole bars, or the chords drift away from the tune and bass.
    int beats;
    const char* piano;
    const char* pad;
};

// Eight chords of four beats fill eight bars, the same length as A_TUNE and A_WALK. The intro
// borrows the first four.
const std::vector<Change> A_CHANGES = {
    {"D2", 7, 4, "F3 A3 C4 E4", "A4 C5 E5"},     // Dm9
    {"G1", 7, 4, "F3 A3 B3 E4", "A4 B4 E5"},     // G13
    {"C2", 7, 4, "E3 G3 B3 D4", "G4 B4 D5"},     // Cmaj9
    {"A1", 7, 4, "G3 B3 C4 E4", "G4 C5 E5"},     // Am9
    {"D2", 7, 4, "F3 A3 C4 E4", "A4 C5 F5"},     // Dm9
    {"G1", 7, 4, "F3 G#3 B3 D4", "G#4 B4 F5"},   // G7b9
    {"C2", 7, 4, "E3 G3 B3 C4", "G4 B4 E5"},     // Cmaj7
    {"A1", 7, 4, "G3 C#4 F4 A#4", "G4 C#5 F5"},  // A7alt
};
// Eleven chords, five of four beats and six of two, would give 32 beats only with this split: the
// half-bar pairs are what keep the bridge at eight bars.
const std::vector<Change> B_CHANGES = {
    {"A#1", 7, 4, "A3 C4 D4 F4", "A4 D5 F5"},    // Bbmaj9
    {"A1", 7, 4, "G3 B3 C4 E4", "G4 C5 E5"},     // Am9
    {"G1", 7, 2, "F3 A3 A#3 D4", "F4 A#4 D5"},   // Gm9
    {"C2", 7, 2, "E3 G3 A#3 D4", "E4 A#4 D5"},   // C9
    {"F1", 7, 4, "E3 G3 A3 C4", "E4 A4 C5"},     // Fmaj9
    {"E2", 6, 4, "G3 A#3 D4 E4", "G4 A#4 D5"},   // Em7b5
    {"A1", 7, 4, "G3 B3 C#4 E4", "G4 C#5 E5"},   // A9
    {"D2", 7, 2, "F3 A3 C4 E4", "F4 A4 C5"},     // Dm9
    {"G1", 7, 2, "F3 A3 B3 E4", "F4 B4 E5"},     // G13
    {"G1", 7, 2, "F3 A3 A#3 D4", "F4 A#4 D5"},   // Gm9
    {"A1", 7, 2, "G3 C#4 F4 A#4", "G4 C#5 F5"},  // A7alt
};
const std::vector<Change> BREAK_CHANGES = {
    {"D2", 7, 4, "F3 A3 C4 E4", "A4 C5 E5"},
    {"G1", 7, 4, "F3 A3 B3 E4", "A4 B4 E5"},
    {"A#1", 7, 4, "A3 C4 D4 F4", "A4 D5 F5"},
    {"A1", 7, 4, "G3 C#4 F4 A#4", "G4 C#5 F5"},
};
const std::vector<Change> OUTRO_CHANGES = {
    {"D2", 7, 4, "F3 A3 C4 E4", "A4 C5 E5"},
    {"G1", 7, 4, "F3 A3 B3 E4", "A4 B4 E5"},
    {"G1", 7, 4, "F3 A3 A#3 D4", "F4 A#4 D5"},
    {"A1", 7, 4, "G3 C#4 F4 A#4", "G4 C#5 F5"},
};

// The number after the colon is a length in rows, and each bar between the strokes adds up to 16,
// as in 6 + 2 + 4 + 4. A changed length must be made up within its bar.
constexpr const char* A_TUNE =
    "A4:6 C5:2 E5:4 D5:4 | F5:4 E5:2 D5:2 B4:8 | E5:6 D5:2 B4:4 G4:4 | A4:8 ^:4 C5:2 D5:2 | "
    "E5:6 F5:2 A5:4 G5:2 F5:2 | F5:4 D5:2 B4:2 G#4:8 | G4:12 E4:2 G4:2 | A#4:6 A4:2 G4:4 F4:4";
// The same as A_TUNE up to the last two notes of the fourth bar, then it goes its own way.
constexpr const char* A_TUNE_ANSWER =
    "A4:6 C5:2 E5:4 D5:4 | F5:4 E5:2 D5:2 B4:8 | E5:6 D5:2 B4:4 G4:4 | A4:8 ^:4 E5:2 F5:2 | "
    "G5:6 F5:2 E5:4 D5:2 C5:2 | D5:4 B4:2 G#4:2 F5:8 | E5:12 D5:2 B4:2 | A#4:6 C#5:2 F5:4 G5:4";
constexpr const char* B_TUNE =
    "D5:4 F5:4 A5:6 G5:2 | E5:8 C5:4 A4:4 | A#4:4 D5:4 E5:4 G5:4 | F5:6 E5:2 C5:8 | "
    "D5:4 A#4:4 G4:6 A#4:2 | A4:4 C#5:4 E5:4 G5:4 | F5:4 E5:2 D5:2 B4:4 D5:4 | D5:4 A#4:4 C#5:4 F5:4";

// The walking bass, a quarter note a beat: over the A changes leading into
// the bridge, over the bridge leading back to D, and over the turnaround.
constexpr const char* A_WALK =
    "D2:4 E2 F2 F#2 | G2 F2 D2 C#2 | C2 E2 G2 G#2 | A2 G2 E2 D#2 | "
    "D2 C2 A1 G#1 | G1 B1 D2 C#2 | C2 B1 G1 G#1 | A1 C#2 E2 B1";
constexpr const char* B_WALK =
    "A#1:4 D2 C2 A#1 | A1 C2 B1 G#1 | G1 A#1 C2 F#1 | F1 A1 C2 D#2 | "
    "E2 G2 A#2 G#2 | A2 G2 E2 C#2 | D2 F2 G1 F#1 | G1 A#1 A1 C#2";
constexpr const char* OUTRO_WALK = "D2:4 F2 A2 G#2 | G2 F2 D2 G#1 | G1 A#1 D2 A#1 | A1 C#2 E2 C#2";

// Turns a bar number, counted from 0, into its first row: with 16 rows a bar, bar(4) is row 64.
constexpr int bar(int n) { return n * ROWS_PER_BAR; }

// Holds one song while it is written. The helpers each fill their own channels of score from a
// given bar, build calls them section by section, and the finished score is handed to assemble
// together with the instruments.
struct Lagoon {
    Score score{CHANNELS};
    std::vector<XmInstrument> instruments = make_instruments();
    // The 3 must agree with the three channels reserved for each pad group and with the three
    // notes in every Change's pad string.
    PadVoices pads{CH_PAD_A, CH_PAD_B, 3, PAD, -1, 64};

    // Piano comping and pads over the changes; returns the row after them.
    int changes(int row, const std::vector<Change>& list, bool with_pad, int piano_volume) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Change& c = list[i];
            const int rows = c.beats * ROWS_PER_BEAT;
            const std::vector<int> notes = notes_of(c.piano);
            std::vector<int> hits = {0};
            // A chord of two beats gets only its opening hit, because the later hits, up to row
            // 14, would fall inside the next chord.
            if (rows == ROWS_PER_BAR) {
                // Bar 4 gives case 0 with hits on rows 0 and 6, bar 5 has rows 0 and 10, bar 6
                // only row 0, and bar 7 rows 0, 6 and 14.
                switch ((row / ROWS_PER_BAR) % 4) {
                    case 0: hits = {0, 6}; break;
                    case 1: hits = {0, 10}; break;
                    case 2: hits = {0}; break;
                    default: hits = {0, 6, 14}; break;
                }
            }
            for (size_t h = 0; h < hits.size(); ++h) {
                // The later hits are 10 softer, so 32 becomes 22. A piano_volume below 10 would
                // turn them negative.
                const int volume = h == 0 ? piano_volume : piano_volume - 10;
                // The limit of four protects the pads: a fifth note would land on CH_PAD_A.
                for (size_t n = 0; n < notes.size() && n < 4; ++n)
                    put_note(score, CH_PIANO + static_cast<int>(n), row + hits[h], notes[n], PIANO, volume);
            }
            if (with_pad) {
                pad_chord(score, pads, row, c.pad);
            } else {
                // A section without pads still sends releases, so the chord held over from the
                // intro stops at bar 4. The same happens when the song loops back there from the
                // turnaround.
                pad_release(score, pads, row);
            }
            row += rows;
        }
        return row;
    }

    // The first beat of every bar a little stronger than the others.
    void walk(int row, const char* line) {
        // Each note is written at 44 first; the accents must come after this call, or it would
        // overwrite them.
        const int end = melody(score, CH_BASS, row, BASS, line, 44);
        // Needs row on a bar line and a note on the first beat of each bar. The end row belongs to
        // the next section and is left alone.
        for (int r = row; r < end; r += ROWS_PER_BAR) put_volume(score, CH_BASS, r, 50);
    }

    // Half notes: root and fifth.
    void two_feel_bass(int row, const std::vector<Change>& list, int volume) {
        for (const Change& c : list) {
            const int root = note_value(c.root);
            put_note(score, CH_BASS, row, root, BASS, volume);
            // A Dm9 at volume 48 gives D2, then A2 eight rows later at 40. A two-beat chord gets
            // no fifth, as row + 8 is where the next root goes.
            if (c.beats == 4) put_note(score, CH_BASS, row + 8, root + c.fifth, BASS, volume - 8);
            row += c.beats * ROWS_PER_BEAT;
        }
    }

    void groove_rim(int first_bar, int bars) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            // The kick alternates between two patterns by the song's bar number, so even bars put
            // the last kick on row 10 and odd bars on row 8.
            steps(score, CH_KICK, bar(b), b % 2 ? "x.....x.x......." : "x.....x...x.....", {{'x', KICK, 49, -1}});
            steps(score, CH_SNARE, bar(b), "....r.......r...", {{'r', RIM, 49, -1}});
            steps(score, CH_SHAKER, bar(b), "X.x.X.x.X.x.X.xx", {{'X', SHAKER, 49, 26}, {'x', SHAKER, 49, 15}});
        }
    }

    void groove_ride(int first_bar, int bars, bool shaker) {
        for (int b = first_bar; b < first_bar + bars; ++b) {
            steps(score, CH_KICK, bar(b), b % 2 ? "x.....x.x......." : "x.........x.....", {{'x', KICK, 49, -1}});
            // Every fourth bar, such as 15 or 23, gains a soft brush on row 14 that leads into the
            // next phrase.
            steps(score, CH_SNARE, bar(b), b % 4 == 3 ? "....b.......b.g." : "....b.......b...",
                  {{'b', BRUSH, 49, -1}, {'g', BRUSH, 49, 16}});
            steps(score, CH_RIDE, bar(b), "R...R.r.R...R.r.", {{'R', RIDE, 49, -1}, {'r', RIDE, 49, 11}});
            // Without the shaker, its channel carries a closed hat on beats two and four instead,
            // so no extra channel is needed.
            if (shaker)
                steps(score, CH_SHAKER, bar(b), "..x...x...x...x.", {{'x', SHAKER, 49, 14}});
            else
                steps(score, CH_SHAKER, bar(b), "....h.......h...", {{'h', HAT, 49, -1}});
        }
    }

    // Call this after the groove for the same bar. Both write CH_SNARE, and the fill has a hit on
    // each row the grooves use there (4, 12 and 14), so its own hits replace them.
    void fill(int at_bar) {
        steps(score, CH_SNARE, bar(at_bar), "....b...g.b.g.bb", {{'b', BRUSH, 49, 30}, {'g', BRUSH, 49, 18}});
    }

    XmModule build() {
        score.swing_ticks = 2;
        // Intro.
        changes(bar(0), std::vector<Change>(A_CHANGES.begin(), A_CHANGES.begin() + 4), true, 32);
        // One 32-step pattern covers bars 2 and 3 in a single call.
        steps(score, CH_SHAKER, bar(2), "x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.x.", {{'x', SHAKER, 49, 12}});
        // Chords 2 and 3 of the list, so the bass enters on the same Cmaj9 and Am9 the piano is
        // playing in these bars.
        two_feel_bass(bar(2), std::vector<Change>(A_CHANGES.begin() + 2, A_CHANGES.begin() + 4), 40);

        // A: rim groove, two-feel bass, the tune on vibes.
        changes(bar(4), A_CHANGES, false, 32);
        groove_rim(4, 8);
        two_feel_bass(bar(4), A_CHANGES, 48);
        melody(score, CH_TUNE, bar(4), VIBES, A_TUNE);
        fill(11);

        // A: ride, walking bass, the soft lead answers.
        changes(bar(12), A_CHANGES, true, 30);
        groove_ride(12, 8, false);
        walk(bar(12), A_WALK);
        melody(score, CH_TUNE, bar(12), LEAD, A_TUNE_ANSWER);
        fill(19);

        // B: the bridge on vibes, the lead holding long notes beneath it.
        changes(bar(20), B_CHANGES, true, 30);
        groove_ride(20, 8, true);
        walk(bar(20), B_WALK);
        melody(score, CH_TUNE, bar(20), VIBES, B_TUNE);
        // Here a stroke comes only every four bars. The lengths still total 128 rows, and the
        // half-bar notes follow the half-bar chords.
        melody(score, CH_SECOND, bar(20), LEAD, "F4:16 E4:16 D4:8 E4:8 C4:16 | A#3:16 C#4:16 C4:8 B3:8 A#3:8 A#3:8",
               26);
        // The last long note has nothing after it in this channel and would ring on into the
        // break.
        put_key_off(score, CH_SECOND, bar(28));
        fill(27);

        // Break.
        changes(bar(28), BREAK_CHANGES, true, 27);
        for (int b = 28; b < 32; ++b) {
            steps(score, CH_SHAKER, bar(b), "x.x.x.x.x.x.x.x.", {{'x', SHAKER, 49, 12}});
            // The bass keeps D2 and A1 in all four bars whatever the chord, which makes it a
            // pedal.
            put_note(score, CH_BASS, bar(b), note_value("D2"), BASS, 44);
            put_note(score, CH_BASS, bar(b) + 8, note_value("A1"), BASS, 36);
        }
        melody(score, CH_TUNE, bar(28), VIBES,
               "A5:6 G5:2 E5:4 C5:4 | B4:6 A4:2 F4:8 | D5:6 C5:2 A4:4 F4:4 | C#5:4 A#4:4 G4:4 F4:4", 34);
        steps(score, CH_SNARE, bar(31), "........g.g.b.bb", {{'b', BRUSH, 49, 28}, {'g', BRUSH, 49, 16}});

        // A: lead and vibes in unison an octave apart.
        changes(bar(32), A_CHANGES, true, 30);
        groove_ride(32, 8, true);
        walk(bar(32), A_WALK);
        melody(score, CH_TUNE, bar(32), LEAD, A_TUNE);
        // The vibes play A_TUNE_ANSWER 12 semitones up, so they double the lead only until the
        // last beat of bar 35 and then harmonise with it.
        melody(score, CH_SECOND, bar(32), VIBES, A_TUNE_ANSWER, 30, 12);
        fill(39);

        // B: the bridge on the lead.
        changes(bar(40), B_CHANGES, true, 30);
        groove_ride(40, 8, true);
        walk(bar(40), B_WALK);
        melody(score, CH_TUNE, bar(40), LEAD, B_TUNE);
        // The same tune 12 semitones lower and quieter, so the lead stays in front.
        melody(score, CH_SECOND, bar(40), VIBES, B_TUNE, 24, -12);
        fill(47);

        // Turnaround.
        changes(bar(48), OUTRO_CHANGES, true, 29);
        groove_rim(48, 4);
        walk(bar(48), OUTRO_WALK);
        melody(score, CH_TUNE, bar(48), VIBES,
               "A4:6 C5:2 E5:8 | B4:6 A4:2 F4:8 | A#4:6 A4:2 F4:8 | G4:4 A#4:4 C#5:4 A#4:4", 36);
        put_key_off(score, CH_SECOND, bar(48));
        // Fixes the length at 52 bars even if the last notes are written earlier.
        score.extend_to(bar(52));

        // Copies the tune as it stands, three rows late at 0.35 of its level, so it must follow
        // every melody on CH_TUNE. It also reads the instruments, which the next line gives away.
        echo(score, CH_TUNE, CH_ECHO, 3, 0.35, 0, bar(52), instruments);
        // Going from bar 52 back to bar 4 keeps the four-bar cycle in step, since both are
        // multiples of four.
        return assemble("Lagoon Lounge", score, std::move(instruments), 6, BPM, bar(4));
    }
};

}  // namespace

XmModule build_lagoon() { return Lagoon{}.build(); }

}  // namespace musicgen
