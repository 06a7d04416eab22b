// The viewer's entry point on the fake platform: every start-up failure's
// message, caption, style and exit status, the order of the steps, and the
// shutdown order after a normal quit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/fake/fake_platform.h"
#include "tests/flow/support/flow_support.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/screen_furniture.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

// Every test starts from a complete, working setup: a test issue and settings with choice 0, which
// means sound on. A test then breaks or changes only what it is about.
class Startup : public testing::Test {
protected:
    // The reset comes first, so failures, scripted keys and recorded calls from an earlier test
    // cannot leak into this one.
    void SetUp() override {
        reset_everything();
        write_test_issue(dir.path());
        write_settings(dir.path(), Settings{0, 0, 0, 0});
    }
    void TearDown() override { reset_everything(); }

    // As a member it is built before SetUp and destroyed after TearDown, so the path is valid in
    // both. Entering the folder is what lets tests use bare names such as qrx.cfg.
    ScratchFolder dir{Cwd::enter};
};

// One failing start: arrange runs after SetUp and removes or overwrites a file or sets a failure
// in the fake. The other fields are what the message box must then show.
struct FailureCase {
    const char* name;
    std::function<void(const std::string& dir)> arrange;
    const char* text;
    const char* caption;
    uint32_t style;
    int status;
    // Rows that leave this out get "", which the test takes as a demand for no advice at all.
    const char* advice = "";  // part of the line after the message; "" for none
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class StartupFailure : public Startup, public testing::WithParamInterface<FailureCase> {};

// The lambdas touch the fake only when the test calls them, after the reset, and not while this
// table is being built.
const FailureCase failure_cases[] = {
    {"no_settings_file", [](const std::string& d) { std::remove((d + "/qrx.cfg").c_str()); },
     "Error Loading Configuration file", "Quorlix Six Error", MB_OK, 0,
     "run the configurator (quorlix6-setup, or make setup in the source tree) and press OK to make one."},
    {"no_archive", [](const std::string& d) { std::remove((d + "/quorlix6.qrx").c_str()); },
     "Can't open archive quorlix6.qrx", "!Quorlix Issue Six!", MB_ICONERROR, 1,
     "; to read the installed issue, run quorlix6."},
    {"window", [](const std::string&) { fake.window_fails = true; }, "Couldn't create window", "!Quorlix Issue Six!",
     MB_ICONERROR, 1},
    {"sound_version", [](const std::string&) { fake.version = 0x00070000; }, "BASS version 0.8 was not loaded",
     "Incorrect BASS.DLL", MB_OK, 0},
    {"sound_device", [](const std::string&) { fake.results["BASS_Init"] = -1; }, "Can't initialize device",
     "Du er sannsynligvis homofil", MB_OK, 0,
     "run the configurator (quorlix6-setup, or make setup in the source tree) and choose NO SOUND."},
    {"first_module", [](const std::string&) { fake.missing_modules.insert("aurora.xm"); }, "BASS",
     "!Quorlix Issue Six!", MB_ICONERROR, 1},
    {"sample_rate_4",
     [](const std::string& d) {
         // Replaces the settings SetUp wrote. Choices 0 to 2 start sound and 3 means none, so 4 is
         // the first value past the list.
         write_settings(d, Settings{4, 0, 0, 0});
     },
     "Incorrect sampling rate", "Du er sannsynligvis homofil", MB_OK, 0,
     " holds no sample rate of the list; run the configurator"},
    {"sample_rate_minus_1",
     [](const std::string& d) {
         // The other end of the range: one below the lowest valid choice.
         write_settings(d, Settings{-1, 0, 0, 0});
     },
     "Incorrect sampling rate", "Du er sannsynligvis homofil", MB_OK, 0,
     " holds no sample rate of the list; run the configurator"},
    {"keyboard", [](const std::string&) { fake.results["keyboard_acquire"] = KEYBOARD_ERR_GENERIC; },
     "Error Initializing DirectInput", "!Quorlix Issue Six!", MB_ICONERROR, 1},
    {"display_mode", [](const std::string&) { fake.results["display_set_mode"] = DISPLAY_ERR_GENERIC; },
     "DirectX Modeset", "!Error!", MB_ICONERROR, 0},
    {"odd_layout",
     [](const std::string&) {
         // Red is placed as in 565 but green has only five bits, as in 555, so the masks as a
         // whole match neither layout.
         fake.mode = {0xF800, 0x03E0, 0x001F};
     },
     "DirectX Modeset", "!Error!", MB_ICONERROR, 0},
    {"primary_surface", [](const std::string&) { fake.results["display_create_primary"] = DISPLAY_ERR_GENERIC; },
     "DirectX Surface", "!Error!", MB_ICONERROR, 0},
};

}  // namespace

