// The settings dialog's model: what the controls show when the dialog opens,
// what OK and Cancel leave in qrx.cfg, and the MMX rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "configurator/model.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace qrxtest;

// Each test runs in a fresh working directory, since the file is found by
// its bare name, with the program's record back at its all-zero start.
class DialogModel : public ::testing::Test {
protected:
    void SetUp() override { settings = Settings{}; }

    static void write_file(const Bytes& bytes) { write_bytes(settings_path, bytes); }
    static Bytes file_bytes() { return read_bytes(settings_path); }

    // A whole run of the program from a file holding `stored`: the dialog
    // opens, `edit` plays the user, the command `closing` ends the dialog,
    // and the loop ends. Returns what the dialog showed when it opened.
    static DialogControls run_from(const Bytes& stored, int closing,
                                   const std::function<void(DialogControls&)>& edit = {}) {
        settings = Settings{};
        write_file(stored);
        DialogControls controls;
        settings_dialog_initialise(controls);
        DialogControls shown = controls;
        if (edit) edit(controls);
        EXPECT_EQ(settings_dialog_command(controls, closing), DialogAction::destroy_window);
        EXPECT_EQ(finish_configurator(settings_dialog_destroyed()), 0);
        return shown;
    }

    ScratchFolder folder_{Cwd::enter};
};

const Bytes zeros = {0, 0, 0, 0, 0, 0, 0};

TEST_F(DialogModel, WithoutAFileOpensWithDefaultsAndCancelLeavesSevenZeroBytes) {
    DialogControls controls;
    settings_dialog_initialise(controls);
    EXPECT_EQ(controls.sample_rate_list, (std::vector<std::string>{"44100Hz", "22050Hz", "11025Hz", "NO SOUND"}));
    EXPECT_EQ(controls.sample_rate_selected, 0);
    EXPECT_FALSE(controls.vsync_checked);
    EXPECT_FALSE(controls.mmx_checked);
    EXPECT_FALSE(controls.background_checked);
    EXPECT_TRUE(controls.background_enabled);

    // Cancel itself writes nothing; the one write comes after the loop.
    EXPECT_EQ(settings_dialog_command(controls, control_cancel), DialogAction::destroy_window);
    EXPECT_FALSE(fs::exists(settings_path));
    EXPECT_EQ(finish_configurator(settings_dialog_destroyed()), 0);
    EXPECT_EQ(file_bytes(), zeros);
}

TEST_F(DialogModel, MmxWithoutBackgroundOpensBothCheckedAndBackgroundLocked) {
    const Bytes stored = {0, 0, 0, 0, 0, 1, 0};
    write_file(stored);
    DialogControls controls;
    settings_dialog_initialise(controls);
    EXPECT_TRUE(controls.mmx_checked);
    EXPECT_TRUE(controls.background_checked);
    EXPECT_FALSE(controls.background_enabled);

    run_from(stored, control_ok);
    EXPECT_EQ(file_bytes(), (Bytes{0, 0, 0, 0, 0, 1, 1}));
    run_from(stored, control_cancel);
    EXPECT_EQ(file_bytes(), stored);
}

TEST_F(DialogModel, MmxRuleLocksBackgroundAndUncheckingLeavesItChecked) {
    DialogControls controls;
    settings_dialog_initialise(controls);
    controls.mmx_checked = true;
    EXPECT_EQ(settings_dialog_command(controls, control_mmx), DialogAction::none);
    EXPECT_TRUE(controls.background_checked);
    EXPECT_FALSE(controls.background_enabled);

    controls.mmx_checked = false;
    EXPECT_EQ(settings_dialog_command(controls, control_mmx), DialogAction::none);
    EXPECT_TRUE(controls.background_checked);
    EXPECT_TRUE(controls.background_enabled);

    // The other check boxes and the list change nothing: a box toggles itself.
    controls.background_checked = false;
    for (int control : {control_vsync, control_background, control_sample_rate}) {
        DialogControls before = controls;
        EXPECT_EQ(settings_dialog_command(controls, control), DialogAction::none);
        EXPECT_EQ(controls, before) << "control " << control;
    }
    EXPECT_FALSE(fs::exists(settings_path));
}

TEST_F(DialogModel, OkWritesTheControlsAtOnceAndAgainAfterTheLoop) {
    DialogControls controls;
    settings_dialog_initialise(controls);
    controls.sample_rate_selected = 3;  // NO SOUND
    controls.vsync_checked = true;
    controls.background_checked = true;
    const Bytes expected = {3, 0, 0, 0, 1, 0, 1};

    EXPECT_EQ(settings_dialog_command(controls, control_ok), DialogAction::destroy_window);
    EXPECT_EQ(file_bytes(), expected);
    fs::remove(settings_path);
    EXPECT_EQ(finish_configurator(settings_dialog_destroyed()), 0);
    EXPECT_EQ(file_bytes(), expected);
}

