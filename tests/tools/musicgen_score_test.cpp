// Composing on a score: the melody notation, drum steps, swing, the echo
// copy, and the cut into 64-row patterns that shares repeated ones.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/musicgen/score.h"
#include "tools/musicgen/synth.h"

using namespace musicgen;

namespace {

TEST(ScoreNotation, NoteNamesMapToXmNotes) {
    EXPECT_EQ(note_value("C0"), 1);
    EXPECT_EQ(note_value("C4"), 49);
    EXPECT_EQ(note_value("A4"), 58);
    EXPECT_EQ(note_value("F#3"), note_value("Gb3"));
    EXPECT_EQ(note_value("B7"), 96);
    for (const char* bad : {"", "C", "H4", "C8", "C#", "c4", "Cb0", "C44"})
        EXPECT_THROW(note_value(bad), std::invalid_argument) << bad;
}

TEST(ScoreNotation, MelodyTokensBecomeCells) {
    Score s(2);
    const int end = melody(s, 1, 16, 3, "C4:4 D4 ~E4:2@30 - ^ G4:3@20=037 A4", 40, 12);
    EXPECT_EQ(end, 16 + 4 + 4 + 2 + 2 + 2 + 3 + 3);
    auto cell = [&](int row) { return *s.find(row, 1); };
    EXPECT_EQ(cell(16), (XmCell{61, 3, xm_volume(40), 0, 0}));
    EXPECT_EQ(cell(20), (XmCell{63, 3, xm_volume(40), 0, 0}));                 // the length carries on
    EXPECT_EQ(cell(24), (XmCell{65, 0, xm_volume(30), FX_TONE_PORTA, 0x30}));  // a slide keeps the note sounding
    EXPECT_TRUE(cell(26).empty());                                             // "-" holds
    EXPECT_EQ(cell(28).note, XM_KEY_OFF);
    for (int r = 30; r < 33; ++r) EXPECT_EQ(cell(r).param, 0x37) << r;  // the effect on every row of the note
    EXPECT_EQ(cell(30).note, 68);
    EXPECT_EQ(cell(30).volume, xm_volume(20));
    EXPECT_EQ(cell(33), (XmCell{70, 3, xm_volume(40), 0, 0}));
    EXPECT_TRUE(s.find(16, 0)->empty());
    for (const char* bad : {"C4:0", "C4=h12", "C4=0123", "C4=0G1", "C4=01G", "X4", "C4:2 ~B7"}) {
        Score t(1);
        EXPECT_THROW(melody(t, 0, 0, 1, bad, -1, 1), std::invalid_argument) << bad;
    }
}

TEST(ScoreNotation, StepsPlayTheirHitsAndSwingDelaysOffbeatEighths) {
    Score s(1);
    s.swing_ticks = 2;
    EXPECT_EQ(steps(s, 0, 0, "x.o. |x.?o", {{'x', 1, 49, 50}, {'o', 2, 49, -1}}), 8);
    EXPECT_EQ(*s.find(0, 0), (XmCell{49, 1, xm_volume(50), 0, 0}));
    EXPECT_EQ(*s.find(2, 0), (XmCell{49, 2, 0, FX_EXTENDED, EX_NOTE_DELAY | 2}));
    EXPECT_EQ(s.find(4, 0)->instrument, 1);
    EXPECT_TRUE(s.find(5, 0)->empty());
    EXPECT_TRUE(s.find(6, 0)->empty());  // unknown symbols rest
    EXPECT_EQ(s.find(7, 0)->effect, 0);  // a sixteenth is not swung
}

TEST(ScoreEcho, CopiesLaterAndQuieterUpToItsEnd) {
    std::vector<XmInstrument> instruments;
    XmSample smp = make_sample("s", Wave(16, 0.0f));
    smp.volume = 40;
    instruments.push_back(single_sample_instrument("i", smp));
    Score s(2);
    put_note(s, 0, 0, 49, 1);      // the sample's own volume, 40
    put_note(s, 0, 4, 50, 0, 60);  // no instrument: the last one is meant
    put_key_off(s, 0, 8);
    put_note(s, 0, 14, 51, 1, 64);  // its echo would fall past the end
    s.extend_to(16);
    echo(s, 0, 1, 3, 0.5, 0, 16, instruments);
    EXPECT_EQ(*s.find(3, 1), (XmCell{49, 1, xm_volume(20), 0, 0}));
    EXPECT_EQ(*s.find(7, 1), (XmCell{50, 1, xm_volume(30), 0, 0}));
    EXPECT_EQ(s.find(11, 1)->note, XM_KEY_OFF);
    EXPECT_EQ(s.rows(), 16);
}

TEST(ScoreAssembly, RepeatedPatternsAreSharedAndTheRestartIsAnOrder) {
    Score s(3);
    for (int p = 0; p < 5; ++p) put_note(s, 0, p * PATTERN_ROWS, p == 2 ? 50 : 49, 1);
    s.extend_to(5 * PATTERN_ROWS);
    std::vector<XmInstrument> instruments = {single_sample_instrument("i", make_sample("s", Wave(8, 0.0f)))};
    const XmModule m = assemble("Song", s, instruments, 6, 128, 3 * PATTERN_ROWS);
    EXPECT_EQ(m.patterns.size(), 2u);
    EXPECT_EQ(m.orders, (std::vector<uint8_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(m.restart, 3);
    EXPECT_EQ(m.bpm, 128);
    EXPECT_EQ(m.channels, 4);  // channels come in pairs
    EXPECT_THROW(assemble("Song", s, instruments, 6, 128, 10), std::invalid_argument);
    EXPECT_THROW(assemble("Song", s, instruments, 6, 128, 5 * PATTERN_ROWS), std::invalid_argument);
    EXPECT_NO_THROW(write_xm(m));
}

}  // namespace
