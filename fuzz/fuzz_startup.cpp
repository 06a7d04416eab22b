// The viewer's start-up on a damaged issue: the input is the archive file
// itself (directory and entries). The viewer's own entry point runs on the
// fake platform through the fonts, the screen furniture, the intro and the
// contents list up to its first frame, where the emergency keys end it. A
// run either ends there normally, or in the fatal-error routine with exactly
// one message, status 1 and, once the display mode was set, the mode given
// back before the message shows.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/settings.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/files.h"
#include "tests/support/viewer_support.h"
#include "viewer/graphics/archive.h"
#include "viewer/shell/keyboard.h"
#include "viewer/shell/startup.h"

using namespace qrxtest;

namespace {

// The settings, display layout and sound vary with the input's size, so
// every path of the contents frame and both pixel layouts are reached.
Settings settings_for(size_t size) {
    Settings s{};
    s.sample_rate_choice = (size & 1) ? 3 : 0;
    s.mmx = (size & 2) ? 1 : 0;
    s.background = (size & 4) ? 1 : 0;
    return s;
}

// The viewer opens its files by bare name: each run takes place in the
// fuzz folder, and the fuzzer's own relative paths need the folder it was
// started in back afterwards.
void change_folder(const char* folder) {
    if (::chdir(folder) != 0) {
        std::perror("fuzz: chdir");
        std::abort();
    }
}

const std::string& start_folder() {
    static const std::string folder = [] {
        char* here = ::getcwd(nullptr, 0);
        FUZZ_CHECK(here != nullptr);
        std::string s = here;
        std::free(here);
        return s;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    start_folder();
    change_folder(fuzz_folder().c_str());
    fuzz_write(archive_path, data, size);
    write_settings(".", settings_for(size));

    bool returned = false;
    // fuzz_guarded resets the platform first, so the viewer's own state is
    // reset inside the body.
    const int status = fuzz_guarded([&] {
        reset_everything();
        fake.exit_throws = true;
        if (size & 8) fake.mode = {0x7C00, 0x03E0, 0x001F};
        // The contents list reads one snapshot before its loop and the
        // loop's first pass quits; no other screen reads the keyboard.
        fake_hold({});
        fake_hold({KEY_RCONTROL, KEY_RALT, KEY_X});
        fake.idle_reads_left = 0;
        FUZZ_CHECK(viewer_main() == 0);
        returned = true;
    });

    if (returned) {
        FUZZ_CHECK(fake.presents > 1 && fake.script.empty());
    } else {
        FUZZ_CHECK(status == 1);
        FUZZ_CHECK(!fake.messages[0].text.empty());
        const long mode = fake_call_index("display_set_mode");
        const long message = fake_call_index("sys_message_box");
        if (mode >= 0) {
            const long restored = fake_call_index("display_restore_mode");
            FUZZ_CHECK(restored > mode && restored < message);
        }
    }
    reset_everything();
    change_folder(start_folder().c_str());
    return 0;
}