// An option byte other than 0 or 1 shows as checked; OK stores what the box
// shows, Cancel the byte as it was read.
TEST_F(DialogModel, OptionByteOfTwoShowsCheckedOkWritesOneCancelKeepsTwo) {
    const Bytes stored = {1, 0, 0, 0, 2, 0, 2};
    DialogControls shown = run_from(stored, control_ok);
    EXPECT_TRUE(shown.vsync_checked);
    EXPECT_TRUE(shown.background_checked);
    EXPECT_FALSE(shown.mmx_checked);
    EXPECT_EQ(file_bytes(), (Bytes{1, 0, 0, 0, 1, 0, 1}));
    run_from(stored, control_cancel);
    EXPECT_EQ(file_bytes(), stored);
}

// A stored choice outside the list selects nothing; OK without choosing
// stores -1, Cancel keeps the stored value.
TEST_F(DialogModel, ChoiceOutsideTheListSelectsNothing) {
    const std::vector<Bytes> stored_choices = {
        {4, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF},
        {0xFE, 0xFF, 0xFF, 0xFF},
        {0x00, 0x01, 0x00, 0x00},
        {0xFF, 0xFF, 0xFF, 0x7F},
    };
    for (const Bytes& choice : stored_choices) {
        Bytes stored = choice;
        stored.insert(stored.end(), {1, 0, 0});
        SCOPED_TRACE(testing::PrintToString(stored));
        EXPECT_EQ(run_from(stored, control_ok).sample_rate_selected, -1);
        EXPECT_EQ(file_bytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0}));
        run_from(stored, control_cancel);
        EXPECT_EQ(file_bytes(), stored);
    }
}

TEST_F(DialogModel, ChosenEntryIsStoredByItsIndex) {
    for (int entry = 0; entry < 4; ++entry) {
        run_from({2, 0, 0, 0, 0, 0, 0}, control_ok, [entry](DialogControls& c) { c.sample_rate_selected = entry; });
        EXPECT_EQ(file_bytes(), (Bytes{static_cast<uint8_t>(entry), 0, 0, 0, 0, 0, 0})) << "entry " << entry;
    }
}

// Short files open with defaults for what they lack and come out complete;
// long ones come out exactly 7 bytes long.
TEST_F(DialogModel, FilesOfOtherLengthsComeOutSevenBytesLong) {
    struct Case {
        Bytes stored;
        int selected;
        bool vsync;
        Bytes after_cancel;
    };
    const Case cases[] = {
        {{}, 0, false, zeros},
        {{1, 0}, 1, false, {1, 0, 0, 0, 0, 0, 0}},
        {{2, 0, 0, 0, 1}, 2, true, {2, 0, 0, 0, 1, 0, 0}},
        {{3, 0, 0, 0, 1, 0, 1, 9}, 3, true, {3, 0, 0, 0, 1, 0, 1}},
        {{1, 0, 0, 0, 0, 1, 1, 7, 7, 7, 7, 7, 7, 7, 7, 7}, 1, false, {1, 0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        for (int closing : {control_cancel, control_ok}) {
            DialogControls shown = run_from(c.stored, closing);
            EXPECT_EQ(shown.sample_rate_selected, c.selected);
            EXPECT_EQ(shown.vsync_checked, c.vsync);
            Bytes expected = c.after_cancel;
            if (closing == control_ok) expected[4] = expected[4] ? 1 : 0;
            EXPECT_EQ(file_bytes(), expected);
        }
    }
}

// A write that cannot be completed leaves the old file as it was and no
// temporary file beside it.
TEST_F(DialogModel, FailedWriteKeepsTheOldFile) {
    const Bytes stored = {1, 0, 0, 0, 1, 1, 1};
    fs::create_directory(std::string(settings_path) + ".tmp");  // the temporary file cannot be made
    run_from(stored, control_ok, [](DialogControls& c) { c.sample_rate_selected = 3; });
    EXPECT_EQ(file_bytes(), stored);
    fs::remove(std::string(settings_path) + ".tmp");

    // The file's place is taken by a directory: the rename fails.
    fs::remove(settings_path);
    fs::create_directory(settings_path);
    settings = Settings{};
    DialogControls controls;
    settings_dialog_initialise(controls);
    EXPECT_EQ(settings_dialog_command(controls, control_ok), DialogAction::destroy_window);
    EXPECT_EQ(finish_configurator(settings_dialog_destroyed()), 0);
    EXPECT_TRUE(fs::is_directory(settings_path));
    EXPECT_FALSE(fs::exists(std::string(settings_path) + ".tmp"));
}

TEST(DialogError, TextIsTheCodeInLowerCaseHex) {
    EXPECT_EQ(dialog_error_text(error_no_display), "Error x1");
    EXPECT_EQ(dialog_error_text(0x57), "Error x57");
    EXPECT_EQ(dialog_error_text(0xABCDEF01u), "Error xabcdef01");
}

}  // namespace
