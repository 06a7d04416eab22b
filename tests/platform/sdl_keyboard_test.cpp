// The SDL keyboard on SDL's dummy drivers: F11 and F12 are the platform's
// own (full screen, the screenshot) and never reach the screens' snapshot,
// while every other key pressed between two reads does. The key events are
// injected into SDL's queue as the window system would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/keyboard.h"
#include "tests/support/scratch_folder.h"

namespace {

void push_key(SDL_Scancode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

}  // namespace

TEST(SdlKeyboard, F11AndF12AreKeptFromTheScreensAndF12SavesThePicture) {
    // No pictures folder in this home: the screenshot goes to the home itself.
    const qrxtest::ScratchFolder home;
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "no-config").c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(keyboard_create(), KEYBOARD_OK) << SDL_GetError();
    ASSERT_EQ(keyboard_acquire(), KEYBOARD_OK);

    push_key(SDL_SCANCODE_F11);  // no window yet: nothing to switch
    push_key(SDL_SCANCODE_F12);
    push_key(SDL_SCANCODE_F1);
    push_key(SDL_SCANCODE_RETURN);
    uint8_t state[256], pressed[256];
    ASSERT_EQ(keyboard_get_state(state), KEYBOARD_OK);
    keyboard_get_presses(pressed);

    EXPECT_EQ(pressed[0x3B], 1) << "F1";
    EXPECT_EQ(pressed[0x1C], 1) << "Return";
    EXPECT_EQ(pressed[0x57], 0) << "F11 reached the screens";
    EXPECT_EQ(pressed[0x58], 0) << "F12 reached the screens";
    EXPECT_EQ(state[0x57] | state[0x58], 0);
    const std::vector<std::string> files = home.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("quorlix6-", 0), 0u) << files[0];
    EXPECT_EQ(files[0].substr(files[0].size() - 4), ".png") << files[0];

    keyboard_get_presses(pressed);  // the presses were handed over once
    EXPECT_EQ(pressed[0x3B], 0);
    keyboard_unacquire();
    keyboard_release();
}