TEST_P(StartupFailure, EndsWithItsMessageAndStatus) {
    const FailureCase& c = GetParam();
    c.arrange(dir.path());
    EXPECT_EQ(run_viewer(), c.status);
    // Must stop the test on failure, because the lines below index the first message. It also
    // rules out a second box.
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, c.text);
    EXPECT_EQ(fake.messages[0].caption, c.caption);
    EXPECT_EQ(fake.messages[0].style, c.style);
    // An interrupt while the box is up ends with the same status.
    EXPECT_EQ(fake.messages[0].status, c.status);
    // An empty string is found in any text, so a search would pass whatever the advice was. The
    // empty case needs an exact comparison.
    if (*c.advice == '\0')
        EXPECT_EQ(fake.messages[0].advice, "");
    else
        EXPECT_NE(fake.messages[0].advice.find(c.advice), std::string::npos) << fake.messages[0].advice;
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailure, testing::ValuesIn(failure_cases),
                         [](const testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(Startup, MissingSettingsEndsBeforeAnyWindow) {
    std::remove("qrx.cfg");
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_EQ(fake_call_index("sys_create_window"), -1);
}

TEST_F(Startup, BadSampleRateIsReportedBeforeKeyboardOrDisplay) {
    write_settings(dir.path(), Settings{4, 0, 0, 0});
    EXPECT_EQ(run_viewer(), 0);
    // The window does exist by the time the rate is rejected; the keyboard, display and sound
    // calls do not.
    EXPECT_GE(fake_call_index("sys_create_window"), 0);
    // A bare prefix covers the whole family of calls, and -1 means that none of them was made.
    EXPECT_EQ(fake_call_index("keyboard_"), -1);
    EXPECT_EQ(fake_call_index("display_"), -1);
    EXPECT_EQ(fake_call_index("BASS_"), -1);
}

TEST_F(Startup, MissingFirstModuleEndsAfterTheWindowAndBeforeTheMode) {
    fake.missing_modules.insert("aurora.xm");
    EXPECT_EQ(run_viewer(), 1);
    long window = fake_call_index("sys_create_window");
    long load = fake_call_index("BASS_MusicLoad");
    EXPECT_LT(window, load);
    // The mode was never set, so the way out must not restore one either.
    EXPECT_EQ(fake_call_index("display_set_mode"), -1);
    EXPECT_EQ(fake_call_index("display_restore_mode"), -1);
    // The library is freed on the way out.
    EXPECT_GT(fake_call_index("BASS_Free"), load);
}

TEST_F(Startup, FatalErrorAfterTheModeRestoresItFirst) {
    fake.results["keyboard_acquire"] = KEYBOARD_ERR_GENERIC;
    EXPECT_EQ(run_viewer(), 1);
    EXPECT_EQ(fake_call_index("display_restore_mode"), -1);  // no display yet

    // Second run: clears the keyboard failure and the recorded calls, so the start gets past the
    // display mode and the indexes below belong to this run alone.
    reset_everything();
    write_test_issue(dir.path());
    write_settings(dir.path(), Settings{0, 0, 0, 0});
    Entries e = test_issue_entries();
    remove_entry(e, "topa.jpg");
    write_bytes("quorlix6.qrx", make_archive(e));
    // Bounds the keyboard reads without a script, so a viewer that got past the missing picture
    // would fail here instead of looping on.
    fake.idle_reads_left = 10;
    EXPECT_EQ(run_viewer(), 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Missing in archive: topa.jpg");
    // The mode has to be back before the box opens, or the message would come up while the
    // viewer's own mode is still set.
    EXPECT_LT(fake_call_index("display_restore_mode"), fake_call_index("sys_message_box"));
}

TEST_F(Startup, NoSoundMakesNoSoundCallEvenWhenTheWindowFails) {
    write_settings(dir.path(), Settings{3, 0, 0, 0});
    // The error exit has its own cleanup, which frees the sound library in other runs. With choice
    // 3 it must skip that too.
    fake.window_fails = true;
    EXPECT_EQ(run_viewer(), 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, "Couldn't create window");
    EXPECT_EQ(fake_call_index("BASS_"), -1);
}

TEST_F(Startup, NoSoundMakesNoSoundCallFromStartToEnd) {
    write_settings(dir.path(), Settings{3, 0, 0, 0});
    fake_hold({});
    // Right Ctrl, right Alt and X held together end the viewer normally, with status 0.
    fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(fake_call_index("BASS_"), -1);
}

TEST_F(Startup, ChoicesZeroToTwoStartSoundAlike) {
    std::vector<std::string> first;
    for (int choice : {0, 1, 2}) {
        // Empties the call list so each run is compared on its own. The issue from SetUp stays in
        // the folder, and only the settings change.
        reset_everything();
        write_settings(dir.path(), Settings{choice, 0, 0, 0});
        fake_hold({});
        fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
        EXPECT_EQ(run_viewer(), 0);
        std::vector<std::string> sound = fake_calls_starting("BASS_");
        EXPECT_EQ(sound.front(), "BASS_GetVersion");
        EXPECT_EQ(sound[1], "BASS_Init(-1,44100,16,1)");
        // Choice 0 supplies the reference. Choices 1 and 2 must match its whole list, arguments
        // and order included.
        if (choice == 0)
            first = sound;
        else
            EXPECT_EQ(sound, first) << choice;
    }
}

TEST_F(Startup, QuitRunsTheShutdownOrder) {
    fake_hold({});
    fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    EXPECT_EQ(run_viewer(), 0);
    std::vector<std::string> tail;
    // Collects everything from the mode's restoration to the end. If that call is absent the index
    // is -1, the loop does not run, and the empty tail fails the comparison.
    for (long i = fake_call_index("display_restore_mode"); i >= 0 && i < static_cast<long>(fake.calls.size()); ++i)
        tail.push_back(fake.calls[static_cast<size_t>(i)]);
    // Display first, then cursor and keyboard, sound last. As the list is compared whole, an extra
    // call after the restoration fails too.
    EXPECT_EQ(tail, (std::vector<std::string>{"display_restore_mode", "display_release_primary", "display_release",
                                              "sys_show_cursor(1)", "keyboard_unacquire", "keyboard_release_device",
                                              "keyboard_release", "BASS_Stop", "BASS_MusicFree(1)", "BASS_Free"}));
    // The music began after the intro's frames.
    EXPECT_GT(fake_call_index("BASS_MusicPlay"), fake_call_index("display_create_primary"));
}

TEST_F(Startup, FirstFramesAreBlackThenBannerAndStrip) {
    // Has to be set before the run, since the checks below look back at single frames.
    fake.capture_frames = true;
    fake_hold({});
    fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
    EXPECT_EQ(run_viewer(), 0);
    ASSERT_GE(fake.frames.size(), 159u);
    for (uint16_t p : fake.frames[0]) ASSERT_EQ(p, 0);
    // After the intro: the white banner on rows 0-99, the black strip at 430.
    const std::vector<uint16_t>& f = fake.frames[158];
    EXPECT_EQ(f[0], 0xFFFF);
    EXPECT_EQ(f[99 * 640 + 639], 0xFFFF);
    EXPECT_EQ(f[100 * 640], 0);
    EXPECT_EQ(f[430 * 640 + 5], 0);
    // The menu's first pass: the white scroll bar (rows 415 to 419) and its
    // dot (rows 416 to 418) drawn half-transparent over the black list.
    ASSERT_GE(fake.frames.size(), 161u);
    const std::vector<uint16_t>& menu = fake.frames[160];
    // White at half strength over black gives 0x7BEF, the bar alone. The dot halves that again to
    // 0x39E7 and adds another 0x7BEF, giving 0xB5D6 on rows 416 to 418. Row 420 is just below the
    // bar and stays black.
    for (int y = 415; y <= 420; ++y)
        EXPECT_EQ(menu[static_cast<size_t>(y) * 640 + 543], y == 420 ? 0 : y == 415 || y == 419 ? 0x7BEF : 0xB5D6) << y;
}

TEST_F(Startup, CloseRequestEndsThroughTheShutdownOrder) {
    fake_hold({}, 3);
    // Raises the close request at the third keyboard read, when the viewer is already running. No
    // quit keys are ever held, so only the request can end it.
    fake.on_read = [](KeySnapshot&) {
        if (fake.keyboard_reads == 3) fake.close_requested = true;
    };
    EXPECT_EQ(run_viewer(), 0);
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_GE(fake_call_index("display_restore_mode"), 0);
    EXPECT_GE(fake_call_index("BASS_Free"), 0);
}

TEST_F(Startup, AnOversizedBottomStripEndsNamingIt) {
    Entries e = test_issue_entries();
    // The strip starts at row 430 of 480, which leaves 50 rows; a picture of 60 would run past the
    // end of the frame.
    set_entry(e, "bunn6.jpg", make_jpeg(640, 60));
    write_bytes("quorlix6.qrx", make_archive(e));
    EXPECT_EQ(run_viewer(), 1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_NE(fake.messages[0].text.find("bunn6.jpg"), std::string::npos);
}

TEST_F(Startup, TheBackdropIsThePictureFromRow100HalvedDownToRow429) {
    open_screens();
    uint32_t width = 0;
    const std::vector<uint16_t> picture = decoded_picture_565("bak5.jpg", width);
    ASSERT_EQ(width, 640u);
    ASSERT_GE(picture.size(), 330u * 640);
    // Picture row y lands on buffer row 100 + y, so 0 and 329 check the first and last rows, 100
    // and 429. The mask drops the bits that the shift pushes into the neighbouring colour: 0xFFFF
    // becomes 0x7FFF, then 0x7BEF.
    for (int y : {0, 1, 200, 329})
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(backdrop_buffer[static_cast<size_t>(100 + y) * 640 + x],
                      static_cast<uint16_t>((picture[static_cast<size_t>(y) * 640 + x] >> 1) & 0x7BEF))
                << x << "," << y;
}
