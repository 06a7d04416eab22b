// The song keys and the music's way through a whole run, checked on the
// sound calls the fake platform records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/music/music.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

std::string load_call(int song) {
    return std::string("BASS_MusicLoad(0,") + song_table[song].module_file + ",0,0,261)";
}

class MusicKeys : public testing::Test {
protected:
    void SetUp() override { reset_everything(); }
    void TearDown() override { reset_everything(); }

    // The screens up with sound on and the first song playing; the record
    // starts empty.
    void open_with_sound() {
        open_screens(Settings{0, 0, 0, 0});
        play_music();
        fake.calls.clear();
    }

    // One pass of a screen: a snapshot with these keys, then the song keys.
    static void press(std::initializer_list<int> held) {
        fake_hold(held);
        fake_hold({});
        read_keyboard();
        handle_song_keys();
        read_keyboard();
    }

    static std::vector<std::string> sound_calls() { return fake_calls_starting("BASS_"); }

    ScratchFolder dir{Cwd::enter};
};

}  // namespace

TEST_F(MusicKeys, TheCurrentSongsKeyDoesNothing) {
    open_with_sound();
    press({KEY_F1});
    EXPECT_TRUE(sound_calls().empty());
    press({KEY_F2});
    fake.calls.clear();
    press({KEY_F2});
    EXPECT_TRUE(sound_calls().empty());
    EXPECT_EQ(current_song, 1);
}

TEST_F(MusicKeys, F4StopsThenASwitchedSongIsPlayedAgainByTheNextF4) {
    open_with_sound();
    press({KEY_F4});
    press({KEY_F2});
    press({KEY_F4});
    press({KEY_F4});
    std::vector<std::string> want = {"BASS_ChannelStop(1)", "BASS_MusicFree(1)",          load_call(1),
                                     "BASS_MusicPlay(2)",   "BASS_MusicPlayEx(2,0,-1,1)", "BASS_ChannelStop(2)"};
    EXPECT_EQ(sound_calls(), want);
    EXPECT_EQ(music_stopped, 1);
    EXPECT_EQ(current_song, 1);
}

TEST_F(MusicKeys, F1AndF3TogetherEndOnSongTwo) {
    open_with_sound();
    press({KEY_F2});
    fake.calls.clear();
    press({KEY_F1, KEY_F3});
    std::vector<std::string> want = {"BASS_MusicFree(2)", load_call(0), "BASS_MusicPlay(3)",
                                     "BASS_MusicFree(3)", load_call(2), "BASS_MusicPlay(4)"};
    EXPECT_EQ(sound_calls(), want);
    EXPECT_EQ(current_song, 2);
}

TEST_F(MusicKeys, HoldingF4FreezesUntilReleaseAndTogglesOnce) {
    open_with_sound();
    fake_hold({KEY_F4}, 6);
    fake_hold({});
    read_keyboard();
    long reads = fake.keyboard_reads;
    int presents = fake.presents;
    handle_song_keys();
    EXPECT_EQ(fake.keyboard_reads - reads, 6);  // five more held, one released
    EXPECT_TRUE(fake.script.empty());
    EXPECT_EQ(fake.presents, presents);
    EXPECT_EQ(sound_calls(), std::vector<std::string>{"BASS_ChannelStop(1)"});
    EXPECT_EQ(music_stopped, 1);
}

TEST_F(MusicKeys, NoSoundStillFollowsTheKeysWithoutASoundCall) {
    open_screens(Settings{3, 0, 0, 0});
    press({KEY_F3});
    EXPECT_EQ(current_song, 2);
    press({KEY_F4});
    EXPECT_EQ(music_stopped, 1);
    press({KEY_F1});
    EXPECT_EQ(current_song, 0);
    press({KEY_F4});
    EXPECT_EQ(music_stopped, 0);
    EXPECT_TRUE(sound_calls().empty());
}

struct SwitchFailure {
    const char* name;
    void (*arrange)();
    const char* message;
};

void PrintTo(const SwitchFailure& c, std::ostream* os) { *os << c.name; }

class MusicSwitchFailure : public MusicKeys, public testing::WithParamInterface<SwitchFailure> {};

