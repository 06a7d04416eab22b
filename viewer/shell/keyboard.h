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
// Ends the viewer (shutdown order, status 0) when the
// window manager asked it to close.
int32_t read_keyboard();
int32_t shutdown_keyboard();
// Takes snapshots, one a frame, until `key` is no longer held: screens that
// act once per press wait here for the release.
void wait_for_release(uint8_t key);
// Releases the keyboard objects and clears key_down (tests).
void reset_keyboard();
