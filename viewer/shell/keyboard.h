// The keyboard: one snapshot of all 256 keys per pass of a screen loop,
// indexed by scan code, 1 while held and 0 otherwise.
#pragma once
#include <cstdint>

enum ScanCode : uint8_t {
    KEY_ESCAPE = 0x01,
    KEY_RETURN = 0x1C,
    KEY_X = 0x2D,
    KEY_M = 0x32,
    KEY_RSHIFT = 0x36,
    KEY_F1 = 0x3B,
    KEY_F2 = 0x3C,
    KEY_F3 = 0x3D,
    KEY_F4 = 0x3E,
    KEY_RCONTROL = 0x9D,
    KEY_RALT = 0xB8,
    KEY_UP = 0xC8,
    KEY_PAGE_UP = 0xC9,
    KEY_LEFT = 0xCB,
    KEY_RIGHT = 0xCD,
    KEY_DOWN = 0xD0,
    KEY_PAGE_DOWN = 0xD1,
};

extern uint8_t key_down[256];

// 0 on success, or the negative code of the first step that failed.
int32_t init_keyboard();
// Takes one snapshot: the keys held now, and a key pressed and released
// since the previous snapshot when that one was taken just a frame before.
// When the window manager has asked the program to close, calls the close
// handler instead (without one: exit, status 0).
int32_t read_keyboard();
// The program's answer to a close request; it must not return. Null clears it.
void set_close_handler(void (*handler)());
int32_t shutdown_keyboard();
// Takes snapshots, one a frame, until `key` is no longer held: screens that
// act once per press wait here for the release.
void wait_for_release(uint8_t key);
// Releases the keyboard objects, clears key_down and the close handler (tests).
void reset_keyboard();