TEST_P(MusicSwitchFailure, EndsTheViewerAndFreesTheLibrary) {
    open_with_sound();
    GetParam().arrange();
    fake_hold({KEY_F3});
    read_keyboard();
    const FatalEnd end = expect_fatal([] { handle_song_keys(); });
    if (!end.ended) return;
    EXPECT_EQ(end.status, 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, GetParam().message);
    EXPECT_EQ(fake.messages[0].caption, "!Quorlix Issue Six!");
    EXPECT_EQ(sound_calls().back(), "BASS_Free");
    EXPECT_EQ(current_song, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicSwitchFailure,
    testing::Values(SwitchFailure{"load", [] { fake.missing_modules.insert(song_table[2].module_file); },
                                  "BASS:skiftesang"},
                    SwitchFailure{"play", [] { fake.results["BASS_MusicPlay"] = 1; }, "BASS:spillesang"}),
    [](const testing::TestParamInfo<SwitchFailure>& i) { return std::string(i.param.name); });

// Whole runs: the intro, a song key, the selector, and the quit keys.
class MusicRun : public testing::Test {
protected:
    void SetUp() override {
        reset_everything();
        write_test_issue(dir.path());
    }
    void TearDown() override { reset_everything(); }

    // A visit of the menu that uses every sound path, then the quit keys.
    static void script_a_visit() {
        fake_hold({});
        fake_hold({KEY_F2});
        fake_hold({KEY_F4});
        fake_hold({});
        fake_hold({KEY_F4});
        fake_hold({});
        fake_hold({KEY_M});
        fake_hold({KEY_RIGHT});
        fake_hold({});
        fake_hold({KEY_RETURN});
        fake_hold({});
        fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    }

    ScratchFolder dir{Cwd::enter};
};

TEST_F(MusicRun, NoSoundMakesNoSoundCallAnywhere) {
    write_settings(dir.path(), Settings{3, 0, 0, 0});
    script_a_visit();
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(current_song, 1);  // F2 counts; the selector's choice does not apply without sound
    EXPECT_TRUE(fake_calls_starting("BASS_").empty());

    // A fatal error on the way (here the intro's picture is cut short) does
    // not call the library either.
    reset_everything();
    Entries e = test_issue_entries();
    set_entry(e, "knark.pcx", bytes_of("short"));
    write_bytes("quorlix6.qrx", make_archive(e));
    EXPECT_EQ(run_viewer(), 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Can't read picture knark.pcx");
    EXPECT_TRUE(fake_calls_starting("BASS_").empty());
}

TEST_F(MusicRun, TheMusicStartsAfterTheIntroAndIsTakenDownAtTheEnd) {
    write_settings(dir.path(), Settings{1, 0, 0, 0});
    script_a_visit();
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_EQ(current_song, 2);

    // The black frame and the intro's 157 are shown before the music plays.
    long play = fake_call_index("BASS_MusicPlay");
    ASSERT_GE(play, 0);
    int shown = 0;
    for (long i = 0; i < play; ++i) shown += fake.calls[static_cast<size_t>(i)] == "display_unlock";
    EXPECT_EQ(shown, 1 + 157);

    std::vector<std::string> want = {"BASS_GetVersion",     "BASS_Init(-1,44100,16,1)",
                                     "BASS_Start",          load_call(0),
                                     "BASS_MusicPlay(1)",   "BASS_MusicFree(1)",
                                     load_call(1),          "BASS_MusicPlay(2)",
                                     "BASS_ChannelStop(2)", "BASS_MusicPlayEx(2,0,-1,1)",
                                     "BASS_MusicFree(2)",   load_call(2),
                                     "BASS_MusicPlay(3)",   "BASS_Stop",
                                     "BASS_MusicFree(3)",   "BASS_Free"};
    EXPECT_EQ(fake_calls_starting("BASS_"), want);
}

// The sound device goes away during the run: the magazine says so once on
// standard error, goes on without music, and the song keys and the
// selector's choice do nothing from then on; the shutdown still releases the
// library. Lost during the intro, the music is not started at its end.
struct LostDevice {
    const char* name;
    bool during_intro;
    bool played;
};

void PrintTo(const LostDevice& c, std::ostream* os) { *os << c.name; }

class MusicLostDevice : public MusicRun, public testing::WithParamInterface<LostDevice> {};

TEST_P(MusicLostDevice, GoesOnWithoutMusicAndSaysSoOnce) {
    const LostDevice& c = GetParam();
    write_settings(dir.path(), Settings{0, 0, 0, 0});
    script_a_visit();
    if (c.during_intro)
        fake.on_present = [] { fake.output_lost = fake.output_lost || fake.presents == 40; };
    else
        fake.on_read = [](KeySnapshot&) { fake.output_lost = true; };
    testing::internal::CaptureStderr();
    const int status = run_viewer();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fake.messages.empty());
    const std::string line = "The sound device is gone: the magazine goes on without music\n";
    EXPECT_EQ(said, line);
    EXPECT_EQ(current_song, 0);
    EXPECT_EQ(music_stopped, 0);
    std::vector<std::string> want = {"BASS_GetVersion", "BASS_Init(-1,44100,16,1)", "BASS_Start", load_call(0)};
    if (c.played) want.push_back("BASS_MusicPlay(1)");
    for (const char* call : {"BASS_Stop", "BASS_MusicFree(1)", "BASS_Free"}) want.push_back(call);
    EXPECT_EQ(fake_calls_starting("BASS_"), want);
}

INSTANTIATE_TEST_SUITE_P(When, MusicLostDevice,
                         testing::Values(LostDevice{"during_the_intro", true, false},
                                         LostDevice{"in_the_contents", false, true}),
                         [](const testing::TestParamInfo<LostDevice>& i) { return std::string(i.param.name); });

TEST_F(MusicKeys, NoSoundNeverAsksAfterTheDevice) {
    open_screens(Settings{3, 0, 0, 0});
    fake.output_lost = true;
    testing::internal::CaptureStderr();
    press({KEY_F2});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(current_song, 1);
}
